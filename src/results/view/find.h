#pragma once
// Find and Find again over the visible list, in display order.

#include "visiblelist.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

namespace velliqor {

inline constexpr std::uint32_t kFindCaseSensitive = 1u;  // bit 0 of FindFlags; other bits are kept, unused

inline constexpr char kFindTextMissingMessage[] = "Please, enter the text to search";
inline constexpr char kFindNotFoundFormat[] = "Search string \"%s\" not found";

// The find dialog accepts a text that is not empty once the characters up to
// U+0020 are trimmed from both ends; the text itself is kept as typed.
bool IsFindTextAcceptable(const QString& text);

// The not-found message with the find text, as typed, in place of %s.
QString FindNotFoundMessage(const QString& findText);

// Searches from the row after FindIndex on, upper-casing both sides unless
// findFlags has kFindCaseSensitive. Returns the matching row, which becomes
// FindIndex; at the end FindIndex becomes Count() and nothing is returned.
std::optional<std::int32_t> FindNext(TVisibleList& list, const QString& findText, std::uint32_t findFlags,
                                     const QLocale& locale = QLocale::system());

// A new search from the top: FindIndex := -1, then FindNext.
std::optional<std::int32_t> FindFirst(TVisibleList& list, const QString& findText, std::uint32_t findFlags,
                                      const QLocale& locale = QLocale::system());

// Find again is offered only while FindIndex stands on a match.
bool CanFindAgain(const TVisibleList& list);

}  // namespace velliqor
