#pragma once
// A search for several short texts at once, for the loader's hot path: the
// first place where any of them starts, found in one pass over the bytes.
//
// One text is searched as FindText searches it. Several are found by their
// first three bytes: each byte's low and high half index small tables of
// bucket bits (one bucket for the texts that share those bytes, eight
// buckets a table), so a vector step tests every lane against every text at
// once; only the rare lanes whose buckets survive are compared in full.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velliqor {

class THostSearch {
public:
    THostSearch() = default;  // no texts: nothing is ever found
    // `texts` must not be empty strings; repeats are dropped.
    explicit THostSearch(std::vector<std::string> texts);

    // The first byte in [from, end) where one of the texts starts, or `end`.
    const char* Find(const char* from, const char* end) const;

    // The bytes of a text that its bucket filters by.
    static constexpr std::size_t kFingerprint = 4;
    static constexpr std::size_t kBuckets = 8;

    // Eight buckets: for each fingerprint byte, the bucket bits that a low
    // and a high half of a byte allow.
    struct TGroup {
        alignas(16) std::uint8_t Low[kFingerprint][16] = {};
        alignas(16) std::uint8_t High[kFingerprint][16] = {};
        std::array<std::vector<std::uint16_t>, kBuckets> Texts;  // indexes into texts_
    };

private:
    bool Matches(const char* at, const char* end, std::uint16_t text) const;
    // Whether a text of the buckets `bits` of group `group` starts at `at`.
    bool BucketMatches(const char* at, const char* end, std::size_t group, unsigned bits) const;
    // The first of the lanes (bits, from `p` on) where a text starts, if any;
    // each lane has kFingerprint bytes to read.
    const char* FirstMatchIn(const char* p, const char* end, std::uint64_t lanes) const;
    const char* FindScalar(const char* p, const char* end) const;
    template <std::size_t Groups>
    const char* FindAvx2(const char* p, const char* end) const;
    template <std::size_t Groups>
    const char* FindAvx512(const char* p, const char* end) const;

    std::vector<std::string> texts_;
    std::vector<TGroup> groups_;
    // For the scalar search: which pairs of bytes may start a text, and the
    // texts by their first byte.
    std::vector<std::uint64_t> pairs_;
    std::array<std::uint16_t, 257> firstBegin_{};
    std::vector<std::uint16_t> byFirst_;
};

}  // namespace velliqor
