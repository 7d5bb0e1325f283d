#pragma once
// The filter list prepared for one rebuild: every needle decoded and
// upper-cased once, so each phrase costs only the searches.

#include "filter.h"
#include "textmatch.h"

#include <QLocale>

#include <span>
#include <string_view>
#include <vector>

namespace velliqor {

class TFilterSet {
public:
    explicit TFilterSet(std::span<const TFilter> filters, const QLocale& locale = QLocale::system());

    // With no filters every phrase passes, without a look at it.
    bool Empty() const { return !hasInclude_ && !hasExclude_; }
    // Passes at least one include filter (when there is any) and no exclude filter.
    bool Passes(std::string_view phrase, std::string_view charset = {}) const;

private:
    struct TPrepared {
        TTextNeedle Needle;
        bool Exclude;
    };
    std::vector<TPrepared> filters_;  // in list order
    bool hasInclude_ = false;
    bool hasExclude_ = false;
};

}  // namespace velliqor
