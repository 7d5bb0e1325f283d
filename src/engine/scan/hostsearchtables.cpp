// THostSearch's tables, built once from its texts: the buckets by
// fingerprint, their groups by halves and by bytes, the texts four at a
// time, each text's words and the texts by their first byte.

#include "hostsearch.h"
#include "hostsearchlanes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

namespace velliqor {

namespace {

// The texts that one bit stands for, and for each fingerprint byte the
// values that the bit admits: as halves (one bit per value of the half)
// and as bytes folded to their low six bits.
struct TBucket {
    std::uint16_t Low[THostSearch::kFingerprint] = {};
    std::uint16_t High[THostSearch::kFingerprint] = {};
    std::uint64_t Bytes[THostSearch::kFingerprint] = {};
    std::vector<std::uint16_t> Texts;

    // How many byte strings of fingerprint length the tables by halves let
    // through for this bucket.
    double AdmittedByHalves() const
    {
        double product = 1;
        for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) {
            product *= std::popcount(Low[k]) * std::popcount(High[k]);
        }
        return product;
    }
    // The same for the tables by bytes, in folded strings.
    double AdmittedByBytes() const
    {
        double product = 1;
        for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) {
            product *= std::popcount(Bytes[k]);
        }
        return product;
    }
    TBucket MergedWith(const TBucket& other) const
    {
        TBucket merged = *this;
        for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) {
            merged.Low[k] |= other.Low[k];
            merged.High[k] |= other.High[k];
            merged.Bytes[k] |= other.Bytes[k];
        }
        merged.Texts.insert(merged.Texts.end(), other.Texts.begin(), other.Texts.end());
        return merged;
    }
};

// One bucket per distinct fingerprint, which admits exactly its bytes (a
// text shorter than the fingerprint admits any byte past its end). Then,
// since each group of eight buckets costs a step its table lookups, up to
// two fingerprints share a bucket: the buckets that together let the
// fewest other strings through (as `admitted` counts them) are merged first.
std::vector<TBucket> Buckets(const std::vector<std::string>& texts, double (TBucket::*admitted)() const)
{
    std::map<std::string, TBucket> byFingerprint;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string fingerprint = texts[i].substr(0, THostSearch::kFingerprint);
        TBucket& bucket = byFingerprint[fingerprint];
        bucket.Texts.push_back(static_cast<std::uint16_t>(i));
        for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) {
            if (k >= fingerprint.size()) {
                bucket.Low[k] = bucket.High[k] = 0xFFFF;
                bucket.Bytes[k] = ~std::uint64_t{0};
                continue;
            }
            const auto byte = static_cast<unsigned char>(fingerprint[k]);
            bucket.Low[k] = static_cast<std::uint16_t>(1u << (byte & 15u));
            bucket.High[k] = static_cast<std::uint16_t>(1u << (byte >> 4));
            bucket.Bytes[k] = std::uint64_t{1} << (byte & 63u);
        }
    }
    std::vector<TBucket> buckets;
    for (auto& [fingerprint, bucket] : byFingerprint) buckets.push_back(std::move(bucket));

    const std::size_t target =
        THostSearch::kBuckets * ((buckets.size() + 2 * THostSearch::kBuckets - 1) / (2 * THostSearch::kBuckets));
    while (buckets.size() > target) {
        std::size_t bestA = 0;
        std::size_t bestB = 1;
        double bestCost = -1;
        for (std::size_t a = 0; a < buckets.size(); ++a) {
            for (std::size_t b = a + 1; b < buckets.size(); ++b) {
                const double cost = (buckets[a].MergedWith(buckets[b]).*admitted)() - (buckets[a].*admitted)() -
                                    (buckets[b].*admitted)();
                if (bestCost < 0 || cost < bestCost) {
                    bestCost = cost;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        buckets[bestA] = buckets[bestA].MergedWith(buckets[bestB]);
        buckets.erase(buckets.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
    return buckets;
}

// The buckets in groups of kBuckets, each bucket a bit of its group's
// tables, which `mark` sets.
template <class TGroup, class Mark>
std::vector<TGroup> Groups(const std::vector<std::string>& texts, double (TBucket::*admitted)() const, Mark mark)
{
    std::vector<TGroup> groups;
    std::vector<TBucket> buckets = Buckets(texts, admitted);
    for (std::size_t b = 0; b < buckets.size(); ++b) {
        if (b % THostSearch::kBuckets == 0) groups.emplace_back();
        const auto bit = static_cast<std::uint8_t>(1u << (b % THostSearch::kBuckets));
        mark(groups.back(), buckets[b], bit);
        groups.back().Texts[b % THostSearch::kBuckets] = std::move(buckets[b].Texts);
    }
    return groups;
}

std::vector<THostSearch::TNibbleGroup> NibbleGroups(const std::vector<std::string>& texts)
{
    return Groups<THostSearch::TNibbleGroup>(
        texts, &TBucket::AdmittedByHalves,
        [](THostSearch::TNibbleGroup& group, const TBucket& bucket, std::uint8_t bit) {
            for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) {
                for (unsigned nibble = 0; nibble < 16; ++nibble) {
                    if (bucket.Low[k] >> nibble & 1) group.Low[k][nibble] |= bit;
                    if (bucket.High[k] >> nibble & 1) group.High[k][nibble] |= bit;
                }
            }
        });
}

std::vector<THostSearch::TByteGroup> ByteGroups(const std::vector<std::string>& texts)
{
    return Groups<THostSearch::TByteGroup>(texts, &TBucket::AdmittedByBytes,
                                           [](THostSearch::TByteGroup& group, const TBucket& bucket, std::uint8_t bit) {
                                               for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) {
                                                   for (unsigned folded = 0; folded < 64; ++folded) {
                                                       if (bucket.Bytes[k] >> folded & 1) group.Bits[k][folded] |= bit;
                                                   }
                                               }
                                           });
}

// The texts four at a time, for a candidate compared with them all at once;
// none when a text is longer than 16 bytes, holds a zero byte (which the
// bytes past the end read as) or there are more than 32 of them.
std::vector<THostSearch::TFourTexts> FourTexts(const std::vector<std::string>& texts)
{
    constexpr std::size_t kMostTexts = 32;
    const bool fit = texts.size() <= kMostTexts && std::all_of(texts.begin(), texts.end(), [](const std::string& text) {
                         return text.size() <= 16 && text.find('\0') == std::string::npos;
                     });
    std::vector<THostSearch::TFourTexts> fours;
    if (!fit) return fours;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i % 4 == 0) fours.emplace_back();
        THostSearch::TFourTexts& four = fours.back();
        const std::size_t lane = 16 * (i % 4);
        std::memcpy(four.Bytes + lane, texts[i].data(), texts[i].size());
        std::memset(four.Mask + lane, 0xFF, texts[i].size());
        four.InUse = static_cast<std::uint8_t>(four.InUse | 1u << (2 * (i % 4)));
    }
    return fours;
}

}  // namespace

THostSearch::THostSearch(std::vector<std::string> texts)
{
    for (std::string& text : texts) {
        const auto same = std::find(texts_.begin(), texts_.end(), text);
        textAt_.push_back(static_cast<std::uint16_t>(same - texts_.begin()));
        if (same == texts_.end()) texts_.push_back(std::move(text));
    }
    laterTexts_.assign(textAt_.size() + 1, 0);
    for (std::size_t place = textAt_.size(); place-- > 0;) {
        const std::uint16_t text = textAt_[place];
        if (text >= TFirstPlaces::kKept) {
            keptFrom_ = std::max(keptFrom_, place + 1);
            laterTexts_[place] = laterTexts_[place + 1];
        } else {
            laterTexts_[place] = laterTexts_[place + 1] | std::uint64_t{1} << text;
        }
    }
    for (const std::string& text : texts_) {
        TWords& words = words_.emplace_back();
        std::string head = text.substr(0, 8);
        words.HeadMask = head.size() >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << 8 * head.size()) - 1;
        head.resize(8, '\0');
        words.Head = LittleEndianWord(head.data());
        if (text.size() > 8) words.Tail = LittleEndianWord(text.data() + text.size() - 8);
    }
    std::vector<std::vector<std::uint16_t>> byFirst(256);
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        byFirst[static_cast<unsigned char>(texts_[i][0])].push_back(static_cast<std::uint16_t>(i));
    }
    for (unsigned first = 0; first < 256; ++first) {
        firstBegin_[first] = static_cast<std::uint16_t>(byFirst_.size());
        byFirst_.insert(byFirst_.end(), byFirst[first].begin(), byFirst[first].end());
    }
    firstBegin_[256] = static_cast<std::uint16_t>(byFirst_.size());
    if (texts_.size() < 2) return;

    nibbleGroups_ = NibbleGroups(texts_);
    byteGroups_ = ByteGroups(texts_);
    testsAhead_ = BestMethod() == TMethod::Avx512Vbmi && byteGroups_.size() <= kMaxVectorGroups && texts_.size() > 2;
    fourTexts_ = FourTexts(texts_);
    pairs_.assign(65536 / 64, 0);
    for (const std::string& text : texts_) {
        const unsigned first = static_cast<unsigned char>(text[0]);
        for (unsigned second = 0; second < 256; ++second) {
            if (text.size() > 1 && static_cast<unsigned char>(text[1]) != second) continue;
            const unsigned pair = first << 8 | second;
            pairs_[pair / 64] |= std::uint64_t{1} << (pair % 64);
        }
    }
}

}  // namespace velliqor
