/*
 * Finds a search-engine referrer in a log line and takes the searched phrase and the result
 * position from its query string. FindReferrer tries each engine of SearchEngineTable in turn: its
 * host, then a '?', then the phrase key right after '?' or '&', all within a bound set by a quote
 * or a space. The value is cut at '&', percent-decoded into the caller's scratch buffer and
 * trimmed. ExtractPhrase gives that buffer the line's length, which suffices because decoding
 * never lengthens the text, and adds the result to the ranges.
 */
#include "extract.h"

#include "ranges.h"
#include "textsearch.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace velliqor {

namespace {

constexpr std::size_t npos = std::string_view::npos;

std::size_t FindByte(std::string_view line, std::size_t from, char byte)
{
    // memchr needs a start inside the line; past it nothing is found.
    if (from >= line.size()) return npos;
    const void* hit = std::memchr(line.data() + from, byte, line.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - line.data()) : npos;
}

std::size_t FindString(std::string_view line, std::size_t from, std::string_view text)
{
    // Unlike FindByte, from may equal the size and search an empty stretch.
    if (from > line.size()) return npos;
    const char* end = line.data() + line.size();
    const char* hit = FindText(line.data() + from, end, text);
    // FindText returns end when there is no match.
    return hit == end ? npos : static_cast<std::size_t>(hit - line.data());
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Decodes into a stack buffer for ordinary phrases; only a very long value
// needs the heap.
class TDecodeBuffer {
public:
    explicit TDecodeBuffer(std::size_t size)
        : data_(size <= sizeof(local_) ? local_ : (heap_ = std::make_unique<char[]>(size)).get())
    {
    }
    char* data() { return data_; }

private:
    char local_[4096];
    std::unique_ptr<char[]> heap_;
    char* data_;
};

}  // namespace

const char* FindSearchEngineHost(const char* from, const char* end)
{
    const char* first = end;
    // This gives the earliest host of all engines, or end when none occurs.
    for (const SearchEngine& engine : SearchEngineTable) first = std::min(first, FindText(from, end, engine.Host));
    return first;
}

std::optional<TReferrer> FindReferrer(std::string_view line, char* scratch)
{
    if (line.empty()) return std::nullopt;
    // A zero byte ends the line for every search below.
    if (const void* zero = std::memchr(line.data(), 0, line.size())) {
        line = line.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - line.data()));
    }
    for (const SearchEngine& engine : SearchEngineTable) {
        const std::size_t host = FindString(line, 0, engine.Host);
        if (host == npos) continue;
        const std::size_t query = FindByte(line, host, '?');
        if (query == npos) continue;
        // A closing quote anywhere after the query wins over an earlier space.
        std::size_t bound = FindByte(line, query, '"');
        if (bound == npos) bound = FindByte(line, query, ' ');
        if (bound == npos) bound = line.size();

        // A key that only ends another key is skipped, since the key must follow '?' or '&'.
        const std::size_t phraseKey = FindQueryKey(line, query, engine.PhraseKey, bound);
        if (phraseKey == npos) continue;
        const std::string_view raw =
            CopyQueryValue(line, phraseKey, bound, static_cast<std::size_t>(engine.PhraseKeyLength));
        const std::string_view phrase = TrimBlanks(std::string_view(scratch, DecodeQueryValue(raw, scratch)));
        // An empty phrase after trimming lets the next engine try.
        if (phrase.empty()) continue;

        std::int32_t position = -1;
        const std::size_t positionKey = FindQueryKey(line, query, engine.PositionKey, bound);
        if (positionKey != npos) {
            const auto value = ConvertInteger(
                CopyQueryValue(line, positionKey, bound, static_cast<std::size_t>(engine.PositionKeyLength)));
            // A value that does not convert leaves the position at -1.
            if (value) position = *value;
        }
        return TReferrer{phrase, position};
    }
    return std::nullopt;
}

void ExtractPhrase(std::string_view line, TRanges& ranges)
{
    TDecodeBuffer decoded(line.size());
    if (const auto found = FindReferrer(line, decoded.data())) ranges.Add(found->Phrase, found->Position);
}

std::size_t FindQueryKey(std::string_view line, std::size_t start, std::string_view key, std::size_t bound)
{
    // The search starts at the query's '?'. A key may begin at the bound itself and is still
    // checked.
    for (std::size_t at = FindString(line, start, key); at != npos && at <= bound; at = FindString(line, at + 1, key)) {
        if (at > 0 && (line[at - 1] == '?' || line[at - 1] == '&')) return at;
    }
    return npos;
}

std::string_view CopyQueryValue(std::string_view line, std::size_t keyPosition, std::size_t bound,
                                std::size_t keyLength)
{
    std::size_t end = FindByte(line, keyPosition, '&');
    // An '&' past the bound lies outside the URL, so the bound ends the value.
    if (end == npos || end > bound) end = bound;
    const std::size_t begin = keyPosition + keyLength;
    // An empty value, or a key ending at the bound, gives an empty view.
    if (begin >= end) return {};
    return line.substr(begin, end - begin);
}

std::size_t DecodeQueryValue(std::string_view value, char* out)
{
    std::size_t written = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '+') {
            out[written++] = ' ';
        } else if (c != '%') {
            out[written++] = c;
        } else {
            // A malformed or cut-off escape ends the value.
            const int high = i + 1 < value.size() ? HexDigit(value[i + 1]) : -1;
            // Both digits must be hex: a trailing "%4" or "%G1" stops decoding and keeps what was
            // written.
            const int low = high >= 0 && i + 2 < value.size() ? HexDigit(value[i + 2]) : -1;
            if (low < 0) break;
            // "%41" writes 4 * 16 + 1 = 65.
            out[written++] = static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return written;
}

std::string DecodeQueryValue(std::string_view value)
{
    // The decoded text is never longer than its source.
    std::string out(value.size(), '\0');
    out.resize(DecodeQueryValue(value, out.data()));
    return out;
}

std::string_view TrimBlanks(std::string_view text)
{
    // Every byte up to the space counts as blank, controls included; bytes above 0x7F do not.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<std::int32_t> ConvertInteger(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    // Only spaces may lead, then one sign at most.
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';

    // "$", "x", "X" or "0x" starts a hex number.
    const bool hex = i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X' ||
                               (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')));
    if (hex) {
        i += text[i] == '0' ? 2u : 1u;
        if (i == n) return std::nullopt;
        std::uint32_t value = 0;
        for (; i < n; ++i) {
            const int digit = HexDigit(text[i]);
            // The check before each shift lets at most eight digits through, so the value never
            // passes 32 bits.
            if (digit < 0 || value > 0x0FFFFFFFu) return std::nullopt;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        // Eight digits fill all 32 bits: '$FFFFFFFF' reads as -1.
        if (negative) value = 0u - value;
        return static_cast<std::int32_t>(value);
    }

    if (i == n) return std::nullopt;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        // A value above 214748364 would pass the int32 limit after one more digit. The int64 still
        // holds the result, up to 2147483649, and the range check below rejects it; -2147483648
        // passes.
        if (text[i] < '0' || text[i] > '9' || value > 214748364) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace velliqor
