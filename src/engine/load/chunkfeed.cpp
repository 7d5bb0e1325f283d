#include "chunkfeed.h"

#include "engine/scan/linesplitter.h"
#include "engine/scan/textsearch.h"

#include <algorithm>
#include <stdexcept>

namespace velliqor {

namespace {

// Read with the chunk, in one call: the bytes before it, which tell whether
// a line starts with it, and room for the rest of a typical line that runs
// past it (a longer one is read on in further steps).
constexpr std::size_t kLookBack = 64;
constexpr std::size_t kLookAhead = 4 * 1024;
constexpr std::size_t kReadBackStep = 64 * 1024;

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }
bool IsText(char c) { return static_cast<unsigned char>(c) > 0x20; }

}  // namespace

TChunkFeed::TChunkFeed(TFileStream& file, std::size_t chunkSize, std::size_t maxLineLength,
                       const TSearchEngines& engines, unsigned threads, bool readDays, bool keepClicksWithoutPhrase,
                       const TSiteMarks* site)
    : file_(file),
      origin_(file.Position()),
      chunkSize_(chunkSize),
      maxLineLength_(maxLineLength),
      // The caller is woken once its next two batches are in (or its next
      // is the last): each wake-up takes a core from a thread, and fewer,
      // longer turns cost less.
      chunks_(
          std::max(threads, 1u), {.Capacity = 8 * std::max(threads, 1u) + 2, .WakeInPairs = true},
          [this](std::size_t number, TSlot& slot, TBuffer& buffer) { return ScanChunk(number, buffer, slot); },
          [&](TSlot& slot) {
              slot.found.Engines = &engines;
              slot.found.ReadDays = readDays;
              slot.found.KeepClicksWithoutPhrase = keepClicksWithoutPhrase;
              slot.found.Site = site;
              slot.batch.Sightings = &slot.found.Sightings;
          })
{
}

TChunkFeed::~TChunkFeed() = default;

const TLineBatch* TChunkFeed::TryNext(std::chrono::milliseconds wait)
{
    TSlot* slot = chunks_.TryTake(wait);
    if (!slot) {
        if (chunks_.Finished()) throw std::logic_error("TChunkFeed::TryNext after the last batch");
        return nullptr;
    }
    linesSeen_ += slot->lineStarts;
    slot->batch.LinesSeen = linesSeen_;
    slot->found.HandOn(slot->batch);
    return &slot->batch;
}

// Whether a line starts at the first text byte at or after `at`: the bytes
// before it, back to the last text byte, hold a line break, or the data
// begins there. Read back in large steps: the blanks may run for gigabytes.
bool TChunkFeed::StartsBetweenLines(std::int64_t at) const
{
    std::vector<char> before(kReadBackStep);
    while (at > origin_) {
        const auto step = static_cast<std::size_t>(std::min<std::int64_t>(kReadBackStep, at - origin_));
        at -= static_cast<std::int64_t>(step);
        const std::size_t got = std::min(file_.ReadAt(at, before.data(), step), step);
        if (const char* last = FindLastTextOrBreak(before.data(), before.data() + got)) return IsLineBreak(*last);
    }
    return true;
}

bool TChunkFeed::ScanChunk(std::size_t number, TBuffer& buffer, TSlot& slot) const
{
    buffer.resize(kLookBack + chunkSize_ + kLookAhead);
    const std::int64_t begin = origin_ + static_cast<std::int64_t>(number * chunkSize_);
    const auto back = static_cast<std::size_t>(std::min<std::int64_t>(kLookBack, begin - origin_));
    const std::size_t read = file_.ReadAt(begin - static_cast<std::int64_t>(back), buffer.data(), buffer.size());
    const char* const data = buffer.data() + back;
    const std::size_t got = read > back ? read - back : 0;
    const std::size_t size = std::min(got, chunkSize_);
    const char* const end = data + size;

    // Whether a line starts here: the bytes before, back to the last text
    // byte, hold a line break, or the data begins here.
    bool betweenLines = back == 0;
    bool decided = back == 0;
    for (std::size_t i = std::min(back, read); i-- > 0 && !decided;) {
        decided = IsLineBreak(buffer[i]) || IsText(buffer[i]);
        betweenLines = IsLineBreak(buffer[i]);
    }
    // Blanks before the chunk: the answer matters only when its first byte
    // that is not blank is text. Asking only then reads each run of blanks
    // back once, by the chunk it ends in, where asking for every chunk in
    // the run read it back once per chunk.
    if (!decided) {
        const char* first = FindTextOrBreak(data, end);
        betweenLines =
            first == end || IsLineBreak(*first) || StartsBetweenLines(begin - static_cast<std::int64_t>(back));
    }

    slot.found.Clear();
    TLineSplitter splitter(maxLineLength_);
    // The head of a line that began in an earlier chunk is that chunk's.
    const char* const from = betweenLines ? data : FindLineBreak(data, end);
    splitter.Feed(from, static_cast<std::size_t>(end - from), slot.found);
    slot.lineStarts = splitter.Lines();

    // The last line runs past the chunk: read on to its break, or until as
    // much of it is gathered as the cap lets be handed on.
    std::size_t ahead = got - size;
    std::int64_t next = begin + static_cast<std::int64_t>(got);
    const char* piece = end;
    while (splitter.InLine() && !splitter.GatheredFull() && ahead > 0) {
        const char* stop = FindLineBreak(piece, piece + ahead);
        splitter.Feed(piece, static_cast<std::size_t>(stop - piece), slot.found);
        if (stop < piece + ahead) break;
        ahead = file_.ReadAt(next, buffer.data(), kLookAhead);
        next += static_cast<std::int64_t>(ahead);
        piece = buffer.data();
    }
    splitter.Finish(slot.found);

    slot.batch.EndsInLine = false;
    slot.batch.FilePosition = begin + static_cast<std::int64_t>(size);
    slot.batch.Last = size < chunkSize_;
    return slot.batch.Last;
}

}  // namespace velliqor
