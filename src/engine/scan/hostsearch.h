#pragma once
// A search for several short texts at once, for the loader's hot path: the
// first place where any of them starts, found in one pass over the bytes.
//
// One text is searched as FindText searches it. Several are found by their
// first four bytes, the fingerprint: each distinct fingerprint has a bucket
// (a bit; where there are many, two share one), eight buckets a group, and
// for each fingerprint byte a table gives the buckets that the byte admits.
// A vector step looks up the four bytes of every lane and ANDs the bits, so
// it tests every lane against every text at once; only the rare lanes
// whose buckets survive are compared in full. With AVX-512 VBMI one lookup
// of a byte's low six bits in a 64-entry table (one register) does it:
// bytes 64 apart share an entry, so the filter lets more through, never
// less, and four such bytes in a row are rare in a log. Elsewhere a byte's low and high half index two
// 16-entry tables, which let through any mix of the halves that a bucket
// admits; SSE2 and plain code test pairs of bytes in a bitmap instead.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velliqor {

class THostSearch {
public:
    // The ways of searching, in rising order of speed.
    enum class TMethod { Scalar, Avx2, Avx512, Avx512Vbmi };
    // The best way that the processor and VELLIQOR_SIMD allow; Find uses it.
    static TMethod BestMethod();

    THostSearch() = default;  // no texts: nothing is ever found
    // `texts` must not be empty strings; repeats are dropped.
    explicit THostSearch(std::vector<std::string> texts);

    // The first byte in [from, end) where one of the texts starts, or `end`.
    const char* Find(const char* from, const char* end) const;
    // The same by `method`, which must not be above BestMethod(): every way
    // that this processor can take gives the same answers.
    const char* FindBy(TMethod method, const char* from, const char* end) const;

    // Find asked again and again about one range of bytes, from places that
    // mostly rise: the line splitter's marks, then the host texts of each
    // line it hands on. With several texts and VBMI, the bytes are tested a
    // block at a time (4 KiB, read ahead into the cache) and the asks are
    // answered from the candidates found, so that a log dense with host
    // texts costs no search of its own per line, nor a second one for the
    // line's texts after the first. A block without a candidate leaves the
    // rest of the ask to Find, which passes over long stretches faster.
    class TAhead {
    public:
        // The asks until the next call go to `search` and lie in [begin,
        // end); what was tested before is forgotten, since the bytes may
        // have changed. Find needs a call first.
        void Cover(const THostSearch& search, const char* begin, const char* end)
        {
            search_ = &search;
            begin_ = begin;
            end_ = end;
            tested_ = stop_ = nullptr;
        }
        // As search.Find(from, end); what lies outside the bytes covered goes
        // to it.
        const char* Find(const char* from, const char* end)
        {
            if (!search_->testsAhead_ || from < begin_ || end > end_ || from >= end) return search_->Find(from, end);
            return FindTested(from, end);
        }

    private:
        static constexpr std::size_t kSteps = 64;  // of 64 bytes: a block

        const char* FindTested(const char* from, const char* end);
        // Tests the block that `from` lies in, from `from` on.
        void TestBlock(const char* from);
        // The first place in [from, end) where a text starts, found among
        // the candidates of the block tested; nullptr when the block ends
        // before `end` without one.
        const char* FirstInBlock(const char* from, const char* end) const;

        const THostSearch* search_ = nullptr;
        const char* begin_ = nullptr;
        const char* end_ = nullptr;
        const char* base_ = nullptr;        // the block's first step, 64-byte aligned
        const char* tested_ = nullptr;      // the block is tested from here
        const char* stop_ = nullptr;        // to here
        std::uint64_t steps_ = 0;           // its steps that hold a candidate, a bit each
        std::uint64_t lanes_[kSteps] = {};  // each step's candidates, a bit per byte
    };

    // Where each text first starts in [from, end), found by one pass of Find
    // that goes no further than the texts asked for so far need: a line is
    // searched once for all its texts, however many rows ask. The pass looks
    // at `from` itself before it searches, so a caller that found a text
    // there spares the search.
    class TFirstPlaces {
    public:
        // Texts beyond this many are searched on their own.
        static constexpr std::size_t kKept = 64;

        TFirstPlaces(const THostSearch& search, const char* from, const char* end)
            : TFirstPlaces(search, nullptr, from, end)
        {
        }
        // The pass asks `ahead`, which covers [from, end), where it is given.
        TFirstPlaces(const THostSearch& search, TAhead* ahead, const char* from, const char* end)
            : search_(search), ahead_(ahead), from_(from), scanned_(from), end_(end)
        {
        }
        // The first start of the text at `place` in the list given, or `end`.
        const char* Of(std::size_t place)
        {
            // Most asks find the text placed already, or the pass ended.
            const std::uint16_t text = search_.textAt_[place];
            if (text < kKept) {
                if ((found_ >> text & 1) != 0) return first_[text];
                if (scanned_ == end_) return end_;
            }
            return Scan(text);
        }

        // Whether the pass has ended without finding the text of any place
        // from `place` on: the rows from there on need not ask.
        bool NoneFrom(std::size_t place) const
        {
            return scanned_ == end_ && place >= search_.keptFrom_ && (found_ & search_.laterTexts_[place]) == 0;
        }

    private:
        // Takes the pass on until `text` is placed or the pass ends.
        const char* Scan(std::uint16_t text);

        const THostSearch& search_;
        TAhead* ahead_;
        const char* from_;
        const char* scanned_;  // every text that starts before it is in first_
        const char* end_;
        std::uint64_t found_ = 0;  // the texts (by their index) in first_
        std::array<const char*, kKept> first_;
    };

    // The bytes of a text that its bucket filters by.
    static constexpr std::size_t kFingerprint = 4;
    static constexpr std::size_t kBuckets = 8;
    // For each bucket, the texts it stands for (indexes into texts_).
    using TBucketTexts = std::array<std::vector<std::uint16_t>, kBuckets>;

    // Eight buckets for the lookups by halves: for each fingerprint byte,
    // the bucket bits that a low and a high half of a byte allow.
    struct TNibbleGroup {
        alignas(16) std::uint8_t Low[kFingerprint][16] = {};
        alignas(16) std::uint8_t High[kFingerprint][16] = {};
        TBucketTexts Texts;
    };
    // Eight buckets for the lookups by bytes: for each fingerprint byte, the
    // bucket bits that the low six bits of a byte allow.
    struct TByteGroup {
        alignas(64) std::uint8_t Bits[kFingerprint][64] = {};
        TBucketTexts Texts;
    };
    // Four texts of 1 to 16 bytes, none zero, each in 16 bytes with a mask
    // of its length, so that a place is compared with all four at once.
    struct TFourTexts {
        alignas(64) std::uint8_t Bytes[64] = {};
        alignas(64) std::uint8_t Mask[64] = {};
        std::uint8_t InUse = 0;  // bit 2i for each text i in use
    };

private:
    // The compares, inline (hostsearchmatch.h) in each search that makes them.
    inline bool Matches(const char* at, const char* end, std::uint16_t text) const;
    // Whether a text starts at `at` and ends by `end`, by the byte tables.
    inline bool StartsAt(const char* at, const char* end) const;
    // Whether a text of the buckets `bits` of `texts` starts at `at`.
    inline bool BucketMatches(const char* at, const char* end, const TBucketTexts& texts, unsigned bits) const;
    // The first of the lanes (bits, from `p` on) where a text starts, if any,
    // by the nibble tables; each lane has kFingerprint bytes to read.
    const char* FirstMatchIn(const char* p, const char* end, std::uint64_t lanes) const;
    const char* FindScalar(const char* p, const char* end) const;
    template <std::size_t Groups>
    const char* FindAvx2(const char* p, const char* end) const;
    template <std::size_t Groups>
    const char* FindAvx512(const char* p, const char* end) const;
    template <std::size_t Groups>
    const char* FindVbmi(const char* p, const char* end) const;

    std::vector<std::string> texts_;
    bool testsAhead_ = false;  // TAhead tests blocks: several texts, VBMI, byteGroups_ in registers
    // The texts four at a time, where every text fits (else empty): TAhead
    // compares a candidate with them all at once.
    std::vector<TFourTexts> fourTexts_;
    // Each text's first eight bytes (those it has, by HeadMask) and, when it
    // is longer, its last eight, read as little-endian words: a text of up
    // to 16 bytes is compared in two loads, without a call.
    struct TWords {
        std::uint64_t Head = 0;
        std::uint64_t HeadMask = 0;
        std::uint64_t Tail = 0;
    };
    std::vector<TWords> words_;
    std::vector<std::uint16_t> textAt_;  // for each place in the list given, its text
    // For each place, the texts of the places from it on, a bit each, and
    // the first place from which on TFirstPlaces keeps every text.
    std::vector<std::uint64_t> laterTexts_;
    std::size_t keptFrom_ = 0;
    std::vector<TNibbleGroup> nibbleGroups_;
    std::vector<TByteGroup> byteGroups_;
    // For the scalar search: which pairs of bytes may start a text; for it
    // and TFirstPlaces, the texts by their first byte.
    std::vector<std::uint64_t> pairs_;
    std::array<std::uint16_t, 257> firstBegin_{};
    std::vector<std::uint16_t> byFirst_;
};

}  // namespace velliqor
