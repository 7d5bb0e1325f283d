/*
 * Prepares each filter once as a needle with its exclude flag, and records whether any include and
 * any exclude filters exist. Passes builds one haystack per phrase, then checks the include
 * filters before the exclude ones.
 */
#include "filterset.h"

namespace velliqor {

TFilterSet::TFilterSet(std::span<const TFilter> filters, const QLocale& locale)
{
    filters_.reserve(filters.size());
    for (const TFilter& filter : filters) {
        // A filter with an empty text still counts as an include filter,
        // matching nothing: alone, it hides every entry.
        filters_.push_back(
            {TTextNeedle(std::string_view(filter.Text), filter.CaseSensitive(), locale), filter.Excludes()});
        (filter.Excludes() ? hasExclude_ : hasInclude_) = true;
    }
}

bool TFilterSet::Passes(std::string_view phrase, std::string_view charset) const
{
    if (Empty()) return true;
    // One haystack is decoded per phrase and shared by every needle.
    const TPhraseHaystack haystack(phrase, charset);
    // With only exclude filters this stage is skipped, so a phrase passes unless an exclude filter
    // matches it.
    if (hasInclude_) {
        bool included = false;
        for (const TPrepared& filter : filters_) {
            if (!filter.Exclude && filter.Needle.FoundIn(haystack)) {
                included = true;
                break;
            }
        }
        // When no include filter matches, the phrase fails without the exclude filters being
        // searched.
        if (!included) return false;
    }
    if (hasExclude_) {
        for (const TPrepared& filter : filters_) {
            if (filter.Exclude && filter.Needle.FoundIn(haystack)) return false;
        }
    }
    return true;
}

}  // namespace velliqor
