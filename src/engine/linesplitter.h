#pragma once
// Cuts a stream of chunks into lines. A line ends at CR or LF; the run of
// line breaks and of leading bytes up to 0x20 before a line is skipped, so
// every line handed on starts with a byte above 0x20 and keeps its trailing
// blanks. A line that spans chunks is handed on whole: the buffer grows to
// the longest line, up to a cap beyond which the line's head is handed on and
// the rest skipped (the line still counts once).

#include "textsearch.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace velliqor {

class TLineSplitter {
public:
    TLineSplitter(std::size_t chunkSize, std::size_t maxLineLength)
        : chunkSize_(chunkSize), maxLineLength_(maxLineLength), buffer_(chunkSize)
    {
    }

    // Where the next chunk goes: room for ChunkSize() bytes after the kept
    // head of an unfinished line.
    char* ChunkSpace() { return buffer_.data() + carry_; }
    std::size_t ChunkSize() const { return chunkSize_; }

    // Cuts the `got` bytes just read into ChunkSpace(). The sink gets
    // Data(begin, end) for the whole buffered text first, then Line(view) for
    // every finished line in order; the views live until the next Feed.
    template <class Sink>
    void Feed(std::size_t got, Sink& sink)
    {
        char* const data = buffer_.data();
        const char* const end = data + carry_ + got;
        const char* p = data;
        // A kept head means a line is under way: it starts at 0, unskipped.
        bool inLine = carry_ > 0;
        carry_ = 0;
        sink.Data(data, end);

        if (skipping_) {
            p = FindLineBreak(p, end);
            if (p == end) return;
            skipping_ = false;
        }
        for (;;) {
            const char* lineStart = p;
            if (!inLine) {
                while (p != end && static_cast<unsigned char>(*p) <= 0x20) ++p;
                if (p == end) return;
                lineStart = p;
            }
            p = FindLineBreak(p, end);
            if (p == end) {
                Keep(lineStart, end, sink);
                return;
            }
            const std::size_t length = static_cast<std::size_t>(p - lineStart);
            sink.Line(std::string_view(lineStart, std::min(length, maxLineLength_)));
            ++p;
            inLine = false;
        }
    }

    // At the end of a file's data: hands on the unfinished last line, if any,
    // and makes ready for the next file.
    template <class Sink>
    void Finish(Sink& sink)
    {
        if (carry_ > 0) {
            sink.Data(buffer_.data(), buffer_.data() + carry_);
            sink.Line(std::string_view(buffer_.data(), carry_));
        }
        carry_ = 0;
        skipping_ = false;
    }

private:
    // Keeps the unfinished line [lineStart, end) at the start of the buffer,
    // with room for a full chunk after it.
    template <class Sink>
    void Keep(const char* lineStart, const char* end, Sink& sink)
    {
        const std::size_t length = static_cast<std::size_t>(end - lineStart);
        if (length >= maxLineLength_) {
            sink.Line(std::string_view(lineStart, maxLineLength_));
            skipping_ = true;
            return;
        }
        std::memmove(buffer_.data(), lineStart, length);
        carry_ = length;
        if (buffer_.size() < carry_ + chunkSize_) buffer_.resize(carry_ + chunkSize_);
    }

    std::size_t chunkSize_;
    std::size_t maxLineLength_;
    std::vector<char> buffer_;
    std::size_t carry_ = 0;    // length of the kept head of an unfinished line
    bool skipping_ = false;    // inside the rest of a line longer than the cap
};

}  // namespace velliqor
