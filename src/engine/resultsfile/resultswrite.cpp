// Writing a results file: the header, then the body as one zstd frame with
// its checksum, streamed to a temporary file that is renamed at the end.

#include "base/atomicfile.h"
#include "engine/table/ranges.h"
#include "resultsfile.h"
#include "resultsformat.h"

#include <zstd.h>

#include <array>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

namespace velliqor {

namespace {

// The body in pieces, compressed as they come.
class TBodyWriter {
public:
    // Compression level 3 with the frame checksum on, which zstd checks for the reader as the
    // frame ends.
    explicit TBodyWriter(TAtomicFile& file) : file_(file), context_(ZSTD_createCCtx(), ZSTD_freeCCtx)
    {
        if (!context_) throw std::bad_alloc();
        Check(ZSTD_CCtx_setParameter(context_.get(), ZSTD_c_compressionLevel, 3));
        Check(ZSTD_CCtx_setParameter(context_.get(), ZSTD_c_checksumFlag, 1));
        // A piece of at most kLargestPiece bytes joins a buffer that is below kPendingSize, so the
        // buffer never grows past this reserve.
        pending_.reserve(kPendingSize + kLargestPiece);
    }

    void Number(std::uint64_t value)
    {
        // A 64-bit varint takes at most 10 bytes.
        char bytes[10];
        Append(bytes, results::PutVarint(bytes, value));
    }
    void Signed(std::int64_t value) { Number(results::ZigZag(value)); }
    void Bytes(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
    void Text(std::string_view text)
    {
        // Length first, so that the reader knows how many bytes to take.
        Number(text.size());
        Bytes(text);
    }
    void Finish()
    {
        // ZSTD_e_end compresses what is pending and closes the frame with its checksum.
        Compress(ZSTD_e_end);
        pending_.clear();
    }

private:
    static constexpr std::size_t kPendingSize = 1 << 20;
    static constexpr std::size_t kLargestPiece = 16;

    static void Check(std::size_t code)
    {
        if (ZSTD_isError(code)) throw std::runtime_error(ZSTD_getErrorName(code));
    }
    void Append(const char* bytes, std::size_t count)
    {
        if (count > kLargestPiece) {
            // A phrase, say: no copy of its own.
            Compress(ZSTD_e_continue);
            pending_.clear();
            Compress(ZSTD_e_continue, std::string_view(bytes, count));
            return;
        }
        pending_.append(bytes, count);
        // Flushed once about 1 MiB has gathered, so that zstd works on large inputs rather than on
        // each varint.
        if (pending_.size() >= kPendingSize) {
            Compress(ZSTD_e_continue);
            pending_.clear();
        }
    }
    void Compress(ZSTD_EndDirective mode) { Compress(mode, pending_); }
    // With ZSTD_e_continue the loop stops once all input is taken; with ZSTD_e_end it stops only
    // when zstd reports nothing left to flush, so a full output buffer simply takes another round.
    void Compress(ZSTD_EndDirective mode, std::string_view bytes)
    {
        ZSTD_inBuffer in{bytes.data(), bytes.size(), 0};
        for (;;) {
            ZSTD_outBuffer out{output_.get(), kOutputSize, 0};
            const std::size_t left = ZSTD_compressStream2(context_.get(), &out, &in, mode);
            Check(left);
            // Each round's output goes straight to the file, and the output buffer is reused for
            // the next round.
            file_.Write(output_.get(), out.pos);
            if (mode == ZSTD_e_end ? left == 0 : in.pos == in.size) return;
        }
    }

    TAtomicFile& file_;
    std::unique_ptr<ZSTD_CCtx, std::size_t (*)(ZSTD_CCtx*)> context_;
    std::string pending_;
    // On the heap: a load may run on a thread with a small stack.
    static constexpr std::size_t kOutputSize = 1 << 17;
    std::unique_ptr<char[]> output_ = std::make_unique_for_overwrite<char[]>(kOutputSize);
};

// What the reader would refuse is never written: the name keeps the file it
// had.
void CheckReadable(const TRanges& ranges, const TLoadResult& load)
{
    // The checks use the same constants the reader enforces: the log count, each name's size and
    // their total, the engine row count, and each row's name, charset and host text.
    if (load.Logs.size() > results::kMaxLogs) throw std::runtime_error("more logs than a results file keeps");
    std::uint64_t nameBytes = 0;
    for (const TLogRead& log : load.Logs) {
        if (log.Name.size() > results::kMaxLogNameSize)
            throw std::runtime_error("a log name longer than a results file keeps");
        nameBytes += log.Name.size();
    }
    if (nameBytes > results::kMaxLogNameBytes) throw std::runtime_error("more log names than a results file keeps");
    if (ranges.Engines().size() > results::kMaxEngineRows)
        throw std::runtime_error("more engine rows than a results file keeps");
    for (const TEngineLabel& row : ranges.Engines()) {
        if (row.Name.size() > results::kMaxEngineTextSize || row.Charset.size() > results::kMaxEngineTextSize)
            throw std::runtime_error("an engine name longer than a results file keeps");
        if (!results::IsEngineLabel(row.Name, row.Charset))
            throw std::runtime_error("an engine row of a name or charset that no row may have");
        if (row.Host.size() > results::kMaxEngineTextSize)
            throw std::runtime_error("an engine host text longer than a results file keeps");
        if (!results::IsEngineHostText(row.Host))
            throw std::runtime_error("an engine row of a host text that no row may have");
    }
}

void PutHeader(TAtomicFile& file)
{
    std::array<char, results::kHeaderSize> header;
    // The magic at 0, then the version at 8 and the oldest reading version at 12, both
    // little-endian, as ReadHeader expects.
    std::memcpy(header.data(), kResultsFileMagic.data(), kResultsFileMagic.size());
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i) header[at + i] = static_cast<char>(value >> (8 * i));
    };
    put32(8, kResultsFileVersion);
    put32(12, results::kReadableFromVersion);
    file.Write(header.data(), header.size());
}

void PutBody(TBodyWriter& body, const TRanges& ranges, const TLoadResult& load)
{
    // The fields go in the order the reader takes them: summary, engine rows, days, entries, end.
    body.Number(static_cast<std::uint64_t>(load.Lines));
    body.Number(static_cast<std::uint64_t>(load.LinesWithoutDate));
    body.Number(load.Logs.size());
    for (const TLogRead& log : load.Logs) {
        body.Text(log.Name);
        body.Number(static_cast<std::uint64_t>(log.Bytes));
        body.Number(static_cast<std::uint64_t>(log.Lines));
    }

    // The engine flag is written as 0 or 1, the only values the reader accepts.
    body.Number(ranges.SeveralEngines() ? 1 : 0);
    body.Number(ranges.Engines().size());
    for (const TEngineLabel& row : ranges.Engines()) {
        body.Text(row.Name);
        body.Text(row.Charset);
        body.Text(row.Host);
    }

    const std::vector<TDay>& days = ranges.NumberedDays();
    body.Number(days.size());
    // Days go as signed steps from 0: days 100 then 98 are written as 100 and -2, which the reader
    // sums back.
    TDay previous = 0;
    for (const TDay day : days) {
        body.Signed(std::int64_t{day} - previous);
        previous = day;
    }

    const std::int32_t count = ranges.Count();
    body.Number(static_cast<std::uint64_t>(count));
    std::vector<std::pair<std::uint32_t, std::uint64_t>> runs;  // day's number, hits and other spelling
    std::vector<std::string_view> spellings;
    for (std::int32_t number = 0; number < count; ++number) {
        const TRange& entry = ranges.GetMade(number);
        body.Text(entry.Phrase);
        body.Signed(entry.Position);
        // Shifted by one, so an engine of -1, none, becomes 0 and the others name the file's rows
        // from 1.
        body.Number(static_cast<std::uint64_t>(std::int64_t{entry.Engine} + 1));
        body.Number(static_cast<std::uint64_t>(entry.Hits));
        runs.clear();
        spellings.clear();
        ranges.ForEachDayRun(number, [&](std::uint32_t day, std::int64_t hits, std::string_view spelling) {
            const bool other = spelling != entry.Phrase;
            // Hits and the spelling flag share one number: 5 hits in another spelling make 5 << 1
            // | 1 = 11.
            runs.emplace_back(day, static_cast<std::uint64_t>(hits) << 1 | (other ? 1 : 0));
            if (other) spellings.push_back(spelling);
        });
        body.Number(runs.size());
        auto spelling = spellings.begin();
        for (const auto& [day, hits] : runs) {
            body.Number(day);
            body.Number(hits);
            // A spelling goes with no length of its own; the reader takes as many bytes as the
            // phrase has.
            if ((hits & 1) != 0) body.Bytes(*spelling++);
        }
    }
    // The end marker follows the last entry, where the reader requires it.
    body.Bytes(results::kBodyEnd);
}

}  // namespace

void WriteResultsFile(const std::string& fileName, const TRanges& ranges, const TLoadResult& load)
{
    try {
        // Runs before TAtomicFile is made, so a refused write never creates a temporary file.
        CheckReadable(ranges, load);
        TAtomicFile file(fileName);
        PutHeader(file);
        TBodyWriter body(file);
        PutBody(body, ranges, load);
        // The frame must be closed before Commit puts the file in place under its name.
        body.Finish();
        file.Commit();
    } catch (const std::system_error& e) {
        throw EResultsWriteError("Cannot write file \"" + fileName + "\": " + e.code().message());
    } catch (const std::runtime_error& e) {
        throw EResultsWriteError("Cannot write file \"" + fileName + "\": " + e.what());
    }
}

}  // namespace velliqor
