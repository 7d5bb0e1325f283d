#pragma once
// The texts of the engine dialogs: a row in the list, the captions of the
// position meanings, a rule a row breaks, and what an example address gives.

#include "engine/engineexample.h"
#include "engine/searchengines.h"

#include <QString>

#include <array>
#include <string_view>

namespace velliqor {

// The meanings in the order the row editor offers them.
inline constexpr std::array<TPositionMeaning, 4> kPositionMeanings = {
    TPositionMeaning::Offset, TPositionMeaning::Index1, TPositionMeaning::Page0, TPositionMeaning::Page1};

// "Number of the first result (1, 11, 21...)".
QString MeaningCaption(TPositionMeaning meaning);

// The list's row: "Google: google.".
QString EngineRowText(const TSearchEngine& row);

// A fault of EngineRowFault or EngineTableFault as a message: its first
// letter in capitals.
QString EngineFaultText(std::string_view fault);

// 'Phrase "blue hat", position 10', 'Phrase "blue hat", no position', or
// why there is no phrase.
QString ExampleResultText(const TExampleReading& reading);

}  // namespace velliqor
