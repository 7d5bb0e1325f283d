// The loader over arbitrary bytes in one or two files, plain or gzip, read
// in arbitrary chunk sizes with an arbitrary line cap, the files at once:
// the line count and the table must match a reading of the whole data at
// once, one file after the other, and for plain files a line-by-line
// reference made from the line rules.

#include "bytesstream.h"
#include "engine/load/loader.h"
#include "engine/referrers/extract.h"
#include "engine/table/ranges.h"
#include "fuzzcheck.h"
#include "streams/logdecoder.h"
#include "streams/streamerror.h"

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using velliqor::TRanges;

// An anonymous file in memory, opened by the loader through /proc.
class TMemoryFile {
public:
    explicit TMemoryFile(std::string_view bytes) : fd_(::memfd_create("velliqor-fuzz", 0))
    {
        FUZZ_CHECK(fd_ >= 0);
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            FUZZ_CHECK(n > 0);
            done += static_cast<std::size_t>(n);
        }
    }
    ~TMemoryFile() { ::close(fd_); }
    TMemoryFile(const TMemoryFile&) = delete;
    TMemoryFile& operator=(const TMemoryFile&) = delete;
    std::string Name() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

std::string Gzip(std::string_view data)
{
    z_stream stream{};
    FUZZ_CHECK(deflateInit2(&stream, 1, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) == Z_OK);
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    FUZZ_CHECK(deflate(&stream, Z_FINISH) == Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

using TEntries = std::vector<std::tuple<std::string, std::int32_t, std::int32_t>>;

TEntries Entries(TRanges& ranges)
{
    ranges.BuildOrder();
    TEntries entries;
    for (std::int32_t i = 0; i < ranges.Count(); ++i) {
        const velliqor::TRange& e = ranges.Get(i);
        entries.emplace_back(std::string(e.Phrase), e.Position, e.Hits);
    }
    return entries;
}

struct TOutcome {
    bool Failed = false;
    std::string Error;
    std::int64_t Lines = 0;
    TEntries Table;
    std::int32_t MaxHits = 0;
    std::int32_t MaxPosition = 0;
};

class TProgressCheck : public velliqor::TLoadObserver {
public:
    void ProgressChanged(std::int32_t permille) override
    {
        FUZZ_CHECK(permille > last_ && permille <= 1000);
        last_ = permille;
    }

private:
    std::int32_t last_ = -1;
};

TOutcome Load(const std::vector<std::string>& names, const velliqor::TLoadOptions& options)
{
    TOutcome outcome;
    TRanges ranges;
    TProgressCheck observer;
    try {
        outcome.Lines = velliqor::LoadLogs(names, ranges, observer, options).Lines;
        outcome.MaxHits = ranges.MaxHits;
        outcome.MaxPosition = ranges.MaxPosition;
    } catch (const velliqor::ELoadError& e) {
        outcome.Failed = true;
        outcome.Error = e.what();
    }
    outcome.Table = Entries(ranges);
    return outcome;
}

// A line runs up to CR or LF; the blanks and breaks before it are skipped, so
// a run of them holds no line. Each line's head, up to the cap, is extracted.
void ReadLines(std::string_view text, std::size_t maxLineLength, TRanges& ranges, std::int64_t& lines)
{
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && static_cast<unsigned char>(text[at]) <= 0x20) ++at;
        if (at == text.size()) return;
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        ++lines;
        velliqor::ExtractPhrase(text.substr(at, std::min(end - at, maxLineLength)), ranges);
        at = end;
    }
}

// Whether the loader reads these bytes as compressed: they start like a gzip
// member, an xz or bzip2 stream or a zstd frame, or are all the first bytes
// of one's magic number, as its own test of the first bytes finds.
bool ReadAsCompressed(std::string_view bytes)
{
    velliqor::fuzz::TBytesStream file(bytes);
    try {
        return velliqor::OpenLogDecoder(file) != nullptr;
    } catch (const velliqor::EStreamError&) {
        return true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velliqor::fuzz::TInput input(data, size);
    const std::uint8_t flags = input.Byte();
    const std::size_t chunkSize = input.Byte() % 64 + 1;
    const std::size_t maxLineLength = flags & 4 ? input.Byte() % 200 + 1 : std::size_t{16} << 20;
    const std::size_t split = input.Word();
    const std::string_view text = input.Rest();

    std::vector<std::string_view> parts{text};
    if (flags & 1 && split <= text.size()) parts = {text.substr(0, split), text.substr(split)};
    std::vector<std::string> contents;
    for (const std::string_view part : parts) contents.emplace_back(flags & 2 ? Gzip(part) : std::string(part));
    std::vector<std::unique_ptr<TMemoryFile>> files;
    std::vector<std::string> names;
    for (const std::string& content : contents) {
        files.push_back(std::make_unique<TMemoryFile>(content));
        names.push_back(files.back()->Name());
    }

    // Nothing may wait ahead of its turn, or the usual amount.
    const TOutcome chunked = Load(names, {.ChunkSize = chunkSize,
                                          .MaxLineLength = maxLineLength,
                                          .FilesAtOnce = 2,
                                          .HeldAhead = flags & 8 ? 0 : std::size_t{16} << 20});
    std::size_t largest = 0;
    for (const std::string& content : contents) largest = std::max(largest, content.size());
    // One read takes each file whole.
    const TOutcome whole = Load(names, {.ChunkSize = largest + 1, .MaxLineLength = maxLineLength, .FilesAtOnce = 1});
    FUZZ_CHECK(chunked.Failed == whole.Failed);
    FUZZ_CHECK(chunked.Error == whole.Error);
    FUZZ_CHECK(chunked.Lines == whole.Lines);
    FUZZ_CHECK(chunked.Table == whole.Table);
    FUZZ_CHECK(chunked.MaxHits == whole.MaxHits && chunked.MaxPosition == whole.MaxPosition);

    // Data that happens to start like a compressed format is read as one:
    // only the chunking is compared then.
    if (!(flags & 2)) {
        for (const std::string_view part : parts) {
            if (ReadAsCompressed(part)) return 0;
        }
    }
    FUZZ_CHECK(!chunked.Failed);
    TRanges reference;
    std::int64_t lines = 0;
    for (const std::string_view part : parts) ReadLines(part, maxLineLength, reference, lines);
    FUZZ_CHECK(chunked.Lines == lines);
    FUZZ_CHECK(chunked.Table == Entries(reference));
    return 0;
}
