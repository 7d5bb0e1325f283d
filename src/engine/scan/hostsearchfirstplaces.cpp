// THostSearch::TFirstPlaces: where each text first starts, one pass for
// all of them.

#include "hostsearch.h"
#include "textsearch.h"

namespace velliqor {

const char* THostSearch::TFirstPlaces::Scan(std::uint16_t text)
{
    if (text >= kKept) return FindText(from_, end_, search_.texts_[text]);
    while ((found_ >> text & 1) == 0) {
        if (scanned_ == end_) return end_;
        const char* at = scanned_ == from_ ? from_
                         : ahead_          ? ahead_->Find(scanned_, end_)
                                           : search_.Find(scanned_, end_);
        if (at == end_) {
            scanned_ = end_;
            return end_;
        }
        // Every text that starts here: a later row may ask for another.
        const auto first = static_cast<unsigned char>(*at);
        for (std::size_t i = search_.firstBegin_[first]; i < search_.firstBegin_[first + 1]; ++i) {
            const std::uint16_t other = search_.byFirst_[i];
            if (other < kKept && (found_ >> other & 1) == 0 && search_.Matches(at, end_, other)) {
                first_[other] = at;
                found_ |= std::uint64_t{1} << other;
            }
        }
        scanned_ = at + 1;
    }
    return first_[text];
}

}  // namespace velliqor
