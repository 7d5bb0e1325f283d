#include "linefeed.h"

#include <stdexcept>

namespace velliqor {

std::size_t ReadChunk(TStream& input, char* target, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        const std::size_t got = input.Read(target + filled, size - filled);
        if (got == 0) break;
        filled += got;
    }
    return filled;
}

TLineFeed::TLineFeed(TStream& input, TStream& file, std::size_t chunkSize, std::size_t maxLineLength,
                     const TSearchEngines& engines, TScanSide scanSide, const TSiteMarks* site)
    : input_(input),
      file_(file),
      chunkSize_(chunkSize),
      engines_(engines),
      scanSide_(scanSide),
      splitter_(maxLineLength),
      // The worker, mostly a decoder slower than the caller, makes a batch
      // every few hundred microseconds. The caller looks for it in a short
      // spin, which spares the worker a wake-up, a costly call across
      // cores, as long as batches come that soon after it asks: a slower
      // worker (xz, bzip2) is waited for asleep. And the caller, faster than
      // a decoder, mostly waits: waking it for every other batch halves the
      // wake-ups. A caller left waiting looks again within its own wait
      // anyway.
      chunks_(
          1, {.Capacity = kDepth, .WakeInPairs = true, .Spin = true},
          [this](std::size_t, TSlot& slot, TBuffer& buffer) { return Fill(slot, buffer); },
          [&](TSlot& slot) {
              slot.cut.Engines = &engines_;
              slot.cut.Site = site;
              slot.batch.Sightings = &slot.cut.Sightings;
              if (scanSide_ == TScanSide::Caller) slot.data.resize(chunkSize_);
          })
{
}

TLineFeed::~TLineFeed() = default;

const TLineBatch* TLineFeed::TryNext(std::chrono::milliseconds wait)
{
    TSlot* slot = chunks_.TryTake(wait);
    if (!slot) {
        if (chunks_.Finished()) throw std::logic_error("TLineFeed::TryNext after the last batch");
        return nullptr;
    }
    if (scanSide_ == TScanSide::Caller) Scan(*slot, slot->data.data(), slot->size, slot->batch.Last);
    slot->cut.ViewsInto(slot->batch.Lines);
    return &slot->batch;
}

void TLineFeed::Scan(TSlot& slot, const char* data, std::size_t size, bool last)
{
    slot.cut.Clear();
    splitter_.Feed(data, size, slot.cut);
    if (last) splitter_.Finish(slot.cut);
    slot.batch.LinesSeen = splitter_.Lines();
    slot.batch.EndsInLine = splitter_.InLine();
}

bool TLineFeed::Fill(TSlot& slot, TBuffer& buffer)
{
    if (scanSide_ == TScanSide::Worker) buffer.resize(chunkSize_);
    char* const target = scanSide_ == TScanSide::Worker ? buffer.data() : slot.data.data();
    slot.size = ReadChunk(input_, target, chunkSize_);
    const bool last = slot.size < chunkSize_;
    slot.batch.FilePosition = file_.Position();
    slot.batch.Last = last;
    if (scanSide_ == TScanSide::Worker) Scan(slot, target, slot.size, last);
    return last;
}

}  // namespace velliqor
