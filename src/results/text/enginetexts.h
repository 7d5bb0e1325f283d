#pragma once
// The texts of the engine dialogs: a row in the list, the captions of the
// position meanings, a rule a row breaks, and what an example address gives.

#include "engine/referrers/engineexample.h"
#include "engine/referrers/searchengines.h"

#include <QString>

#include <array>
#include <string_view>

namespace velliqor {

// The meanings in the order the row editor offers them.
inline constexpr std::array<TPositionMeaning, 4> kPositionMeanings = {
    TPositionMeaning::Offset, TPositionMeaning::Index1, TPositionMeaning::Page0, TPositionMeaning::Page1};

// The fallback charsets the row editor offers, Windows-1252 (a row's
// default) first; any other name Qt's converters know may be typed.
inline constexpr std::array<std::string_view, 14> kOfferedCharsets = {
    "Windows-1252", "GB18030",      "Big5",         "Shift_JIS",    "EUC-JP",       "EUC-KR",       "windows-1251",
    "KOI8-R",       "windows-1250", "windows-1253", "windows-1254", "windows-1255", "windows-1256", "windows-1257"};

// The charset field's text for a row's charset: "Windows-1252" for none.
QString CharsetFieldText(std::string_view charset);

// "Number of the first result (1, 11, 21...)".
QString MeaningCaption(TPositionMeaning meaning);

// The list's row: "Google: google.".
QString EngineRowText(const TSearchEngine& row);

// A fault of EngineRowFault or EngineTableFault as a message: its first
// letter in capitals.
QString EngineFaultText(std::string_view fault);

// 'Phrase "blue hat", position 10', 'Phrase "blue hat", no position', or
// why there is no phrase; the phrase as the table would show it with the
// row's fallback charset.
QString ExampleResultText(const TExampleReading& reading, std::string_view charset = {});

}  // namespace velliqor
