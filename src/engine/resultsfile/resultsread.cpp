// Reading a results file into a table: the header checked, the body
// decoded as it is parsed, every number and length checked before it is
// used, and the frame and the file required to end where the body does.

#include "engine/table/ranges.h"
#include "resultsfile.h"
#include "resultsformat.h"
#include "streams/filestream.h"
#include "streams/stream.h"

#include <zstd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velliqor {

namespace {

[[noreturn]] void Damaged(const std::string& why) { throw EResultsFileError("damaged results file (" + why + ")"); }

[[noreturn]] void CutShort() { throw EResultsFileError("results file cut short"); }

// The body, decoded from the stream as it is read.
class TBodyReader {
public:
    explicit TBodyReader(TStream& file) : file_(file), context_(ZSTD_createDCtx(), ZSTD_freeDCtx)
    {
        if (!context_) throw std::bad_alloc();
        // A frame that asks for a window beyond zstd's default limit is no
        // frame of ours.
        ZSTD_DCtx_setParameter(context_.get(), ZSTD_d_windowLogMax, 27);
    }

    std::uint8_t Byte()
    {
        if (at_ == size_) Refill();
        return static_cast<std::uint8_t>(output_[at_++]);
    }
    std::uint64_t Number()
    {
        std::uint64_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            const std::uint8_t byte = Byte();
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
    std::int64_t Signed() { return results::UnZigZag(Number()); }
    // `count` bytes into `out`, taken as they are decoded, so that a
    // length the data does not hold costs no more than the data.
    void Bytes(std::size_t count, std::string& out)
    {
        out.clear();
        AppendBytes(count, out);
    }
    // `count` bytes into `out`, which has room for them.
    void ReadBytes(char* out, std::size_t count)
    {
        TakeBytes(count, [&out](const char* part, std::size_t size) {
            std::memcpy(out, part, size);
            out += size;
        });
    }
    void AppendBytes(std::size_t count, std::string& out)
    {
        TakeBytes(count, [&out](const char* part, std::size_t size) { out.append(part, size); });
    }
    void Text(std::uint64_t limit, std::string& out) { Bytes(Number(limit, "length out of range"), out); }
    std::int64_t BytesRead() const { return read_.load(std::memory_order_relaxed); }
    // After the body's end: the frame ends there, and the file with it.
    // `newer`: a newer version may add data after the end, which is read
    // for the frame's checksum and left alone.
    void ExpectEnd(bool newer)
    {
        if (newer) {
            while (!frameEnded_) Refill(true);
            at_ = size_;
        }
        if (at_ != size_) Damaged("data after the end");
        while (!frameEnded_) {
            Refill(true);
            if (size_ != 0) Damaged("data after the end");
        }
        if (inAt_ != inSize_ || file_.Read(input_.get(), 1) != 0) Damaged("data after the end");
    }

private:
    // take(bytes, size) for each piece of the next `count` bytes, as they
    // are decoded.
    template <class Take>
    void TakeBytes(std::size_t count, Take take)
    {
        while (count > 0) {
            if (at_ == size_) Refill();
            const std::size_t part = std::min(count, size_ - at_);
            take(output_.get() + at_, part);
            at_ += part;
            count -= part;
        }
    }
    void Refill(bool endAllowed = false)
    {
        at_ = size_ = 0;
        while (size_ == 0) {
            if (frameEnded_) {
                if (endAllowed) return;
                CutShort();
            }
            if (inAt_ == inSize_) {
                inSize_ = file_.Read(input_.get(), kBufferSize);
                inAt_ = 0;
                if (inSize_ == 0) CutShort();
                read_.fetch_add(static_cast<std::int64_t>(inSize_), std::memory_order_relaxed);
            }
            ZSTD_inBuffer in{input_.get(), inSize_, inAt_};
            ZSTD_outBuffer out{output_.get(), kBufferSize, 0};
            const std::size_t left = ZSTD_decompressStream(context_.get(), &out, &in);
            if (ZSTD_isError(left)) Damaged(ZSTD_getErrorName(left));
            inAt_ = in.pos;
            size_ = out.pos;
            // Once the frame is whole and flushed, nothing more comes of it.
            if (left == 0) frameEnded_ = true;
        }
    }

    TStream& file_;
    std::unique_ptr<ZSTD_DCtx, std::size_t (*)(ZSTD_DCtx*)> context_;
    // On the heap: a load may run on a thread with a small stack.
    static constexpr std::size_t kBufferSize = 1 << 17;
    std::unique_ptr<char[]> input_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    std::size_t inAt_ = 0;
    std::size_t inSize_ = 0;
    // The file's bytes read so far, for the progress; the entries may be
    // parsed on a thread of their own while the table is told.
    std::atomic<std::int64_t> read_ = results::kHeaderSize;
    std::unique_ptr<char[]> output_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    std::size_t at_ = 0;
    std::size_t size_ = 0;
    bool frameEnded_ = false;
};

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
    if (!StartsResultsFile(std::string_view(header.data(), got))) {
        if (got < kResultsFileMagic.size() && kResultsFileMagic.starts_with(std::string_view(header.data(), got)))
            CutShort();
        throw EResultsFileError("not a results file");
    }
    if (got < header.size()) CutShort();
    const std::uint32_t version = Get32(header.data() + 8);
    const std::uint32_t readableFrom = Get32(header.data() + 12);
    if (version == 0 || readableFrom == 0 || readableFrom > version) Damaged("version");
    if (readableFrom > kResultsFileVersion) {
        throw EResultsFileError("results file of version " + std::to_string(version) +
                                ", made by a newer Velliqor: this one reads up to version " +
                                std::to_string(kResultsFileVersion));
    }
    return version;
}

constexpr std::uint64_t kMaxCount = std::numeric_limits<std::int64_t>::max();

// What the entries are read against: the fields before them.
struct TFileHead {
    std::uint32_t Version = 0;
    std::int64_t Lines = 0;
    std::int64_t LinesWithoutDate = 0;
    // The table's row for each of the file's.
    std::vector<std::int32_t> Engines;
    std::vector<TDay> Days;
};

TResultsSummary ReadSummary(TBodyReader& body, TFileHead& head)
{
    TResultsSummary summary;
    summary.Lines = static_cast<std::int64_t>(body.Number(kMaxCount, "line count"));
    head.Lines = summary.Lines;
    head.LinesWithoutDate =
        static_cast<std::int64_t>(body.Number(static_cast<std::uint64_t>(summary.Lines), "lines without a date"));
    const std::uint64_t logs = body.Number(results::kMaxLogs, "log count");
    std::string name;
    std::uint64_t nameBytes = 0;
    std::int64_t linesLeft = summary.Lines;
    for (std::uint64_t i = 0; i < logs; ++i) {
        body.Text(results::kMaxLogNameSize, name);
        nameBytes += name.size();
        if (nameBytes > results::kMaxLogNameBytes) Damaged("log names");
        const auto bytes = static_cast<std::int64_t>(body.Number(kMaxCount, "log size"));
        // The lines are those of the logs.
        const auto lines = static_cast<std::int64_t>(body.Number(static_cast<std::uint64_t>(linesLeft), "line count"));
        linesLeft -= lines;
        summary.Logs.push_back({name, bytes, lines});
    }
    if (linesLeft != 0) Damaged("line count");
    return summary;
}

// The table's engine rows, by which the rows of a file are found: the one
// of the same name, letter case aside, charset and host text, where both
// have one (a file of version 1 keeps none). A row that none matches is
// appended; where its name is taken by another engine, it is named apart,
// by its charset where the row of its name has another ("Shop (GB18030)"),
// else by its host text ("Shop (shop-b.example/search)"), so that no two
// rows are shown alike. A table saved and read again finds its rows by
// those names.
class TEngineRowsByName {
public:
    explicit TEngineRowsByName(std::vector<TEngineLabel> rows) : rows_(std::move(rows))
    {
        for (std::size_t i = 0; i < rows_.size(); ++i)
            byName_.try_emplace(Folded(rows_[i].Name), static_cast<std::int32_t>(i));
    }
    // The table's row for `row`, appended when new. A row without a host
    // text takes that of the first row with one that it matches.
    std::int32_t RowOf(const TEngineLabel& row)
    {
        bool byHost = false;
        for (int apart = 0;; ++apart) {
            std::string name = apart == 0 ? row.Name : NamedApart(row, byHost, apart);
            const auto [found, free] = byName_.try_emplace(Folded(name), static_cast<std::int32_t>(rows_.size()));
            if (free) {
                rows_.push_back({std::move(name), row.Charset, row.Host});
                return found->second;
            }
            TEngineLabel& taken = rows_[static_cast<std::size_t>(found->second)];
            if (taken.Charset != row.Charset) continue;
            if (taken.Host.empty() || row.Host.empty() || taken.Host == row.Host) {
                if (taken.Host.empty()) taken.Host = row.Host;
                return found->second;
            }
            if (apart == 0) byHost = true;
        }
    }
    const std::vector<TEngineLabel>& Rows() const { return rows_; }

private:
    static std::string Folded(std::string_view name)
    {
        std::string folded(name);
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return folded;
    }
    // `text` cut to at most `size` bytes where a character starts.
    static std::string_view CutAt(std::string_view text, std::size_t size)
    {
        std::size_t kept = std::min(text.size(), size);
        // A UTF-8 character has up to three bytes after its first.
        for (int back = 0; back < 3 && kept < text.size() && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80;
             ++back)
            --kept;
        return text.substr(0, kept);
    }
    // "Shop (GB18030)" or "Shop (shop-b.example/search)", then "Shop
    // (GB18030, 2)" and on; a long host text cut short, and a long name, so
    // that a file can keep it.
    static std::string NamedApart(const TEngineLabel& row, bool byHost, int apart)
    {
        constexpr std::size_t kHostShown = 64;
        std::string by;
        if (!byHost)
            by = row.Charset.empty() ? std::string("Windows-1252") : row.Charset;
        else if (row.Host.size() <= kHostShown)
            by = row.Host;
        else
            by = std::string(CutAt(row.Host, kHostShown)) + "...";
        std::string apartBy = " (" + by;
        if (apart > 1) apartBy += ", " + std::to_string(apart);
        apartBy += ")";
        return std::string(CutAt(row.Name, results::kMaxEngineTextSize - apartBy.size())) + apartBy;
    }

    std::vector<TEngineLabel> rows_;
    std::unordered_map<std::string, std::int32_t> byName_;  // by the folded name
};

// The file's engine rows as rows of the table (TEngineRowsByName); from
// version 2 on, each with its host text.
std::vector<std::int32_t> ReadEngines(TBodyReader& body, std::uint32_t version, TRanges& ranges)
{
    const bool several = body.Number(1, "engine flag") == 1;
    const std::uint64_t count = body.Number(results::kMaxEngineRows, "engine count");
    TEngineRowsByName rows(ranges.Engines());
    std::vector<std::int32_t> tableRows;
    TEngineLabel row;
    for (std::uint64_t i = 0; i < count; ++i) {
        body.Text(results::kMaxEngineTextSize, row.Name);
        body.Text(results::kMaxEngineTextSize, row.Charset);
        if (version >= results::kHostTextVersion) body.Text(results::kMaxEngineTextSize, row.Host);
        if (!results::IsEngineLabel(row.Name, row.Charset) || !results::IsEngineHostText(row.Host))
            Damaged("engine row");
        tableRows.push_back(rows.RowOf(row));
    }
    const bool appended = rows.Rows().size() > ranges.Engines().size();
    ranges.SetEngines(rows.Rows(), ranges.SeveralEngines() || several || appended);
    return tableRows;
}

std::vector<TDay> ReadDays(TBodyReader& body)
{
    // The days a timestamp can name, as many as a table keeps.
    const std::int64_t first = DayOf(0, 1, 1);
    const std::int64_t last = DayOf(9999, 12, 31);
    const std::uint64_t count = body.Number(TDayCounts::kMaxDays, "day count");
    std::vector<TDay> days;
    std::int64_t day = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::int64_t step = body.Signed();
        if (step < first - day || step > last - day) Damaged("day out of range");
        day += step;
        days.push_back(static_cast<TDay>(day));
    }
    std::vector<TDay> sorted = days;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) Damaged("a day twice");
    return days;
}

// Entries are read in batches that the table takes at once, fetching each
// key's memory ahead. Their bytes stay where they were first read to until
// the batch is added, so the keys are made as they are parsed.
class TEntryBatch {
public:
    static constexpr std::size_t kKeys = 4096;
    // A file's first batches are smaller, so that the table starts adding
    // soon after the file is opened, not a whole batch of parsing later.
    static constexpr std::size_t kFirstKeys = 512;

    bool Full(std::size_t keys) const { return keys_.size() >= keys || Filled(); }
    // Its bytes or its runs fill it, whatever its keys.
    bool Filled() const { return bytes_ >= kBytes || runs_.size() >= kRuns; }
    // `size` bytes of the body, kept until the batch is added.
    std::string_view Read(TBodyReader& body, std::size_t size)
    {
        if (size > kBlockSize) {
            // Read as it comes: a length that the data does not hold costs
            // no more than the data.
            bytes_ += size;
            std::string& whole = large_.emplace_back();
            body.AppendBytes(size, whole);
            return whole;
        }
        char* const at = Room(size);
        body.ReadBytes(at, size);
        return {at, size};
    }
    // A copy of `bytes`, kept until the batch is added.
    std::string_view Keep(std::string_view bytes)
    {
        char* const at = Room(bytes.size());
        std::memcpy(at, bytes.data(), bytes.size());
        return {at, bytes.size()};
    }
    // Hashed here, on the parsing thread, with the phrase at hand: on the
    // adding thread the hash costs as much, and that thread has more to do.
    void StartKey(std::string_view phrase, std::int32_t position, std::int32_t engine, std::int64_t hits)
    {
        keys_.push_back({phrase, position, engine, hits, {}});
        hashes_.push_back(HashKey(phrase, position, engine));
        runCounts_.push_back(0);
    }
    // A run of the key last started.
    void AddRun(TDay day, std::int64_t hits, std::string_view spelling)
    {
        runs_.push_back({day, hits, spelling});
        ++runCounts_.back();
    }
    // The hits of the key last started, once its runs are read.
    void SetHits(std::int64_t hits) { keys_.back().Hits = hits; }
    // Full: the runs stand still now, and each key gets its own.
    void Seal()
    {
        std::size_t at = 0;
        for (std::size_t k = 0; k < keys_.size(); ++k) {
            keys_[k].Runs = std::span<const TDayRun>(runs_).subspan(at, runCounts_[k]);
            at += runCounts_[k];
        }
    }
    // Adds the sealed keys to the table and empties the batch.
    void AddTo(TRanges& ranges)
    {
        ranges.AddAllCounted(keys_, hashes_);
        keys_.clear();
        hashes_.clear();
        runCounts_.clear();
        runs_.clear();
        large_.clear();
        block_ = 0;
        used_ = 0;
        bytes_ = 0;
    }

private:
    // Room for `size` bytes until the batch is added: in the blocks, or a
    // string of its own when larger than a block.
    char* Room(std::size_t size)
    {
        bytes_ += size;
        if (size > kBlockSize) return large_.emplace_back(size, '\0').data();
        if (size > kBlockSize - used_) {
            if (++block_ == blocks_.size()) blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
            used_ = 0;
        }
        char* const at = blocks_[block_].get() + used_;
        used_ += size;
        return at;
    }

    static constexpr std::size_t kBytes = 4 << 20;
    // Runs, 32 bytes each: a batch holds up to 8 MiB of them.
    static constexpr std::size_t kRuns = 1 << 18;
    static constexpr std::size_t kBlockSize = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_ = [] {
        std::vector<std::unique_ptr<char[]>> first;
        first.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        return first;
    }();
    std::size_t block_ = 0;  // the one being filled
    std::size_t used_ = 0;   // of that block
    std::deque<std::string> large_;
    std::size_t bytes_ = 0;
    std::vector<TCountedKey> keys_;
    std::vector<std::uint64_t> hashes_;
    std::vector<std::uint32_t> runCounts_;
    std::vector<TDayRun> runs_;
};

// Parses the entries and the end of the body into `first` and the batches
// that handing on each full one gives, and hands on the last.
void ParseEntries(TBodyReader& body, const TFileHead& head, TEntryBatch& first,
                  const std::function<TEntryBatch&(TEntryBatch&)>& handOn)
{
    const std::vector<std::int32_t>& engines = head.Engines;
    const std::vector<TDay>& days = head.Days;
    constexpr std::uint64_t kMaxHits = std::numeric_limits<std::int32_t>::max();
    constexpr std::uint64_t kMaxRunWord = kMaxHits << 1 | 1;
    const std::uint64_t count = body.Number(kMaxHits, "entry count");
    TEntryBatch* batch = &first;
    std::size_t batchKeys = TEntryBatch::kFirstKeys;
    // The hits on no day, which the file counts as its lines without a
    // date, but where a count saturated and may hide some.
    std::int64_t onNoDay = 0;
    bool saturated = false;
    // A line gives one hit at most, and a count that saturated fewer.
    std::int64_t hitsLeft = head.Lines;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string_view phrase = batch->Read(body, body.Number(results::kMaxPhraseSize, "length out of range"));
        const std::int64_t position = body.Signed();
        if (position < std::numeric_limits<std::int32_t>::min() || position > std::numeric_limits<std::int32_t>::max())
            Damaged("position out of range");
        const std::uint64_t engine = body.Number(engines.size(), "engine out of range");
        const std::int32_t engineRow = engine == 0 ? -1 : engines[engine - 1];
        const auto hits = static_cast<std::int64_t>(body.Number(kMaxHits, "hits out of range"));
        if (hits == 0) Damaged("an entry without hits");
        if (hits > hitsLeft) Damaged("more hits than lines");
        hitsLeft -= hits;
        batch->StartKey(phrase, static_cast<std::int32_t>(position), engineRow, hits);
        const std::uint64_t runs = body.Number(static_cast<std::uint64_t>(hits), "more runs than hits");
        std::int64_t onDays = 0;
        // The hits of the runs in the batch; those before went on earlier.
        std::int64_t onDaysHere = 0;
        for (std::uint64_t r = 0; r < runs; ++r) {
            if (days.empty()) Damaged("a run without days");
            const TDay day = days[body.Number(days.size() - 1, "day out of range")];
            const std::uint64_t word = body.Number(kMaxRunWord, "hits out of range");
            const auto runHits = static_cast<std::int64_t>(word >> 1);
            if (runHits == 0) Damaged("a run without hits");
            onDays += runHits;
            onDaysHere += runHits;
            std::string_view spelling = phrase;
            if ((word & 1) != 0) {
                spelling = batch->Read(body, phrase.size());
                if (!SamePhrase(spelling, phrase)) Damaged("a spelling of another phrase");
            }
            batch->AddRun(day, runHits, spelling);
            if (r + 1 < runs && batch->Filled()) {
                // An entry of more runs or spellings than a batch holds goes
                // on in the next, its hits counted there as the hits of its
                // runs so far: the table adds them up to the same entry.
                const std::string carried(phrase);
                batch->SetHits(onDaysHere);
                batch->Seal();
                batch = &handOn(*batch);
                batchKeys = std::min(2 * batchKeys, TEntryBatch::kKeys);
                phrase = batch->Keep(carried);
                batch->StartKey(phrase, static_cast<std::int32_t>(position), engineRow, hits);
                onDaysHere = 0;
            }
        }
        if (onDays > hits && hits < static_cast<std::int64_t>(kMaxHits)) Damaged("more hits by day than in all");
        onNoDay += std::max<std::int64_t>(hits - onDays, 0);
        saturated = saturated || hits == static_cast<std::int64_t>(kMaxHits);
        // The last part takes the hits on no day; a count that saturated
        // may hold fewer hits than its days.
        if (onDaysHere != onDays) batch->SetHits(std::max(hits - (onDays - onDaysHere), onDaysHere));
        if (batch->Full(batchKeys)) {
            batch->Seal();
            batch = &handOn(*batch);
            batchKeys = std::min(2 * batchKeys, TEntryBatch::kKeys);
        }
    }
    std::string end;
    body.Bytes(results::kBodyEnd.size(), end);
    if (end != results::kBodyEnd) Damaged("no end");
    body.ExpectEnd(head.Version > kResultsFileVersion);
    if (saturated ? head.LinesWithoutDate < onNoDay : head.LinesWithoutDate != onNoDay) Damaged("lines without a date");
    batch->Seal();
    handOn(*batch);
}

// Batches from a parsing thread to the one that adds them to the table, two
// at a time at most, so parsing and adding overlap.
class THandOff {
public:
    // The parsing thread: its first batch.
    TEntryBatch& First()
    {
        const std::lock_guard lock(mutex_);
        return batches_.emplace_back();
    }
    // The parsing thread: hands on a full batch and gets an empty one.
    // Throws TStopped once the adding thread gave up.
    struct TStopped {};
    TEntryBatch& HandOn(TEntryBatch& full)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || ready_.size() < 2; });
        if (stopped_) throw TStopped();
        ready_.push_back(&full);
        changed_.notify_all();
        return *Spare(full);
    }
    void Finish(std::exception_ptr error)
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
        error_ = error;
        changed_.notify_all();
    }
    // The adding thread: the next batch, or nullptr after the last; the
    // parsing thread's error is raised here.
    TEntryBatch* Next()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !ready_.empty() || finished_; });
        if (ready_.empty()) {
            if (error_) std::rethrow_exception(error_);
            return nullptr;
        }
        return ready_.front();
    }
    // Done with the batch that Next gave.
    void Done()
    {
        const std::lock_guard lock(mutex_);
        ready_.erase(ready_.begin());
        changed_.notify_all();
    }
    void Stop()
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

private:
    // A batch that is neither `busy` nor waiting to be added.
    TEntryBatch* Spare(const TEntryBatch& busy)
    {
        for (TEntryBatch& batch : batches_) {
            if (&batch != &busy && std::find(ready_.begin(), ready_.end(), &batch) == ready_.end()) return &batch;
        }
        return &batches_.emplace_back();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<TEntryBatch> batches_;  // never move once made
    std::vector<TEntryBatch*> ready_;
    bool finished_ = false;
    bool stopped_ = false;
    std::exception_ptr error_;
};

void ReadEntries(TBodyReader& body, TRanges& ranges, const TFileHead& head,
                 const std::function<void(std::int64_t)>& progress)
{
    const auto added = [&](TEntryBatch& batch) {
        batch.AddTo(ranges);
        if (progress) progress(body.BytesRead());
    };
    if (std::thread::hardware_concurrency() < 2) {
        TEntryBatch batch;
        ParseEntries(body, head, batch, [&](TEntryBatch& full) -> TEntryBatch& {
            added(full);
            return full;
        });
        return;
    }
    THandOff handOff;
    std::jthread parser([&] {
        try {
            ParseEntries(body, head, handOff.First(),
                         [&](TEntryBatch& full) -> TEntryBatch& { return handOff.HandOn(full); });
            handOff.Finish(nullptr);
        } catch (const THandOff::TStopped&) {
        } catch (...) {
            handOff.Finish(std::current_exception());
        }
    });
    try {
        while (TEntryBatch* batch = handOff.Next()) {
            added(*batch);
            handOff.Done();
        }
    } catch (...) {
        handOff.Stop();
        throw;
    }
}

}  // namespace

bool StartsResultsFile(std::string_view head) { return head.starts_with(kResultsFileMagic); }

bool IsResultsFile(const std::string& fileName)
{
    try {
        TFileStream file(fileName);
        std::array<char, kResultsFileMagic.size()> head;
        return StartsResultsFile(std::string_view(head.data(), file.Read(head.data(), head.size())));
    } catch (const EStreamError&) {
        return false;
    }
}

TResultsSummary ReadResults(TStream& file, TRanges& ranges, const std::function<void(std::int64_t)>& progress)
{
    TFileHead head;
    head.Version = ReadHeader(file);
    TBodyReader body(file);
    TResultsSummary summary = ReadSummary(body, head);
    head.Engines = ReadEngines(body, head.Version, ranges);
    head.Days = ReadDays(body);
    ReadEntries(body, ranges, head, progress);
    return summary;
}

}  // namespace velliqor
