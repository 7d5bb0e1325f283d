/*
 * Scans a byte range, either for its first line break or for a substring, and returns end when
 * there is none.
 */
#include "textsearch.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velliqor {

// Under SSE2 it takes 16 bytes at a time. Bit i of the mask marks a CR or LF at byte i, so a mask
// of 0b1000 returns p+3. The rest of the range is checked byte by byte.
const char* FindLineBreak(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr)));
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; p != end; ++p) {
        if (*p == '\n' || *p == '\r') return p;
    }
    return end;
}

const char* FindText(const char* begin, const char* end, std::string_view needle)
{
    // A needle longer than the range cannot occur in it.
    if (static_cast<std::size_t>(end - begin) < needle.size()) return end;
    const void* hit = memmem(begin, static_cast<std::size_t>(end - begin), needle.data(), needle.size());
    return hit ? static_cast<const char*>(hit) : end;
}

}  // namespace velliqor
