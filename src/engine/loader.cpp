#include "loader.h"

#include "extract.h"
#include "linesplitter.h"
#include "ranges.h"
#include "readahead.h"
#include "textsearch.h"
#include "zlibstream/filestream.h"
#include "zlibstream/gzipheader.h"
#include "zlibstream/zlibstream.h"

#include <algorithm>
#include <memory>

namespace velliqor {

namespace {

// Counts every line and hands to ExtractPhrase only the lines that hold a
// search engine's host text; the host search runs over the whole chunk
// rather than line by line, since most lines hold none.
class ExtractSink {
public:
    explicit ExtractSink(TRanges& ranges) : ranges_(ranges) {}

    void Data(const char* begin, const char* end)
    {
        end_ = end;
        nextHost_ = FindAnyHost(begin);
    }

    void Line(std::string_view line)
    {
        ++lines_;
        // Lines come in order; host texts hold no line break or blank, so an
        // occurrence before this line lies in an earlier line or a skipped run.
        if (nextHost_ < line.data()) nextHost_ = FindAnyHost(line.data());
        if (nextHost_ < line.data() + line.size()) ExtractPhrase(line, ranges_);
    }

    std::int64_t Lines() const { return lines_; }

private:
    const char* FindAnyHost(const char* from) const
    {
        const char* first = end_;
        for (const SearchEngine& engine : SearchEngineTable) {
            first = std::min(first, FindText(from, first, engine.Host));
        }
        return first;
    }

    TRanges& ranges_;
    std::int64_t lines_ = 0;
    const char* end_ = nullptr;
    const char* nextHost_ = nullptr;
};

// The largest hits and the largest positive position, as the score needs them.
void StoreMaxima(TRanges& ranges)
{
    std::int32_t maxHits = 0;
    std::int32_t maxPosition = 0;
    for (std::int32_t i = 0; i < ranges.Count(); ++i) {
        const TRange& entry = ranges.Get(i);
        maxHits = std::max(maxHits, entry.Hits);
        maxPosition = std::max(maxPosition, entry.Position);
    }
    ranges.MaxHits = maxHits;
    ranges.MaxPosition = maxPosition;
}

}  // namespace

std::int32_t ProgressPermille(std::int64_t consumed, std::int64_t total)
{
    if (total <= 0 || consumed >= total) return 1000;
    if (consumed <= 0) return 0;
    // Wide enough that 1000 x consumed cannot overflow for any 64-bit size.
    __extension__ using Wide = __int128;
    return static_cast<std::int32_t>(static_cast<Wide>(consumed) * 1000 / total);
}

LoadResult LoadLogs(const std::vector<std::string>& fileNames, TRanges& ranges,
                    LoadObserver& observer, const LoadOptions& options)
{
    ranges.Clear();
    observer.Preparing();
    std::int64_t total = 0;
    for (const std::string& name : fileNames) total += FileSizeOf(name);

    TLineSplitter splitter(options.MaxLineLength);
    ExtractSink sink(ranges);
    std::int64_t consumed = 0;
    std::int32_t permille = -1;
    LoadResult result;

    for (const std::string& name : fileNames) {
        observer.FileStarted(name);
        try {
            TFileStream file(name);
            std::unique_ptr<TZLibStream> inflater;
            if (IsGzipHeader(file)) inflater = std::make_unique<TZLibStream>(file, -15);
            TStream& input = inflater ? static_cast<TStream&>(*inflater) : file;
            // Progress counts file bytes, so a gzip file advances by what
            // the inflater took from it.
            std::int64_t position = file.Position();
            TReadAhead reader(input, file, options.ChunkSize);
            for (;;) {
                const TReadAhead::Chunk chunk = reader.Next();
                splitter.Feed(chunk.Data, chunk.Size, sink);
                if (chunk.Last) splitter.Finish(sink);

                consumed += chunk.FilePosition - position;
                position = chunk.FilePosition;
                // The inflater gives back read-ahead bytes at the end of its
                // data, which moves the file position back: the bar never does.
                if (const std::int32_t p = ProgressPermille(consumed, total); p > permille) {
                    permille = p;
                    observer.ProgressChanged(permille);
                }
                if (chunk.Last) break;
                if (observer.StopRequested()) {
                    result.Stopped = true;
                    break;
                }
            }
        } catch (const EFileError& e) {
            throw ELoadError(name, e.what());
        } catch (const EZLibError& e) {
            throw ELoadError(name, "Cannot read file \"" + name + "\": " + e.what());
        }
        if (result.Stopped) break;
    }

    result.Lines = sink.Lines();
    StoreMaxima(ranges);
    return result;
}

}  // namespace velliqor
