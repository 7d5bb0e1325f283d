#pragma once
// Appends text to a caller's buffer without bounds checks or locale: the
// line maker reserves room for its longest line before it starts one.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace velliqor::loggen {

struct TTextOut {
    char* Cursor;

    void Put(char c) { *Cursor++ = c; }
    void Put(std::string_view text)
    {
        std::memcpy(Cursor, text.data(), text.size());
        Cursor += text.size();
    }
    void PutUnsigned(std::uint64_t value)
    {
        char digits[20];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (n > 0) *Cursor++ = digits[--n];
    }
    // Exactly `width` digits, zero-padded on the left.
    void PutPadded(std::uint32_t value, int width)
    {
        for (int i = width - 1; i >= 0; --i) {
            Cursor[i] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        Cursor += width;
    }
    void PutHex(std::uint64_t value, int digits)
    {
        static constexpr char kHex[] = "0123456789abcdef";
        for (int i = digits - 1; i >= 0; --i) {
            Cursor[i] = kHex[value & 15];
            value >>= 4;
        }
        Cursor += digits;
    }
};

}  // namespace velliqor::loggen
