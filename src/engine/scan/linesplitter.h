#pragma once
// Cuts a stream of chunks into lines. A line ends at CR or LF; the run of
// line breaks and of leading bytes up to 0x20 before a line is skipped, so
// every line starts with a byte above 0x20 and keeps its trailing blanks.
//
// Every line is counted, in bulk; only the lines that the sink marks as
// wanted are cut out and handed on, since most log lines are of no interest.
// A line that spans chunks is gathered and handed on whole, up to a cap
// beyond which its head is handed on (the line still counts once).

#include "linecount.h"
#include "textsearch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velliqor {

class TLineSplitter {
public:
    explicit TLineSplitter(std::size_t maxLineLength) : maxLineLength_(maxLineLength) {}

    // Cuts the next `size` bytes of a file. sink.NextMark(from, end) gives
    // the first byte at or after `from`, a byte above 0x20, that makes its
    // line wanted (or `end`); sink.Line(view) then gets each wanted line, in
    // order. Views live until the next call. A sink that has Cover(begin,
    // end) is told the bytes that the calls up to its next Cover lie in,
    // before the first of them.
    template <class Sink>
    void Feed(const char* data, std::size_t size, Sink& sink)
    {
        const char* const end = data + size;
        const bool continuesLine = !betweenLines_;
        lines_ += CountLineStarts(data, size, betweenLines_);

        const char* from = data;
        if (continuesLine) {
            from = FindLineBreak(data, end);
            Gather(data, from);
            if (from == end) return;
            HandOnGathered(sink);
        }
        // The line that the data ends in, when unfinished, is gathered rather
        // than searched: its rest, and maybe its mark, come later.
        const char* limit = end;
        if (!betweenLines_) {
            const char* lastBreak = FindLastLineBreak(from, end);
            limit = lastBreak ? lastBreak + 1 : from;
        }
        Cover(from, limit, sink);
        while (from < limit) {
            const char* mark = sink.NextMark(from, limit);
            if (mark >= limit) break;
            const char* lastBreak = FindLastLineBreak(from, mark);
            const char* lineStart = lastBreak ? lastBreak + 1 : from;
            while (static_cast<unsigned char>(*lineStart) <= 0x20) ++lineStart;
            const char* lineEnd = FindLineBreak(mark, limit);
            const std::size_t length = std::min(static_cast<std::size_t>(lineEnd - lineStart), maxLineLength_);
            // A mark past the cap lies outside what would be handed on.
            if (mark < lineStart + length) sink.Line(std::string_view(lineStart, length));
            from = lineEnd;
        }
        if (!betweenLines_) {
            const char* lineStart = limit;
            while (static_cast<unsigned char>(*lineStart) <= 0x20) ++lineStart;
            Gather(lineStart, end);
        }
    }

    // At the end of a file's data: hands on the unfinished last line, if it
    // is wanted, and makes ready for the next file.
    template <class Sink>
    void Finish(Sink& sink)
    {
        if (!betweenLines_) HandOnGathered(sink);
        betweenLines_ = true;
    }

    // The data so far ends inside a line (counted, not yet handed on).
    bool InLine() const { return !betweenLines_; }

    // The unfinished line holds as much as will ever be handed on of it.
    bool GatheredFull() const { return gathered_.size() >= maxLineLength_; }

    // Lines seen so far, wanted or not.
    std::int64_t Lines() const { return lines_; }

private:
    void Gather(const char* begin, const char* end)
    {
        const std::size_t room = maxLineLength_ - gathered_.size();
        gathered_.append(begin, std::min(static_cast<std::size_t>(end - begin), room));
    }

    template <class Sink>
    static void Cover(const char* begin, const char* end, Sink& sink)
    {
        if constexpr (requires { sink.Cover(begin, end); }) sink.Cover(begin, end);
    }

    template <class Sink>
    void HandOnGathered(Sink& sink)
    {
        const char* begin = gathered_.data();
        const char* end = begin + gathered_.size();
        Cover(begin, end, sink);
        if (sink.NextMark(begin, end) < end) sink.Line(gathered_);
        gathered_.clear();
    }

    std::size_t maxLineLength_;
    std::int64_t lines_ = 0;
    bool betweenLines_ = true;  // the data so far ends after a break, or is none
    std::string gathered_;      // the head of a line that continues in the next chunk
};

}  // namespace velliqor
