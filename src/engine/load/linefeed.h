#pragma once
// Cuts one file into lines on a worker thread: reading (and inflating), the
// line count and the search for wanted lines run there, on data still in
// that core's cache, while the caller works on the wanted lines of the
// chunks before.

#include "base/orderedmap.h"
#include "engine/scan/linesplitter.h"
#include "linebatch.h"
#include "streams/stream.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velliqor {

// Reads up to `size` bytes of `input` into `target`: fewer only where the
// data ends. A stream that ends early (a gzip file cut short) says so only
// at the read after its last bytes: a chunk is short only where a read
// gives nothing.
std::size_t ReadChunk(TStream& input, char* target, std::size_t size);

class TLineFeed final : public TLineSource {
public:
    // Where the lines are counted and the wanted ones cut out: beside the
    // reading, where the data is still in the cache, or, when reading is the
    // slow part (inflating), on the calling thread, so that the two overlap.
    enum class TScanSide { Worker, Caller };

    // Reads `input` in chunks of `chunkSize` bytes until a short read; `file`
    // is the file under it. Neither may be touched by anyone else until this
    // object is gone. The lines wanted hold a host text of `engines`, which
    // must outlive this object, or, where `site` is given (its host among
    // those texts), a site search's address, which is read for it too.
    TLineFeed(TStream& input, TStream& file, std::size_t chunkSize, std::size_t maxLineLength,
              const TSearchEngines& engines, TScanSide scanSide, const TSiteMarks* site = nullptr);
    ~TLineFeed() override;
    TLineFeed(const TLineFeed&) = delete;
    TLineFeed& operator=(const TLineFeed&) = delete;

    const TLineBatch* TryNext(std::chrono::milliseconds wait) override;

private:
    static constexpr std::size_t kDepth = 4;

    struct TSlot {
        std::vector<char> data;  // the chunk read, when the caller scans it
        std::size_t size = 0;
        TCutLines cut;
        TLineBatch batch;
    };
    // The worker's own: the chunk read, when it scans it.
    using TBuffer = std::vector<char>;

    // Reads the next chunk into `slot`; whether it is the last.
    bool Fill(TSlot& slot, TBuffer& buffer);
    void Scan(TSlot& slot, const char* data, std::size_t size, bool last);

    TStream& input_;
    TStream& file_;
    std::size_t chunkSize_;
    const TSearchEngines& engines_;
    TScanSide scanSide_;
    TLineSplitter splitter_;  // used by the scanning side alone
    // Last: its worker ends before what it reads goes.
    TOrderedMap<TSlot, TBuffer> chunks_;
};

}  // namespace velliqor
