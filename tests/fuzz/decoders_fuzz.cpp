// The xz, bzip2 and zstd readers over arbitrary bytes, fed by a source that
// hands out few bytes at a time and read in arbitrary sizes: what they
// deliver, and whether an error ends it, must be what the library gives
// when it decodes the whole file in one pass, stream after stream.
//
// Input: one byte picks the format (bzip2 twice: read in turn, and in
// blocks on several threads) and the threads, one the source's largest
// read (but for the threaded reader's), one the read sizes; the rest is the
// file.

#include "bytesstream.h"
#include "fuzzcheck.h"
#include "streams/bzip2stream.h"
#include "streams/decodingstream.h"
#include "streams/parallelbzip2stream.h"
#include "streams/xzstream.h"
#include "streams/zstdstream.h"

#include <bzlib.h>
#include <lzma.h>
#include <zstd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using velliqor::fuzz::TBytesStream;

// Enough for any input the fuzzer makes; a bomb is cut off here.
constexpr std::size_t kOutputCap = 4 << 20;

struct TOutcome {
    std::string Bytes;
    bool Failed = false;
    bool Cut = false;            // failed as "unexpected end of file"
    std::uint64_t Trailing = 0;  // bytes ignored after the last stream
};

TOutcome ReadThroughStream(int format, unsigned threads, std::string_view file, std::size_t maxRead,
                           const std::vector<std::size_t>& sizes)
{
    // The threaded reader is given files alone, which read short only at
    // their end (a short read ends its scan, sending it to the one-core
    // reader): short reads would leave its blocks undecoded on threads.
    TBytesStream source(file, format == 3 ? SIZE_MAX : maxRead);
    TOutcome outcome;
    try {
        std::unique_ptr<velliqor::TStream> reader;
        if (format == 0) reader = std::make_unique<velliqor::TXzStream>(source);
        if (format == 1) reader = std::make_unique<velliqor::TBzip2Stream>(source);
        if (format == 2) reader = std::make_unique<velliqor::TZstdStream>(source);
        if (format == 3) reader = std::make_unique<velliqor::TParallelBzip2Stream>(source, threads);
        std::vector<char> buffer;
        for (std::size_t turn = 0; outcome.Bytes.size() < kOutputCap; ++turn) {
            const std::size_t want = sizes[turn % sizes.size()];
            buffer.assign(want, '\0');
            const std::size_t got = reader->Read(buffer.data(), want);
            FUZZ_CHECK(got <= want);
            outcome.Bytes.append(buffer.data(), got);
            if (got < want) {
                // The end: nothing more comes.
                FUZZ_CHECK(reader->Read(buffer.data(), want) == 0);
                break;
            }
        }
        outcome.Trailing = reader->TrailingBytesIgnored();
    } catch (const velliqor::EDecodeError& e) {
        outcome.Failed = true;
        outcome.Cut = std::string(e.what()) == "unexpected end of file";
    }
    return outcome;
}

// The library over the whole file at once, with output in large pieces.
TOutcome XzAtOnce(std::string_view file)
{
    TOutcome outcome;
    lzma_stream stream = LZMA_STREAM_INIT;
    FUZZ_CHECK(lzma_stream_decoder(&stream, 256u << 20, LZMA_CONCATENATED) == LZMA_OK);
    stream.next_in = reinterpret_cast<const std::uint8_t*>(file.data());
    stream.avail_in = file.size();
    std::vector<std::uint8_t> out(1 << 20);
    for (;;) {
        stream.next_out = out.data();
        stream.avail_out = out.size();
        const lzma_ret code = lzma_code(&stream, LZMA_FINISH);
        outcome.Bytes.append(reinterpret_cast<char*>(out.data()), out.size() - stream.avail_out);
        if (code == LZMA_STREAM_END || outcome.Bytes.size() >= kOutputCap) break;
        if (code != LZMA_OK) {
            outcome.Failed = true;
            outcome.Cut = code == LZMA_BUF_ERROR;
            break;
        }
    }
    lzma_end(&stream);
    return outcome;
}

TOutcome Bzip2AtOnce(std::string_view file)
{
    TOutcome outcome;
    std::vector<char> out(1 << 20);
    bz_stream stream{};
    FUZZ_CHECK(BZ2_bzDecompressInit(&stream, 0, 0) == BZ_OK);
    stream.next_in = const_cast<char*>(file.data());
    stream.avail_in = static_cast<unsigned>(file.size());
    bool inStream = true;
    int streams = 0;
    // What was left when the current stream began: all trailing bytes if it
    // turns out to start none.
    unsigned atStreamStart = stream.avail_in;
    while (outcome.Bytes.size() < kOutputCap) {
        if (!inStream) {
            if (stream.avail_in == 0) break;
            char* next = stream.next_in;
            const unsigned avail = stream.avail_in;
            atStreamStart = avail;
            stream = bz_stream{};
            FUZZ_CHECK(BZ2_bzDecompressInit(&stream, 0, 0) == BZ_OK);
            stream.next_in = next;
            stream.avail_in = avail;
            inStream = true;
        }
        stream.next_out = out.data();
        stream.avail_out = static_cast<unsigned>(out.size());
        const int code = BZ2_bzDecompress(&stream);
        const std::size_t produced = out.size() - stream.avail_out;
        outcome.Bytes.append(out.data(), produced);
        if (code == BZ_STREAM_END) {
            BZ2_bzDecompressEnd(&stream);
            inStream = false;
            ++streams;
        } else if (code == BZ_DATA_ERROR_MAGIC && streams > 0) {
            outcome.Trailing = atStreamStart;  // bytes that start no stream
            break;
        } else if (code != BZ_OK) {
            outcome.Failed = true;
            break;
        } else if (stream.avail_in == 0 && produced == 0) {
            outcome.Failed = outcome.Cut = true;
            break;
        }
    }
    if (inStream) BZ2_bzDecompressEnd(&stream);
    return outcome;
}

TOutcome ZstdAtOnce(std::string_view file)
{
    TOutcome outcome;
    ZSTD_DCtx* context = ZSTD_createDCtx();
    ZSTD_inBuffer in{file.data(), file.size(), 0};
    std::vector<char> out(1 << 20);
    std::size_t code = 1;
    while (outcome.Bytes.size() < kOutputCap) {
        ZSTD_outBuffer output{out.data(), out.size(), 0};
        code = ZSTD_decompressStream(context, &output, &in);
        outcome.Bytes.append(out.data(), output.pos);
        if (ZSTD_isError(code)) {
            outcome.Failed = true;
            break;
        }
        if (in.pos == in.size && output.pos < output.size) {
            // All input taken and the output not full: nothing more comes.
            if (code != 0) outcome.Failed = outcome.Cut = true;
            break;
        }
    }
    ZSTD_freeDCtx(context);
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velliqor::fuzz::TInput input(data, size);
    const int picked = input.Byte();
    const int format = picked % 4;
    const auto threads = static_cast<unsigned>(1 + picked / 4 % 3);
    const std::size_t maxRead = 1 + input.Byte() % 64 * 97;
    std::vector<std::size_t> sizes;
    for (int n = 1 + input.Byte() % 4; n > 0; --n) sizes.push_back(1 + input.Word() % 5000);
    const std::string_view file = input.Rest();

    const TOutcome streamed = ReadThroughStream(format, threads, file, maxRead, sizes);
    const TOutcome whole = format == 0 ? XzAtOnce(file) : format == 2 ? ZstdAtOnce(file) : Bzip2AtOnce(file);

    const std::size_t common = std::min(streamed.Bytes.size(), whole.Bytes.size());
    FUZZ_CHECK(streamed.Bytes.compare(0, common, whole.Bytes, 0, common) == 0);
    if (whole.Bytes.size() >= kOutputCap || streamed.Bytes.size() >= kOutputCap) return 0;
    FUZZ_CHECK(streamed.Failed == whole.Failed);
    if (!whole.Failed) FUZZ_CHECK(streamed.Bytes == whole.Bytes && streamed.Trailing == whole.Trailing);
    // A damage may be met before or after output that the other pass held
    // back; a cut is met only once all the data has come out.
    if (whole.Cut && streamed.Cut) FUZZ_CHECK(streamed.Bytes == whole.Bytes);
    return 0;
}
