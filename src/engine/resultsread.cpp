// Reading a results file into a table: the header checked, the body
// decoded as it is parsed, every number and length checked before it is
// used, and the frame and the file required to end where the body does.

#include "ranges.h"
#include "resultsfile.h"
#include "resultsformat.h"
#include "streams/filestream.h"
#include "streams/stream.h"

#include <zstd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace velliqor {

namespace {

// Same message as the other reader's; the loader puts the file's name before it.
[[noreturn]] void Damaged(const std::string& why) { throw EResultsFileError("damaged results file (" + why + ")"); }

[[noreturn]] void CutShort() { throw EResultsFileError("results file cut short"); }

// The body, decoded from the stream as it is read.
class TBodyReader {
public:
    // The progress callback is held by reference, so it must outlive the reader.
    TBodyReader(TStream& file, const std::function<void(std::int64_t)>& progress)
        : file_(file), progress_(progress), context_(ZSTD_createDCtx(), ZSTD_freeDCtx)
    {
        if (!context_) throw std::bad_alloc();
        // A frame that asks for a window beyond zstd's default limit is no
        // frame of ours.
        ZSTD_DCtx_setParameter(context_.get(), ZSTD_d_windowLogMax, 27);
    }

    // Decoded bytes one at a time; when the output buffer is used up, Refill decodes more, and if
    // the frame has already ended, the file is cut short.
    std::uint8_t Byte()
    {
        if (at_ == size_) Refill();
        return static_cast<std::uint8_t>(output_[at_++]);
    }
    // Unsigned LEB128 as PutVarint writes it, at most ten bytes.
    std::uint64_t Number()
    {
        std::uint64_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            const std::uint8_t byte = Byte();
            // At the tenth byte only one bit of the 64 is left, so any byte above 1 (more bits or
            // a continuation) overflows; 2^64 - 1 is nine 0xFF bytes and a final 0x01.
            if (shift == 63 && byte > 1) Damaged("number out of range");
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0) return value;
        }
    }
    // A number up to `limit`.
    std::uint64_t Number(std::uint64_t limit, const char* what)
    {
        const std::uint64_t value = Number();
        if (value > limit) Damaged(what);
        return value;
    }
    // Zigzag decoding: 3 becomes -2.
    std::int64_t Signed() { return results::UnZigZag(Number()); }
    // `count` bytes into `out`, taken as they are decoded, so that a
    // length the data does not hold costs no more than the data.
    void Bytes(std::size_t count, std::string& out)
    {
        // Cleared first, so that one string can be reused across reads.
        out.clear();
        while (count > 0) {
            if (at_ == size_) Refill();
            const std::size_t part = std::min(count, size_ - at_);
            out.append(output_.data() + at_, part);
            at_ += part;
            count -= part;
        }
    }
    // The length is capped by `limit` before any byte is taken.
    void Text(std::uint64_t limit, std::string& out) { Bytes(Number(limit, "length out of range"), out); }
    // After the body's end: the frame ends there, and the file with it.
    // `newer`: a newer version may add data after the end, which is read
    // for the frame's checksum and left alone.
    void ExpectEnd(bool newer)
    {
        // The rest of the frame is decoded and dropped, and the buffer is marked as consumed.
        if (newer) {
            while (!frameEnded_) Refill(true);
            at_ = size_;
        }
        // For a file of our version, no decoded byte may be left unread.
        if (at_ != size_) Damaged("data after the end");
        // Bytes zstd had not yet flushed count too: the frame must end without giving any more
        // output.
        while (!frameEnded_) {
            Refill(true);
            if (size_ != 0) Damaged("data after the end");
        }
        // Compressed input left in the buffer and any further byte in the file are both rejected;
        // the one-byte read probes for the latter.
        if (inAt_ != inSize_ || file_.Read(input_.data(), 1) != 0) Damaged("data after the end");
    }

private:
    // Fills the output buffer with at least one decoded byte, reading input as needed. After the
    // frame has ended, `endAllowed` lets it return with size_ 0 instead of cutting short.
    void Refill(bool endAllowed = false)
    {
        at_ = size_ = 0;
        while (size_ == 0) {
            if (frameEnded_) {
                if (endAllowed) return;
                CutShort();
            }
            if (inAt_ == inSize_) {
                inSize_ = file_.Read(input_.data(), input_.size());
                inAt_ = 0;
                // An empty read before the frame has ended is a file cut short.
                if (inSize_ == 0) CutShort();
                // read_ starts at the header's size, so progress counts bytes of the whole file.
                read_ += static_cast<std::int64_t>(inSize_);
                if (progress_) progress_(read_);
            }
            ZSTD_inBuffer in{input_.data(), inSize_, inAt_};
            ZSTD_outBuffer out{output_.data(), output_.size(), 0};
            // zstd may take input without giving output, hence the loop until size_ is nonzero.
            const std::size_t left = ZSTD_decompressStream(context_.get(), &out, &in);
            if (ZSTD_isError(left)) Damaged(ZSTD_getErrorName(left));
            inAt_ = in.pos;
            size_ = out.pos;
            // Once the frame is whole and flushed, nothing more comes of it.
            if (left == 0) frameEnded_ = true;
        }
    }

    TStream& file_;
    // A reference to the caller's callback, not a copy.
    const std::function<void(std::int64_t)>& progress_;
    std::unique_ptr<ZSTD_DCtx, std::size_t (*)(ZSTD_DCtx*)> context_;
    std::array<char, 1 << 17> input_;
    // The compressed bytes read but not yet passed to zstd are input_[inAt_, inSize_).
    std::size_t inAt_ = 0;
    std::size_t inSize_ = 0;
    // The header was read before this reader existed, so its bytes are counted from the start.
    std::int64_t read_ = results::kHeaderSize;
    std::array<char, 1 << 17> output_;
    // The decoded bytes not yet taken are output_[at_, size_).
    std::size_t at_ = 0;
    std::size_t size_ = 0;
    // Set once decompression reports the frame whole; no decoded byte comes after it.
    bool frameEnded_ = false;
};

// Little-endian, as PutHeader writes it.
std::uint32_t Get32(const char* bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return value;
}

// The file's version.
std::uint32_t ReadHeader(TStream& file)
{
    std::array<char, results::kHeaderSize> header;
    const std::size_t got = file.Read(header.data(), header.size());
    // A read shorter than the magic that matches its start is cut short, not some other file.
    if (!StartsResultsFile(std::string_view(header.data(), got))) {
        if (got < kResultsFileMagic.size() && kResultsFileMagic.starts_with(std::string_view(header.data(), got)))
            CutShort();
        throw EResultsFileError("not a results file");
    }
    if (got < header.size()) CutShort();
    const std::uint32_t version = Get32(header.data() + 8);
    const std::uint32_t readableFrom = Get32(header.data() + 12);
    // A version or oldest reading version of 0, or an oldest reading version above the version,
    // cannot describe any file.
    if (version == 0 || readableFrom == 0 || readableFrom > version) Damaged("version");
    // Only the oldest reading version must be ours or older; a newer version whose data we can
    // read is accepted.
    if (readableFrom > kResultsFileVersion) {
        throw EResultsFileError("results file of version " + std::to_string(version) +
                                ", made by a newer Velliqor: this one reads up to version " +
                                std::to_string(kResultsFileVersion));
    }
    return version;
}

// The cap on counts read into signed 64-bit fields.
constexpr std::uint64_t kMaxCount = std::numeric_limits<std::int64_t>::max();

TResultsSummary ReadSummary(TBodyReader& body)
{
    TResultsSummary summary;
    summary.Lines = static_cast<std::int64_t>(body.Number(kMaxCount, "line count"));
    summary.LinesWithoutDate = static_cast<std::int64_t>(body.Number(kMaxCount, "line count"));
    const std::uint64_t logs = body.Number();
    std::string name;
    for (std::uint64_t i = 0; i < logs; ++i) {
        body.Text(results::kMaxNameSize, name);
        const auto bytes = static_cast<std::int64_t>(body.Number(kMaxCount, "log size"));
        const auto lines = static_cast<std::int64_t>(body.Number(kMaxCount, "line count"));
        summary.Logs.push_back({name, bytes, lines});
    }
    return summary;
}

// The file's engine rows as rows of the table: the one of the same name
// and charset, else a row appended.
std::vector<std::int32_t> ReadEngines(TBodyReader& body, TRanges& ranges)
{
    // The flag is 0 or 1; any other value is damage.
    const bool several = body.Number(1, "engine flag") == 1;
    // The count is capped one below the int32 maximum.
    const std::uint64_t count = body.Number(std::numeric_limits<std::int32_t>::max() - 1, "engine count");
    std::vector<TEngineLabel> rows = ranges.Engines();
    bool appended = false;
    std::vector<std::int32_t> tableRows;
    TEngineLabel row;
    for (std::uint64_t i = 0; i < count; ++i) {
        body.Text(results::kMaxNameSize, row.Name);
        body.Text(results::kMaxNameSize, row.Charset);
        const auto same = [&](const TEngineLabel& held) {
            return held.Name == row.Name && held.Charset == row.Charset;
        };
        // Rows match by exact name and charset, and the first match wins; a label is appended
        // once, and later rows with that label find it.
        auto found = std::find_if(rows.begin(), rows.end(), same);
        if (found == rows.end()) {
            found = rows.insert(rows.end(), row);
            appended = true;
        }
        tableRows.push_back(static_cast<std::int32_t>(found - rows.begin()));
    }
    // The table shows engines apart if it already did, if the file did, or if a row was appended.
    const bool severalNow = ranges.SeveralEngines() || several || appended;
    ranges.SetEngines(std::move(rows), severalNow);
    return tableRows;
}

std::vector<TDay> ReadDays(TBodyReader& body)
{
    // The days a timestamp can name.
    const std::int64_t first = DayOf(0, 1, 1);
    const std::int64_t last = DayOf(9999, 12, 31);
    // At most one entry for each day in the range.
    const std::uint64_t count = body.Number(std::uint64_t(last - first + 1), "day count");
    std::vector<TDay> days;
    std::int64_t day = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::int64_t step = body.Signed();
        // Checked before the add, so the running day stays in range and the sum cannot overflow.
        if (step < first - day || step > last - day) Damaged("day out of range");
        day += step;
        days.push_back(static_cast<TDay>(day));
    }
    std::vector<TDay> sorted = days;
    std::sort(sorted.begin(), sorted.end());
    // A sorted copy finds repeats, while the days are returned in file order, which the runs
    // index.
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) Damaged("a day twice");
    return days;
}

void ReadEntries(TBodyReader& body, TRanges& ranges, const std::vector<std::int32_t>& engines,
                 const std::vector<TDay>& days)
{
    // At most the int32 maximum of entries.
    const std::uint64_t count = body.Number(std::numeric_limits<std::int32_t>::max(), "entry count");
    std::string phrase;
    std::vector<TDayRun> runs;
    std::vector<std::string> spellings;
    std::vector<bool> otherSpelling;
    constexpr std::uint64_t kMaxHits = std::numeric_limits<std::int32_t>::max();
    constexpr std::uint64_t kMaxRunWord = kMaxHits << 1 | 1;
    for (std::uint64_t i = 0; i < count; ++i) {
        body.Text(results::kMaxPhraseSize, phrase);
        const std::int64_t position = body.Signed();
        // The position must fit the int32 that AddCounted takes.
        if (position < std::numeric_limits<std::int32_t>::min() || position > std::numeric_limits<std::int32_t>::max())
            Damaged("position out of range");
        // 0 means no engine; 1 to the count name the file's rows.
        const std::uint64_t engine = body.Number(engines.size(), "engine out of range");
        const auto hits = static_cast<std::int64_t>(body.Number(kMaxHits, "hits out of range"));
        // Each entry has hits and each run at least one, so the runs can never outnumber the hits.
        if (hits == 0) Damaged("an entry without hits");
        const std::uint64_t runCount = body.Number(static_cast<std::uint64_t>(hits), "more runs than hits");
        // Grown as read: a count that the data does not hold costs nothing.
        runs.clear();
        otherSpelling.clear();
        std::size_t spelled = 0;
        std::int64_t onDays = 0;
        for (std::uint64_t r = 0; r < runCount; ++r) {
            // Checked before days.size() - 1, which would wrap on an empty list.
            if (days.empty()) Damaged("a run without days");
            TDayRun& run = runs.emplace_back();
            // A run names its day by its index in the file's days.
            run.Day = days[body.Number(days.size() - 1, "day out of range")];
            // Hits above the flag bit: 11 is 5 hits in another spelling, and 10 is 5 in the
            // phrase's own.
            const std::uint64_t word = body.Number(kMaxRunWord, "hits out of range");
            run.Hits = static_cast<std::int64_t>(word >> 1);
            if (run.Hits == 0) Damaged("a run without hits");
            onDays += run.Hits;
            otherSpelling.push_back((word & 1) != 0);
            if ((word & 1) == 0) continue;
            // The list only grows, so its strings are reused from entry to entry.
            if (spelled == spellings.size()) spellings.emplace_back();
            // A spelling has as many bytes as the phrase and no length of its own.
            body.Bytes(phrase.size(), spellings[spelled]);
            if (!SamePhrase(spellings[spelled], phrase)) Damaged("a spelling of another phrase");
            ++spelled;
        }
        if (onDays > hits && hits < static_cast<std::int64_t>(kMaxHits)) Damaged("more hits by day than in all");
        // The spellings stand still now that all are read.
        spelled = 0;
        for (std::size_t r = 0; r < runs.size(); ++r)
            runs[r].Spelling = otherSpelling[r] ? spellings[spelled++] : phrase;
        // Engine 0 becomes row -1; any other names a table row through the file's engine list.
        const std::int32_t row = engine == 0 ? -1 : engines[engine - 1];
        // Each entry goes into the table as soon as it is read.
        ranges.AddCounted(phrase, static_cast<std::int32_t>(position), row, hits, runs);
    }
}

}  // namespace

// A head shorter than the magic never starts a results file.
bool StartsResultsFile(std::string_view head) { return head.starts_with(kResultsFileMagic); }

bool IsResultsFile(const std::string& fileName)
{
    try {
        TFileStream file(fileName);
        std::array<char, kResultsFileMagic.size()> head;
        // A file shorter than the magic reads fewer bytes and so is not a results file; a file
        // that cannot be opened or read is not one either.
        return StartsResultsFile(std::string_view(head.data(), file.Read(head.data(), head.size())));
    } catch (const EStreamError&) {
        return false;
    }
}

// Each part reads on from where the last stopped, in the writer's order.
TResultsSummary ReadResults(TStream& file, TRanges& ranges, const std::function<void(std::int64_t)>& progress)
{
    const std::uint32_t version = ReadHeader(file);
    TBodyReader body(file, progress);
    TResultsSummary summary = ReadSummary(body);
    const std::vector<std::int32_t> engines = ReadEngines(body, ranges);
    const std::vector<TDay> days = ReadDays(body);
    ReadEntries(body, ranges, engines, days);
    std::string end;
    // Four bytes that must be the end marker right after the last entry.
    body.Bytes(results::kBodyEnd.size(), end);
    if (end != results::kBodyEnd) Damaged("no end");
    // A file newer than ours may hold more after the end marker.
    body.ExpectEnd(version > kResultsFileVersion);
    return summary;
}

}  // namespace velliqor
