// The inflating stream over arbitrary bytes that start like a gzip member,
// read in arbitrary sizes: what is delivered, the error that ends it and the
// bytes ignored after the last member must be what zlib's own gzip decoding
// gives for the same file, member after member (on damaged data ISA-L may
// have delivered more before the error).

#include "bytesstream.h"
#include "fuzzcheck.h"
#include "streams/gzipheader.h"
#include "streams/zlibstream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using velliqor::fuzz::TBytesStream;

// Enough for any input the fuzzer makes; a bomb is cut off here.
constexpr std::size_t kOutputCap = 4 << 20;

const std::string kCut = "unexpected end of file";

struct TOutcome {
    std::string Bytes;
    std::string Error;         // empty at a clean end
    std::size_t Trailing = 0;  // after the last member, at a clean end
};

// Reads the file through TZLibStream with read sizes from `sizes` (cycled).
TOutcome ReadThroughStream(std::string_view file, const std::vector<std::size_t>& sizes)
{
    TBytesStream source(file);
    TOutcome outcome;
    velliqor::TZLibStream inflater(source, 16 + 15);
    std::vector<char> buffer;
    try {
        bool shortRead = false;
        for (std::size_t turn = 0; outcome.Bytes.size() < kOutputCap; ++turn) {
            const std::size_t want = sizes[turn % sizes.size()];
            buffer.assign(want, '\0');
            const std::size_t got = inflater.Read(buffer.data(), want);
            FUZZ_CHECK(got <= want);
            // Fewer than asked means the end: later reads deliver nothing,
            // or raise the reason it came early.
            FUZZ_CHECK(!shortRead || got == 0);
            if (got == 0) break;
            outcome.Bytes.append(buffer.data(), got);
            shortRead = got < want;
        }
        outcome.Trailing = static_cast<std::size_t>(inflater.TrailingBytesIgnored());
    } catch (const velliqor::EZLibError& error) {
        outcome.Error = error.what();
        FUZZ_CHECK(!outcome.Error.empty());
    }
    if (!outcome.Error.empty()) {
        // The error stays.
        try {
            inflater.Read(buffer.data(), 1);
            FUZZ_CHECK(false);
        } catch (const velliqor::EZLibError& error) {
            FUZZ_CHECK(outcome.Error == error.what());
        }
    }
    return outcome;
}

// zlib's own gzip decoding, which checks each trailer, member after member
// while what follows a member starts like one. `comparable` turns false
// where zlib differs by design: it refuses reserved flag bits, which we
// ignore.
TOutcome GunzipWithZLib(std::string_view file, bool& comparable)
{
    TOutcome outcome;
    z_stream stream{};
    FUZZ_CHECK(inflateInit2(&stream, 16 + 15) == Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data()));
    stream.avail_in = static_cast<uInt>(file.size());
    std::vector<char> buffer(1 << 16);
    while (outcome.Bytes.size() < kOutputCap) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        const int code = inflate(&stream, Z_NO_FLUSH);
        outcome.Bytes.append(buffer.data(), buffer.size() - stream.avail_out);
        if (code == Z_OK) continue;
        if (code == Z_STREAM_END) {
            if (stream.avail_in < 3 || !velliqor::IsGzipMemberStart(stream.next_in)) {
                outcome.Trailing = stream.avail_in;
                break;
            }
            FUZZ_CHECK(inflateReset(&stream) == Z_OK);
            continue;
        }
        // No progress with room to spare: the input has run out.
        if (code == Z_BUF_ERROR && stream.avail_in == 0) {
            outcome.Error = kCut;
            break;
        }
        FUZZ_CHECK(code == Z_DATA_ERROR);
        const std::string message = stream.msg ? stream.msg : "";
        if (message == "unknown header flags set") {
            comparable = false;
        } else if (message == "header crc mismatch" || message == "incorrect data check" ||
                   message == "incorrect length check") {
            outcome.Error = message;
        } else {
            outcome.Error = "data error";
        }
        break;
    }
    inflateEnd(&stream);
    return outcome;
}

bool SamePrefix(const std::string& a, const std::string& b, std::size_t length)
{
    return a.compare(0, length, b, 0, length) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velliqor::fuzz::TInput input(data, size);
    std::vector<std::size_t> sizes;
    for (std::uint8_t n = static_cast<std::uint8_t>(input.Byte() % 8 + 1); n > 0; --n)
        sizes.push_back(input.Word() % 5000 + 1);
    const std::string_view file = input.Rest();

    // The loader takes a file for gzip by its first member's start.
    if (file.size() < 3 || !velliqor::IsGzipMemberStart(reinterpret_cast<const std::uint8_t*>(file.data()))) return 0;
    const TOutcome small = ReadThroughStream(file, sizes);
    const TOutcome large = ReadThroughStream(file, {1 << 16});

    bool comparable = true;
    const TOutcome reference = GunzipWithZLib(file, comparable);
    if (!comparable) return 0;

    // On a bomb all stop at the cap: compare what all of them read.
    if (std::max({small.Bytes.size(), large.Bytes.size(), reference.Bytes.size()}) >= kOutputCap) {
        const std::size_t common = std::min({small.Bytes.size(), large.Bytes.size(), reference.Bytes.size()});
        FUZZ_CHECK(SamePrefix(small.Bytes, reference.Bytes, common));
        FUZZ_CHECK(SamePrefix(large.Bytes, reference.Bytes, common));
        return 0;
    }
    // A member that ISA-L inflates to what its trailer says is taken as
    // read, even where zlib refuses a construct in it: the data so far agrees.
    if (!reference.Error.empty() && small.Error.empty() && large.Error.empty()) {
        FUZZ_CHECK(small.Bytes == large.Bytes);
        FUZZ_CHECK(SamePrefix(small.Bytes, reference.Bytes, reference.Bytes.size()));
        return 0;
    }
    // The error is zlib's. Before it comes what zlib inflated; only ISA-L,
    // which inflates first, may have run past that point on damaged data.
    FUZZ_CHECK(small.Error == reference.Error && large.Error == reference.Error);
    for (const TOutcome* read : {&small, &large}) {
        if (reference.Error.empty()) {
            FUZZ_CHECK(read->Bytes == reference.Bytes);
            FUZZ_CHECK(read->Trailing == reference.Trailing);
        } else {
            FUZZ_CHECK(read->Bytes.size() >= reference.Bytes.size());
            FUZZ_CHECK(SamePrefix(read->Bytes, reference.Bytes, reference.Bytes.size()));
        }
    }
    return 0;
}
