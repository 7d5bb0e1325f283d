/*
 * Finds text in the visible list. FindNext resumes after the list's stored find index and scans
 * forward. It stores the matching row, or Count when nothing further matches. FindFirst resets the
 * index before scanning. CanFindAgain holds only while the index names a row.
 */
#include "find.h"

#include "results/text/phrasetext.h"
#include "textmatch.h"

#include <algorithm>

namespace velliqor {

bool IsFindTextAcceptable(const QString& text) { return !IsBlankText(text); }

QString FindNotFoundMessage(const QString& findText)
{
    // Put together rather than substituted, so a %s in the find text stays as typed.
    const QString format = QString::fromUtf8(kFindNotFoundFormat);
    // With a format such as "Cannot find %s", the text goes between the part before the "%s" and
    // the part after it.
    const qsizetype at = format.indexOf(u"%s");
    return format.left(at) + findText + format.mid(at + 2);
}

std::optional<std::int32_t> FindNext(TVisibleList& list, const QString& findText, std::uint32_t findFlags,
                                     const QLocale& locale)
{
    // The needle is prepared once per call, not once per row.
    const TTextNeedle needle(findText, (findFlags & kFindCaseSensitive) != 0, locale);
    const std::int32_t count = list.Count();
    // From past the end (or beyond) the search stays at the end.
    for (std::int64_t row = std::max<std::int64_t>(list.findIndex_, -1) + 1; row < count; ++row) {
        const TRange& entry = list[static_cast<std::int32_t>(row)];
        if (needle.FoundIn(TPhraseHaystack(entry.Phrase, PhraseCharset(entry)))) {
            list.findIndex_ = static_cast<std::int32_t>(row);
            return list.findIndex_;
        }
    }
    // Count marks the search as spent: CanFindAgain turns false and further FindNext calls return
    // nothing until the index is reset.
    list.findIndex_ = count;
    return std::nullopt;
}

std::optional<std::int32_t> FindFirst(TVisibleList& list, const QString& findText, std::uint32_t findFlags,
                                      const QLocale& locale)
{
    // The scan then starts over from the reset index rather than after the last hit.
    list.ResetFind();
    return FindNext(list, findText, findFlags, locale);
}

bool CanFindAgain(const TVisibleList& list) { return list.FindIndex() >= 0 && list.FindIndex() < list.Count(); }

}  // namespace velliqor
