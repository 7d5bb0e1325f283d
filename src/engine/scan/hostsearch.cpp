#include "hostsearch.h"

#include "simdlevel.h"
#include "textsearch.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velliqor {

namespace {

// Eight bytes as a little-endian word.
std::uint64_t Word(const char* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// Beyond this many groups the tables no longer fit the registers; such a
// table of hosts is searched byte by byte.
constexpr std::size_t kMaxVectorGroups = 4;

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

THostSearch::TMethod THostSearch::BestMethod()
{
    const TSimdLevel level = ActiveSimdLevel();
#if defined(__x86_64__)
    if (level == TSimdLevel::Avx512) {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512vbmi") ? TMethod::Avx512Vbmi : TMethod::Avx512;
    }
#endif
    // SSE2 has no byte shuffle over a register's width; the pair bitmap does as well.
    return level == TSimdLevel::Avx2 ? TMethod::Avx2 : TMethod::Scalar;
}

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
        words.Head = Word(head.data());
        if (text.size() > 8) words.Tail = Word(text.data() + text.size() - 8);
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
    testsAhead_ = BestMethod() == TMethod::Avx512Vbmi && byteGroups_.size() <= kMaxVectorGroups;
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

bool THostSearch::Matches(const char* at, const char* end, std::uint16_t text) const
{
    const std::string& t = texts_[text];
    const auto left = static_cast<std::size_t>(end - at);
    if (left < t.size()) return false;
    if (left < 8) return std::memcmp(at, t.data(), t.size()) == 0;
    const TWords& words = words_[text];
    if (((Word(at) ^ words.Head) & words.HeadMask) != 0) return false;
    if (t.size() <= 8) return true;
    if (t.size() <= 16) return Word(at + t.size() - 8) == words.Tail;
    return std::memcmp(at + 8, t.data() + 8, t.size() - 8) == 0;
}

bool THostSearch::BucketMatches(const char* at, const char* end, const TBucketTexts& texts, unsigned bits) const
{
    for (; bits != 0; bits &= bits - 1) {
        for (const std::uint16_t text : texts[static_cast<std::size_t>(__builtin_ctz(bits))]) {
            if (Matches(at, end, text)) return true;
        }
    }
    return false;
}

bool THostSearch::StartsAt(const char* at, const char* end) const
{
    if (end - at < static_cast<std::ptrdiff_t>(kFingerprint)) {
        const auto first = static_cast<unsigned char>(*at);
        for (std::size_t i = firstBegin_[first]; i < firstBegin_[first + 1]; ++i) {
            if (Matches(at, end, byFirst_[i])) return true;
        }
        return false;
    }
    for (const TByteGroup& group : byteGroups_) {
        unsigned bits = 0xFF;
        for (std::size_t k = 0; k < kFingerprint; ++k) bits &= group.Bits[k][static_cast<unsigned char>(at[k]) & 63u];
        if (bits != 0 && BucketMatches(at, end, group.Texts, bits)) return true;
    }
    return false;
}

const char* THostSearch::FirstMatchIn(const char* p, const char* end, std::uint64_t lanes) const
{
    for (; lanes != 0; lanes &= lanes - 1) {
        const char* at = p + __builtin_ctzll(lanes);
        for (const TNibbleGroup& group : nibbleGroups_) {
            unsigned bits = 0xFF;
            for (std::size_t k = 0; k < kFingerprint; ++k) {
                const auto byte = static_cast<unsigned char>(at[k]);
                bits &= static_cast<unsigned>(group.Low[k][byte & 15u] & group.High[k][byte >> 4]);
            }
            if (bits != 0 && BucketMatches(at, end, group.Texts, bits)) return at;
        }
    }
    return nullptr;
}

const char* THostSearch::FindScalar(const char* p, const char* end) const
{
    for (; p < end; ++p) {
        const auto first = static_cast<unsigned char>(p[0]);
        if (p + 1 < end) {
            const unsigned pair = first << 8 | static_cast<unsigned char>(p[1]);
            if ((pairs_[pair / 64] >> (pair % 64) & 1) == 0) continue;
        }
        for (std::size_t i = firstBegin_[first]; i < firstBegin_[first + 1]; ++i) {
            if (Matches(p, end, byFirst_[i])) return p;
        }
    }
    return end;
}

#if defined(__x86_64__)

// The vector loops only test; a lane that some bucket admits is looked at
// outside them (FirstMatchIn), so that no call stands in the loop and its
// tables stay in registers.

template <std::size_t Groups>
[[gnu::target("avx2")]] const char* THostSearch::FindAvx2(const char* p, const char* end) const
{
    constexpr std::ptrdiff_t kWidth = 32;
    constexpr auto kStep = kWidth + static_cast<std::ptrdiff_t>(kFingerprint) - 1;
    while (end - p >= kStep) {
        const __m256i nibble = _mm256_set1_epi8(0x0f);
        __m256i low[Groups][kFingerprint];
        __m256i high[Groups][kFingerprint];
        for (std::size_t g = 0; g < Groups; ++g) {
            for (std::size_t k = 0; k < kFingerprint; ++k) {
                low[g][k] = _mm256_broadcastsi128_si256(
                    _mm_load_si128(reinterpret_cast<const __m128i*>(nibbleGroups_[g].Low[k])));
                high[g][k] = _mm256_broadcastsi128_si256(
                    _mm_load_si128(reinterpret_cast<const __m128i*>(nibbleGroups_[g].High[k])));
            }
        }
        std::uint64_t lanes = 0;
        for (; end - p >= kStep; p += kWidth) {
            __m256i any = _mm256_setzero_si256();
            __m256i lo[kFingerprint];
            __m256i hi[kFingerprint];
            for (std::size_t k = 0; k < kFingerprint; ++k) {
                const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
                lo[k] = _mm256_and_si256(v, nibble);
                hi[k] = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
            }
            for (std::size_t g = 0; g < Groups; ++g) {
                __m256i b = _mm256_set1_epi8(-1);
                for (std::size_t k = 0; k < kFingerprint; ++k) {
                    b = _mm256_and_si256(b, _mm256_and_si256(_mm256_shuffle_epi8(low[g][k], lo[k]),
                                                             _mm256_shuffle_epi8(high[g][k], hi[k])));
                }
                any = _mm256_or_si256(any, b);
            }
            lanes = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(any, _mm256_setzero_si256())));
            if (lanes != 0) break;
        }
        if (lanes == 0) break;
        if (const char* hit = FirstMatchIn(p, end, lanes)) return hit;
        p += kWidth;
    }
    return FindScalar(p, end);
}

// A 16-byte table in every lane. (The unmasked broadcast leaves GCC 12
// warning of an undefined source.)
[[gnu::target("avx512bw")]] inline __m512i Broadcast512(__m128i table)
{
    return _mm512_maskz_broadcast_i32x4(0xFFFF, table);
}

template <std::size_t Groups>
[[gnu::target("avx512bw")]] const char* THostSearch::FindAvx512(const char* p, const char* end) const
{
    constexpr std::ptrdiff_t kWidth = 64;
    constexpr auto kStep = kWidth + static_cast<std::ptrdiff_t>(kFingerprint) - 1;
    while (end - p >= kStep) {
        const __m512i nibble = _mm512_set1_epi8(0x0f);
        __m512i low[Groups][kFingerprint];
        __m512i high[Groups][kFingerprint];
        for (std::size_t g = 0; g < Groups; ++g) {
            for (std::size_t k = 0; k < kFingerprint; ++k) {
                low[g][k] = Broadcast512(_mm_load_si128(reinterpret_cast<const __m128i*>(nibbleGroups_[g].Low[k])));
                high[g][k] = Broadcast512(_mm_load_si128(reinterpret_cast<const __m128i*>(nibbleGroups_[g].High[k])));
            }
        }
        std::uint64_t lanes = 0;
        for (; end - p >= kStep; p += kWidth) {
            __m512i any = _mm512_setzero_si512();
            __m512i lo[kFingerprint];
            __m512i hi[kFingerprint];
            for (std::size_t k = 0; k < kFingerprint; ++k) {
                const __m512i v = _mm512_loadu_si512(p + k);
                lo[k] = _mm512_and_si512(v, nibble);
                hi[k] = _mm512_and_si512(_mm512_srli_epi16(v, 4), nibble);
            }
            for (std::size_t g = 0; g < Groups; ++g) {
                __m512i b = _mm512_set1_epi8(-1);
                for (std::size_t k = 0; k < kFingerprint; ++k) {
                    b = _mm512_and_si512(b, _mm512_and_si512(_mm512_shuffle_epi8(low[g][k], lo[k]),
                                                             _mm512_shuffle_epi8(high[g][k], hi[k])));
                }
                any = _mm512_or_si512(any, b);
            }
            lanes = _mm512_test_epi8_mask(any, any);
            if (lanes != 0) break;
        }
        if (lanes == 0) break;
        if (const char* hit = FirstMatchIn(p, end, lanes)) return hit;
        p += kWidth;
    }
    // The rest is shorter than a step: the narrower level finishes it.
    return FindAvx2<Groups>(p, end);
}

// The first `n` lanes (all for 64 or more).
inline std::uint64_t FirstLanes(std::uint64_t n) { return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; }

// The buckets that each of 64 lanes' fingerprint (`v`, a byte of it per
// load) is admitted to, group by group, and the lanes that any admits.
template <std::size_t Groups>
[[gnu::target("avx512bw,avx512vbmi"), gnu::always_inline]] inline std::uint64_t
LookUpGroups(const __m512i (&v)[THostSearch::kFingerprint], const __m512i (&tables)[Groups][THostSearch::kFingerprint],
             __m512i (&bits)[Groups])
{
    // (The unmasked lookup leaves GCC 12 warning of an undefined source.)
    constexpr __mmask64 kAll = ~__mmask64{0};
    __m512i any = _mm512_setzero_si512();
    for (std::size_t g = 0; g < Groups; ++g) {
        __m512i b = _mm512_maskz_permutexvar_epi8(kAll, v[0], tables[g][0]);
        for (std::size_t k = 1; k < THostSearch::kFingerprint; ++k) {
            b = _mm512_and_si512(b, _mm512_maskz_permutexvar_epi8(kAll, v[k], tables[g][k]));
        }
        bits[g] = b;
        any = _mm512_or_si512(any, b);
    }
    return _mm512_test_epi8_mask(any, any);
}

// The 64 lanes from `p` on: the buckets that each lane's fingerprint is
// admitted to, group by group, and the lanes that any bucket admits. A
// step that ends the data (`Last`) reads only the `left` bytes that are
// there, the rest as zeros.
template <std::size_t Groups, bool Last>
[[gnu::target("avx512bw,avx512vbmi"), gnu::always_inline]] inline std::uint64_t
AdmittedLanes(const char* p, std::uint64_t left, const __m512i (&tables)[Groups][THostSearch::kFingerprint],
              __m512i (&bits)[Groups])
{
    __m512i v[THostSearch::kFingerprint];
    for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) {
        v[k] = Last ? _mm512_maskz_loadu_epi8(left > k ? FirstLanes(left - k) : 0, p + k) : _mm512_loadu_si512(p + k);
    }
    return LookUpGroups(v, tables, bits);
}

// The steps that the run-up tests at once, and those taken one by one
// before the first run-up (about two lines of a log).
constexpr std::size_t kRunUpSteps = 4;
constexpr std::size_t kFirstSteps = 8;

// The kRunUpSteps steps from `p` on, their lookups independent of each
// other: each step's buckets group by group, as AdmittedLanes gives them,
// and whether any lane of them is admitted, by one test (most of a log
// admits none, and the test shares its port with the lookups, which bound
// the speed).
template <std::size_t Groups>
[[gnu::target("avx512bw,avx512vbmi"), gnu::always_inline]] inline bool
RunUp(const char* p, const __m512i (&tables)[Groups][THostSearch::kFingerprint], __m512i (&bits)[kRunUpSteps][Groups])
{
    constexpr __mmask64 kAll = ~__mmask64{0};
    __m512i any = _mm512_setzero_si512();
    for (std::size_t step = 0; step < kRunUpSteps; ++step) {
        __m512i v[THostSearch::kFingerprint];
        for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) v[k] = _mm512_loadu_si512(p + 64 * step + k);
        for (std::size_t g = 0; g < Groups; ++g) {
            __m512i b = _mm512_maskz_permutexvar_epi8(kAll, v[0], tables[g][0]);
            for (std::size_t k = 1; k < THostSearch::kFingerprint; ++k) {
                b = _mm512_and_si512(b, _mm512_maskz_permutexvar_epi8(kAll, v[k], tables[g][k]));
            }
            bits[step][g] = b;
            any = _mm512_or_si512(any, b);
        }
    }
    return _mm512_test_epi8_mask(any, any) != 0;
}

// The admitted lanes of one step's buckets.
template <std::size_t Groups>
[[gnu::target("avx512bw,avx512vbmi"), gnu::always_inline]] inline std::uint64_t LanesOf(const __m512i (&bits)[Groups])
{
    __m512i any = bits[0];
    for (std::size_t g = 1; g < Groups; ++g) any = _mm512_or_si512(any, bits[g]);
    return _mm512_test_epi8_mask(any, any);
}

// The last step reads only up to `end`: its loads are masked (the bytes
// past the end read as zero) and only the lanes that start before the end
// count, so no separate narrower search is needed for the rest.
template <std::size_t Groups>
[[gnu::target("avx512bw,avx512vbmi")]] const char* THostSearch::FindVbmi(const char* p, const char* end) const
{
    constexpr std::ptrdiff_t kWidth = 64;
    constexpr auto kStep = kWidth + static_cast<std::ptrdiff_t>(kFingerprint) - 1;
    constexpr auto kRunUp = static_cast<std::ptrdiff_t>(kRunUpSteps) * kWidth;
    __m512i tables[Groups][kFingerprint];
    for (std::size_t g = 0; g < Groups; ++g) {
        for (std::size_t k = 0; k < kFingerprint; ++k) {
            tables[g][k] = _mm512_load_si512(byteGroups_[g].Bits[k]);
        }
    }
    __m512i runUp[kRunUpSteps][Groups];
    __m512i bits[Groups];
    for (;;) {
        std::uint64_t lanes = 0;
        const __m512i* stepBits = bits;
        // The first steps alone: where host texts are dense (a log of search
        // referrers, searched from the end of the last line that held one)
        // the next is often near, and a run-up would test past it first.
        for (std::size_t single = 0; single < kFirstSteps && end - p >= kStep; ++single, p += kWidth) {
            lanes = AdmittedLanes<Groups, false>(p, 0, tables, bits);
            if (lanes != 0) break;
        }
        // A run-up that finds a candidate hands on the first of its steps
        // that holds one, whose lookups it has made.
        for (; lanes == 0 && end - p >= kRunUp - kWidth + kStep; p += kRunUp) {
            if (!RunUp<Groups>(p, tables, runUp)) continue;
            for (std::size_t step = 0;; ++step, p += kWidth) {
                lanes = LanesOf<Groups>(runUp[step]);
                if (lanes != 0) {
                    stepBits = runUp[step];
                    break;
                }
            }
            break;
        }
        for (; lanes == 0 && end - p >= kStep; p += kWidth) {
            lanes = AdmittedLanes<Groups, false>(p, 0, tables, bits);
            if (lanes != 0) break;
        }
        const bool last = lanes == 0;
        if (last) {
            if (p >= end) return end;
            const auto left = static_cast<std::uint64_t>(end - p);
            lanes = AdmittedLanes<Groups, true>(p, left, tables, bits) & FirstLanes(left);
        }
        if (lanes != 0) {
            alignas(64) std::uint8_t admitted[Groups][kWidth];
            for (std::size_t g = 0; g < Groups; ++g) _mm512_store_si512(admitted[g], stepBits[g]);
            for (; lanes != 0; lanes &= lanes - 1) {
                const auto lane = static_cast<std::size_t>(__builtin_ctzll(lanes));
                for (std::size_t g = 0; g < Groups; ++g) {
                    const unsigned b = admitted[g][lane];
                    if (b != 0 && BucketMatches(p + lane, end, byteGroups_[g].Texts, b)) return p + lane;
                }
            }
        }
        if (last && end - p <= kWidth) return end;
        p += kWidth;
    }
}

// TAhead's blocks. A block starts at the 64-byte boundary at or before the
// place asked, and only its first step and those that reach the end of the
// bytes covered read masked, so the other steps' first load is aligned.

// The bytes from `p` on that lie in [from, end), a bit each.
inline std::uint64_t BytesWithin(const char* p, const char* from, const char* end)
{
    const auto low = static_cast<std::uint64_t>(std::clamp<std::ptrdiff_t>(from - p, 0, 64));
    const auto high = static_cast<std::uint64_t>(std::clamp<std::ptrdiff_t>(end - p, 0, 64));
    return FirstLanes(high) & ~FirstLanes(low);
}

// The lanes from `p` on that some bucket admits. `Masked` reads only the
// bytes in [from, end), the others as zeros: the lanes before `from` are
// never asked about.
template <std::size_t Groups, bool Masked>
[[gnu::target("avx512bw,avx512vbmi"), gnu::always_inline]] inline std::uint64_t
BlockStep(const char* p, const char* from, const char* end, const __m512i (&tables)[Groups][THostSearch::kFingerprint])
{
    __m512i v[THostSearch::kFingerprint];
    for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) {
        v[k] = Masked ? _mm512_maskz_loadu_epi8(BytesWithin(p + k, from, end), p + k) : _mm512_loadu_si512(p + k);
    }
    __m512i bits[Groups];
    return LookUpGroups(v, tables, bits);
}

// The candidates of `steps` steps from `base` into `lanes`, reading no byte
// before `from` or at or past `end` (the lanes before `from` mean nothing);
// returns the steps that hold one.
template <std::size_t Groups>
[[gnu::target("avx512bw,avx512vbmi")]] std::uint64_t
TestBlockSteps(const std::vector<THostSearch::TByteGroup>& groups, const char* base, std::size_t steps,
               const char* from, const char* end, std::uint64_t* lanes)
{
    __m512i tables[Groups][THostSearch::kFingerprint];
    for (std::size_t g = 0; g < Groups; ++g) {
        for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) tables[g][k] = _mm512_load_si512(groups[g].Bits[k]);
    }
    // The steps whose loads end before `end`; those after read masked.
    constexpr auto kRead = static_cast<std::ptrdiff_t>(64 + THostSearch::kFingerprint - 1);
    const std::size_t whole = end - base >= kRead ? static_cast<std::size_t>((end - base - kRead) / 64 + 1) : 0;
    // The bytes a few steps on are fetched into the cache meanwhile: the
    // lookups would wait for them, four loads to a step.
    constexpr std::size_t kFetchAhead = 8;
    lanes[0] = BlockStep<Groups, true>(base, from, end, tables);
    std::size_t step = 1;
    for (; step < std::min(steps, whole); ++step) {
        const char* p = base + 64 * step;
        if (step + kFetchAhead < whole) _mm_prefetch(p + 64 * kFetchAhead, _MM_HINT_T0);
        lanes[step] = BlockStep<Groups, false>(p, from, end, tables);
    }
    for (; step < steps; ++step) lanes[step] = BlockStep<Groups, true>(base + 64 * step, from, end, tables);
    // Which steps hold a candidate, eight at a time.
    for (; step % 8 != 0; ++step) lanes[step] = 0;
    std::uint64_t held = 0;
    for (std::size_t at = 0; at < step; at += 8) {
        const __m512i eight = _mm512_loadu_si512(lanes + at);
        held |= std::uint64_t{_mm512_test_epi64_mask(eight, eight)} << at;
    }
    return held;
}

// Whether one of `fours` starts at `at` and ends by `end`, compared at once:
// the bytes past `end` read as zeros, which no text holds.
[[gnu::target("avx512bw"), gnu::always_inline]] inline bool
StartsAtOneOf(const std::vector<THostSearch::TFourTexts>& fours, const char* at, const char* end)
{
    const __m512i bytes =
        _mm512_maskz_loadu_epi8(FirstLanes(std::min<std::uint64_t>(16, static_cast<std::uint64_t>(end - at))), at);
    // The sixteen bytes in every lane.
    const __m512i window = _mm512_maskz_shuffle_i32x4(0xFFFF, bytes, bytes, 0);
    for (const THostSearch::TFourTexts& four : fours) {
        const __m512i differ =
            _mm512_and_si512(_mm512_xor_si512(window, _mm512_load_si512(four.Bytes)), _mm512_load_si512(four.Mask));
        // Two bits a text, for its two halves: both clear where it matches.
        const unsigned halves = _mm512_test_epi64_mask(differ, differ);
        if ((~(halves | halves >> 1) & four.InUse) != 0) return true;
    }
    return false;
}

void THostSearch::TAhead::TestBlock(const char* from)
{
    using TTester = std::uint64_t (*)(const std::vector<TByteGroup>&, const char*, std::size_t, const char*,
                                      const char*, std::uint64_t*);
    static constexpr TTester kTesters[] = {&TestBlockSteps<1>, &TestBlockSteps<2>, &TestBlockSteps<3>,
                                           &TestBlockSteps<4>};
    base_ = from - static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(from) % 64);
    tested_ = from;
    const auto steps = std::min<std::size_t>(kSteps, static_cast<std::size_t>((end_ - base_ + 63) / 64));
    stop_ = std::min(base_ + 64 * static_cast<std::ptrdiff_t>(steps), end_);
    steps_ = kTesters[search_->byteGroups_.size() - 1](search_->byteGroups_, base_, steps, from, end_, lanes_);
}

[[gnu::target("avx512bw")]] const char* THostSearch::TAhead::FirstInBlock(const char* from, const char* end) const
{
    const auto offset = static_cast<std::size_t>(from - base_);
    std::size_t step = offset / 64;
    std::uint64_t lanes = lanes_[step] & ~FirstLanes(offset % 64);
    const bool atOnce = !search_->fourTexts_.empty();
    for (;;) {
        for (; lanes != 0; lanes &= lanes - 1) {
            const char* at = base_ + 64 * static_cast<std::ptrdiff_t>(step) + __builtin_ctzll(lanes);
            if (at >= end) return end;
            if (atOnce ? StartsAtOneOf(search_->fourTexts_, at, end) : search_->StartsAt(at, end)) return at;
        }
        const std::uint64_t later = step + 1 < kSteps ? steps_ & ~FirstLanes(step + 1) : 0;
        if (later == 0) break;
        step = static_cast<std::size_t>(__builtin_ctzll(later));
        lanes = lanes_[step];
    }
    return stop_ >= end ? end : nullptr;
}

const char* THostSearch::TAhead::FindTested(const char* from, const char* end)
{
    for (;;) {
        const bool tested = from >= tested_ && from < stop_;
        if (!tested) TestBlock(from);
        if (const char* found = FirstInBlock(from, end)) return found;
        // A block tested for this ask with nothing from `from` on: a stretch
        // without host texts, which Find's run-ups pass over faster.
        if (!tested) return search_->Find(stop_, end);
        from = stop_;
    }
}

#else

const char* THostSearch::TAhead::FindTested(const char* from, const char* end) { return search_->Find(from, end); }

#endif

const char* THostSearch::Find(const char* from, const char* end) const
{
    static const TMethod best = BestMethod();
    return FindBy(best, from, end);
}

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

const char* THostSearch::FindBy([[maybe_unused]] TMethod method, const char* from, const char* end) const
{
    if (texts_.size() == 1) return FindText(from, end, texts_[0]);
    if (texts_.empty() || from >= end) return end;
#if defined(__x86_64__)
    using TFinder = const char* (THostSearch::*)(const char*, const char*) const;
    if (method == TMethod::Avx512Vbmi && byteGroups_.size() <= kMaxVectorGroups) {
        static constexpr TFinder kVbmi[] = {&THostSearch::FindVbmi<1>, &THostSearch::FindVbmi<2>,
                                            &THostSearch::FindVbmi<3>, &THostSearch::FindVbmi<4>};
        return (this->*kVbmi[byteGroups_.size() - 1])(from, end);
    }
    if (method >= TMethod::Avx2 && nibbleGroups_.size() <= kMaxVectorGroups) {
        static constexpr TFinder kAvx2[] = {&THostSearch::FindAvx2<1>, &THostSearch::FindAvx2<2>,
                                            &THostSearch::FindAvx2<3>, &THostSearch::FindAvx2<4>};
        static constexpr TFinder kAvx512[] = {&THostSearch::FindAvx512<1>, &THostSearch::FindAvx512<2>,
                                              &THostSearch::FindAvx512<3>, &THostSearch::FindAvx512<4>};
        return (this->*(method >= TMethod::Avx512 ? kAvx512 : kAvx2)[nibbleGroups_.size() - 1])(from, end);
    }
#endif
    return FindScalar(from, end);
}

}  // namespace velliqor
