#pragma once
// Cuts a plain file into lines on several threads. The file is split into
// chunks; each thread takes the next one as it comes free and scans it on
// its own (line count, host search, the wanted lines read for their
// phrases), since a chunk's lines depend only on the bytes before it, which
// a thread can read back itself. The batches reach the caller in file order,
// so the table sees the phrases as a single reader would hand them on.

#include "base/orderedmap.h"
#include "linebatch.h"
#include "streams/filestream.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velliqor {

class TChunkFeed final : public TLineSource {
public:
    // Reads `file` from its current position to its end in chunks of
    // `chunkSize` bytes on `threads` threads (at least one). A chunk owns the
    // lines that start in it and reads on past its end for the last one. The
    // lines wanted hold a host text of `engines`, which must outlive this
    // object; their days are read unless `readDays` is off, and their
    // engine clicks without a phrase are handed on with the referrers when
    // `keepClicksWithoutPhrase` is on (counted either way). Where `site` is
    // given (its host among the host texts of `engines`), the lines with a
    // site search's address are read for it too; it must outlive this object.
    TChunkFeed(TFileStream& file, std::size_t chunkSize, std::size_t maxLineLength, const TSearchEngines& engines,
               unsigned threads, bool readDays = true, bool keepClicksWithoutPhrase = false,
               const TSiteMarks* site = nullptr);
    ~TChunkFeed() override;
    TChunkFeed(const TChunkFeed&) = delete;
    TChunkFeed& operator=(const TChunkFeed&) = delete;

    const TLineBatch* TryNext(std::chrono::milliseconds wait) override;

private:
    struct TSlot {
        std::int64_t lineStarts = 0;  // lines that start in the chunk
        TFoundReferrers found;
        TLineBatch batch;
    };
    // A thread's own: the chunk read with the bytes before and after it.
    using TBuffer = std::vector<char>;

    // Scans chunk `number` into `slot`; whether it is the last.
    bool ScanChunk(std::size_t number, TBuffer& buffer, TSlot& slot) const;
    bool StartsBetweenLines(std::int64_t at) const;

    const TFileStream& file_;
    std::int64_t origin_;
    std::size_t chunkSize_;
    std::size_t maxLineLength_;
    std::int64_t linesSeen_ = 0;  // over the batches taken
    // Last: its threads end before what they read goes.
    TOrderedMap<TSlot, TBuffer> chunks_;
};

}  // namespace velliqor
