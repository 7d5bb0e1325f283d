#pragma once
// Cuts a stream of chunks into lines. A line ends at CR or LF; the run of
// line breaks and of leading bytes up to 0x20 before a line is skipped, so
// every line handed on starts with a byte above 0x20 and keeps its trailing
// blanks. A line that spans chunks is gathered and handed on whole, up to a
// cap beyond which the line's head is handed on and the rest skipped (the
// line still counts once).

#include "textsearch.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace velliqor {

class TLineSplitter {
public:
    explicit TLineSplitter(std::size_t maxLineLength) : maxLineLength_(maxLineLength) {}

    // Cuts the next `size` bytes of a file. The sink gets Data(begin, end)
    // for the text that the following lines are views into, then Line(view)
    // for every finished line in order; the views live until the next call.
    template <class Sink>
    void Feed(const char* data, std::size_t size, Sink& sink)
    {
        const char* p = data;
        const char* const end = data + size;
        if (skipping_) {
            p = FindLineBreak(p, end);
            if (p == end) return;
            skipping_ = false;
        } else if (!pending_.empty()) {
            p = FindLineBreak(p, end);
            pending_.append(data, std::min(static_cast<std::size_t>(p - data), maxLineLength_ - pending_.size()));
            if (p == end && pending_.size() < maxLineLength_) return;
            skipping_ = p == end;
            HandOnPending(sink);
        }
        sink.Data(p, end);
        for (;;) {
            while (p != end && static_cast<unsigned char>(*p) <= 0x20) ++p;
            if (p == end) return;
            const char* const lineStart = p;
            p = FindLineBreak(p, end);
            const std::size_t length = static_cast<std::size_t>(p - lineStart);
            if (p == end && length < maxLineLength_) {
                pending_.assign(lineStart, length);
                return;
            }
            sink.Line(std::string_view(lineStart, std::min(length, maxLineLength_)));
            if (p == end) {
                skipping_ = true;
                return;
            }
        }
    }

    // At the end of a file's data: hands on the unfinished last line, if any,
    // and makes ready for the next file.
    template <class Sink>
    void Finish(Sink& sink)
    {
        if (!pending_.empty()) HandOnPending(sink);
        skipping_ = false;
    }

private:
    template <class Sink>
    void HandOnPending(Sink& sink)
    {
        sink.Data(pending_.data(), pending_.data() + pending_.size());
        sink.Line(pending_);
        pending_.clear();
    }

    std::size_t maxLineLength_;
    std::string pending_;    // the head of a line that continues in the next chunk
    bool skipping_ = false;  // inside the rest of a line longer than the cap
};

}  // namespace velliqor
