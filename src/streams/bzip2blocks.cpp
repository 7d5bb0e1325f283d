/*
 * Finds where bzip2 block and end magics begin at any bit, and reframes one block as a standalone
 * stream. FindMagic rules out most positions with a table built once at start-up, then confirms
 * each candidate with ReadBits. FrameBlock copies a block's bits to byte alignment after a fresh
 * stream header, and a small bit writer appends the end magic and the CRC.
 */
#include "bzip2blocks.h"

#include <array>
#include <cstring>

namespace velliqor::bzip2 {

namespace {

// A magic that begins at bit s (0..7) of a byte covers the whole of the next
// byte: which shifts of which magic each value of that byte allows. Bits
// 0..7 of an entry are the block magic's shifts, 8..15 the end's.
std::array<std::uint16_t, 256> MakeShiftTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned s = 0; s < 8; ++s) {
        // Shifting left by 16 - s puts the magic's top bit at bit s of the first byte. The top 16
        // bits are then the first two bytes, and the low 8 of them are the second.
        const auto second = [s](std::uint64_t magic) { return (magic << (16 - s)) >> 48 & 0xFF; };
        table[second(kBlockMagic)] |= static_cast<std::uint16_t>(1u << s);
        table[second(kEndMagic)] |= static_cast<std::uint16_t>(1u << (8 + s));
    }
    return table;
}

const std::array<std::uint16_t, 256> kShifts = MakeShiftTable();

class TBitWriter {
public:
    explicit TBitWriter(std::vector<char>& out) : out_(out) {}
    void Put(std::uint64_t value, unsigned count)  // count <= 57
    {
        // Only the low heldBits_ bits matter, and older bits drift off the top. At most 7 held
        // bits plus 57 new ones fit in 64.
        held_ = (held_ << count) | (value & ((std::uint64_t{1} << count) - 1));
        heldBits_ += count;
        while (heldBits_ >= 8) {
            heldBits_ -= 8;
            out_.push_back(static_cast<char>(held_ >> heldBits_ & 0xFF));
        }
    }
    // Pads the last byte with zero bits.
    void Finish()
    {
        if (heldBits_ > 0) Put(0, 8 - heldBits_);
    }

private:
    std::vector<char>& out_;
    std::uint64_t held_ = 0;
    unsigned heldBits_ = 0;
};

}  // namespace

std::uint64_t ReadBits(const std::uint8_t* bytes, std::uint64_t bit, unsigned count)
{
    const std::uint64_t first = bit / 8;
    const std::uint64_t last = (bit + count - 1) / 8;
    std::uint64_t value = 0;
    for (std::uint64_t i = first; i <= last; ++i) value = value << 8 | bytes[i];
    // For bit 3 and count 10: bytes 0 and 1 give 16 bits, spare is 16 - 13 = 3, and the mask keeps
    // 10 bits.
    const auto spare = static_cast<unsigned>((last + 1) * 8 - (bit + count));
    return value >> spare & ((std::uint64_t{1} << count) - 1);
}

std::uint64_t FindMagic(const std::uint8_t* bytes, std::uint64_t from, std::uint64_t to)
{
    if (to < from + kMagicBits) return to;
    const std::uint64_t last = to - kMagicBits;
    for (std::uint64_t i = from / 8; i <= last / 8; ++i) {
        // Any magic that starts in byte i covers the whole of byte i + 1, so that byte's table
        // entry rules out most positions before any 48-bit read.
        const std::uint16_t shifts = kShifts[bytes[i + 1]];
        if (shifts == 0) continue;
        for (unsigned s = 0; s < 8; ++s) {
            if ((shifts >> s & 0x101) == 0) continue;
            const std::uint64_t bit = i * 8 + s;
            if (bit < from || bit > last) continue;
            const std::uint64_t value = ReadBits(bytes, bit, kMagicBits);
            if (value == kBlockMagic || value == kEndMagic) return bit;
        }
    }
    return to;
}

void FrameBlock(const std::uint8_t* bytes, std::uint64_t from, std::uint64_t to, char level, std::uint32_t crc,
                std::vector<char>& out)
{
    const std::uint64_t bits = to - from;
    const std::uint64_t whole = bits / 8;
    out.resize(4 + whole);
    char* const o = out.data();
    o[0] = 'B';
    o[1] = 'Z';
    o[2] = 'h';
    o[3] = level;
    const std::uint8_t* in = bytes + from / 8;
    // For from 13 and to 100 there are 87 bits: 10 whole bytes, each built from two input bytes
    // with shift 5, and 7 bits left for the writer.
    const unsigned shift = from % 8;
    if (shift == 0) {
        std::memcpy(o + 4, in, whole);
    } else {
        for (std::uint64_t i = 0; i < whole; ++i) {
            o[4 + i] = static_cast<char>((in[i] << shift | in[i + 1] >> (8 - shift)) & 0xFF);
        }
    }
    TBitWriter writer(out);
    if (const auto rest = static_cast<unsigned>(bits % 8); rest > 0) {
        writer.Put(ReadBits(bytes, from + whole * 8, rest), rest);
    }
    writer.Put(kEndMagic, kMagicBits);
    writer.Put(crc, 32);
    writer.Finish();
}

}  // namespace velliqor::bzip2
