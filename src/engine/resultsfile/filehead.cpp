/*
 * Reads the fields of a results file that come before its entries and checks each against the
 * writer's limits and against the fields read before it. ReadHeader takes the raw header straight
 * from the stream. The other readers take the decoded body in the order the writer put it: the
 * summary fills the line counts of the TFileHead, the engine rows become table rows (those the
 * table lacks are appended), then the days are read as steps. Callers must call them in that
 * order, since each reads on from where the last stopped.
 */
#include "filehead.h"

#include "engine/table/daycounts.h"
#include "engine/table/ranges.h"
#include "enginerowsbyname.h"
#include "streams/stream.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace velliqor::results {

namespace {

// Decodes four bytes as a little-endian number, as PutHeader writes them; the cast to unsigned
// char keeps a high byte from sign-extending.
std::uint32_t Get32(const char* bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return value;
}

// The cap on line, byte and log counts, so each fits the signed 64-bit field it is cast to.
constexpr std::uint64_t kMaxCount = std::numeric_limits<std::int64_t>::max();

}  // namespace

std::uint32_t ReadHeader(TStream& file)
{
    std::array<char, kHeaderSize> header;
    const std::size_t got = file.Read(header.data(), header.size());
    if (!StartsResultsFile(std::string_view(header.data(), got))) {
        // A read shorter than the magic that matches its start is a file cut short, not some other
        // kind of file.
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

TResultsSummary ReadSummary(TBodyReader& body, TFileHead& head)
{
    TResultsSummary summary;
    summary.Lines = static_cast<std::int64_t>(body.Number(kMaxCount, "line count"));
    head.Lines = summary.Lines;
    head.LinesWithoutDate =
        static_cast<std::int64_t>(body.Number(static_cast<std::uint64_t>(summary.Lines), "lines without a date"));
    const std::uint64_t logs = body.Number(kMaxLogs, "log count");
    std::string name;
    std::uint64_t nameBytes = 0;
    std::int64_t linesLeft = summary.Lines;
    for (std::uint64_t i = 0; i < logs; ++i) {
        body.Text(kMaxLogNameSize, name);
        nameBytes += name.size();
        if (nameBytes > kMaxLogNameBytes) Damaged("log names");
        const auto bytes = static_cast<std::int64_t>(body.Number(kMaxCount, "log size"));
        // The lines are those of the logs.
        const auto lines = static_cast<std::int64_t>(body.Number(static_cast<std::uint64_t>(linesLeft), "line count"));
        linesLeft -= lines;
        summary.Logs.push_back({name, bytes, lines});
    }
    // Each log's lines were capped at what was left, so the sum never overshoots; this also
    // requires it to meet the total exactly, as 10 lines do with logs of 4 and 6.
    if (linesLeft != 0) Damaged("line count");
    return summary;
}

std::vector<std::int32_t> ReadEngines(TBodyReader& body, std::uint32_t version, TRanges& ranges)
{
    const bool several = body.Number(1, "engine flag") == 1;
    const std::uint64_t count = body.Number(kMaxEngineRows, "engine count");
    TEngineRowsByName rows(ranges.Engines());
    std::vector<std::int32_t> tableRows;
    TEngineLabel row;
    for (std::uint64_t i = 0; i < count; ++i) {
        body.Text(kMaxEngineTextSize, row.Name);
        body.Text(kMaxEngineTextSize, row.Charset);
        if (version >= kHostTextVersion) body.Text(kMaxEngineTextSize, row.Host);
        if (!IsEngineLabel(row.Name, row.Charset) || !IsEngineHostText(row.Host)) Damaged("engine row");
        tableRows.push_back(rows.RowOf(row));
    }
    // RowOf grows its rows past the table's for each label the table lacked, and that alone makes
    // the table show engines apart.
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
        // Checked before the add, so the running day stays between the first and the last day and
        // the sum cannot overflow.
        if (step < first - day || step > last - day) Damaged("day out of range");
        day += step;
        days.push_back(static_cast<TDay>(day));
    }
    std::vector<TDay> sorted = days;
    std::sort(sorted.begin(), sorted.end());
    // A sorted copy finds repeats, while the days are returned in file order, which the entries
    // index by position.
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) Damaged("a day twice");
    return days;
}

}  // namespace velliqor::results
