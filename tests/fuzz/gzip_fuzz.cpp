// The gzip header check and the inflating stream over arbitrary bytes, read
// in arbitrary sizes: the bytes delivered must not depend on the read sizes
// and must be what zlib itself inflates from the same data.

#include "fuzzcheck.h"
#include "zlibstream/gzipheader.h"
#include "zlibstream/zlibstream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using velliqor::SeekOrigin;

// Bytes in memory that read like a file: short only at the end.
class TBytesStream final : public velliqor::TStream {
public:
    explicit TBytesStream(std::string_view bytes) : bytes_(bytes) {}

    std::size_t Read(void* buffer, std::size_t count) override
    {
        const std::size_t n = position_ < bytes_.size() ? std::min(count, bytes_.size() - position_) : 0;
        if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return n;
    }
    std::size_t Write(const void*, std::size_t) override { std::abort(); }
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override
    {
        const std::int64_t base = origin == SeekOrigin::Begin ? 0
                                  : origin == SeekOrigin::Current ? static_cast<std::int64_t>(position_)
                                                                  : static_cast<std::int64_t>(bytes_.size());
        FUZZ_CHECK(base + offset >= 0);
        position_ = static_cast<std::size_t>(base + offset);
        return base + offset;
    }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// Enough for any input the fuzzer makes; a bomb is cut off here.
constexpr std::size_t kOutputCap = 4 << 20;

struct TOutcome {
    std::string Bytes;
    bool Failed = false;
};

// Reads the member through TZLibStream with read sizes from `sizes` (cycled).
TOutcome ReadThroughStream(std::string_view file, const std::vector<std::size_t>& sizes, bool& isGzip,
                           std::size_t& dataStart)
{
    TBytesStream source(file);
    isGzip = velliqor::IsGzipHeader(source);
    dataStart = static_cast<std::size_t>(source.Position());
    FUZZ_CHECK(isGzip || dataStart == 0);
    TOutcome outcome;
    if (!isGzip) return outcome;
    try {
        velliqor::TZLibStream inflater(source, -15);
        std::vector<char> buffer;
        for (std::size_t turn = 0; outcome.Bytes.size() < kOutputCap; ++turn) {
            const std::size_t want = sizes[turn % sizes.size()];
            buffer.assign(want, '\0');
            const std::size_t got = inflater.Read(buffer.data(), want);
            FUZZ_CHECK(got <= want);
            outcome.Bytes.append(buffer.data(), got);
            if (got < want) {
                // Fewer than asked means the end: later reads stay empty.
                FUZZ_CHECK(inflater.Read(buffer.data(), want) == 0);
                break;
            }
        }
    } catch (const velliqor::EZLibError&) {
        outcome.Failed = true;
    }
    return outcome;
}

// zlib on the whole data at once, giving out what it can before an error
// or the end of the input.
TOutcome InflateAtOnce(std::string_view deflated)
{
    TOutcome outcome;
    z_stream stream{};
    FUZZ_CHECK(inflateInit2(&stream, -15) == Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = static_cast<uInt>(deflated.size());
    std::vector<char> buffer(1 << 16);
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        const int code = inflate(&stream, Z_NO_FLUSH);
        outcome.Bytes.append(buffer.data(), buffer.size() - stream.avail_out);
        if (code == Z_STREAM_END || outcome.Bytes.size() >= kOutputCap) break;
        if (code == Z_BUF_ERROR && stream.avail_in == 0) break;  // cut short
        if (code != Z_OK) {
            outcome.Failed = true;
            break;
        }
    }
    inflateEnd(&stream);
    return outcome;
}

bool IsPrefix(const std::string& a, const std::string& b)
{
    return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velliqor::fuzz::TInput input(data, size);
    std::vector<std::size_t> sizes;
    for (std::uint8_t n = static_cast<std::uint8_t>(input.Byte() % 8 + 1); n > 0; --n) sizes.push_back(input.Word() % 5000 + 1);
    const std::string_view file = input.Rest();

    bool isGzip = false;
    std::size_t dataStart = 0;
    const TOutcome small = ReadThroughStream(file, sizes, isGzip, dataStart);
    if (!isGzip) return 0;
    bool again = false;
    std::size_t startAgain = 0;
    const TOutcome large = ReadThroughStream(file, {1 << 16}, again, startAgain);
    FUZZ_CHECK(again && startAgain == dataStart);
    // A header cut short leaves the position past the end: no data follows.
    const TOutcome reference = InflateAtOnce(file.substr(std::min(dataStart, file.size())));

    // Both stop at the cap on a bomb; compare what both read.
    const std::size_t common = std::min({small.Bytes.size(), large.Bytes.size(), reference.Bytes.size()});
    if (std::max({small.Bytes.size(), large.Bytes.size(), reference.Bytes.size()}) >= kOutputCap) {
        FUZZ_CHECK(small.Bytes.compare(0, common, reference.Bytes, 0, common) == 0);
        FUZZ_CHECK(large.Bytes.compare(0, common, reference.Bytes, 0, common) == 0);
        return 0;
    }
    FUZZ_CHECK(small.Failed == reference.Failed && large.Failed == reference.Failed);
    if (reference.Failed) {
        // Where a damaged stream is noticed depends on the output room given.
        FUZZ_CHECK(IsPrefix(small.Bytes, reference.Bytes) || IsPrefix(reference.Bytes, small.Bytes));
        FUZZ_CHECK(IsPrefix(large.Bytes, reference.Bytes) || IsPrefix(reference.Bytes, large.Bytes));
    } else {
        FUZZ_CHECK(small.Bytes == reference.Bytes);
        FUZZ_CHECK(large.Bytes == reference.Bytes);
    }
    return 0;
}
