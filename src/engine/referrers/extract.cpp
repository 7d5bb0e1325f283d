#include "extract.h"

#include "engine/scan/textsearch.h"
#include "engine/table/ranges.h"
#include "requestline.h"
#include "timestamp.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>

namespace velliqor {

namespace {

constexpr std::size_t npos = std::string_view::npos;

std::size_t FindByte(std::string_view line, std::size_t from, char byte)
{
    if (from >= line.size()) return npos;
    const void* hit = std::memchr(line.data() + from, byte, line.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - line.data()) : npos;
}

// The first occurrence of `text` that starts in [from, limit) and may run
// on to the end of the line.
std::size_t FindString(std::string_view line, std::size_t from, std::string_view text, std::size_t limit = npos)
{
    if (from > line.size()) return npos;
    const char* end = line.data() + std::min(line.size(), limit >= line.size() ? line.size() : limit + text.size());
    const char* hit = FindText(line.data() + from, end, text);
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

// URL-decodes `value` into `out`; with `ampersandEnds`, the value ends at
// its first '&' (which no escape can reach into, '&' being no digit).
std::size_t Decode(std::string_view value, char* out, bool ampersandEnds)
{
    std::size_t written = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '+') {
            out[written++] = ' ';
        } else if (c == '&' && ampersandEnds) {
            break;
        } else if (c != '%') {
            out[written++] = c;
        } else {
            // A malformed or cut-off escape ends the value.
            const int high = i + 1 < value.size() ? HexDigit(value[i + 1]) : -1;
            const int low = high >= 0 && i + 2 < value.size() ? HexDigit(value[i + 2]) : -1;
            if (low < 0) break;
            out[written++] = static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return written;
}

// The first `byte` at or after a start that never falls, searched once for
// all the starts up to the byte found.
class TForwardByte {
public:
    explicit TForwardByte(char byte) : byte_(byte) {}
    std::size_t From(std::string_view line, std::size_t start)
    {
        if (!searched_ || (hit_ != npos && start > hit_)) {
            hit_ = FindByte(line, start, byte_);
            searched_ = true;
        }
        return hit_;
    }

private:
    char byte_;
    bool searched_ = false;
    std::size_t hit_ = npos;
};

// Reads one row's address at each occurrence of its host text, from the
// left, until one gives a phrase. The query starts only grow, so the
// searches are remembered across occurrences: a line that repeats the host
// text costs about one pass per row, not one per occurrence.
class TRowReader {
public:
    TRowReader(std::string_view line, const TSearchEngine& row, char* scratch)
        : line_(line),
          row_(row),
          scratch_(scratch),
          pathKey_(!row.PositionKey.empty() && row.PositionKey.front() == '/')
    {
    }

    // From the first occurrence of the row's host text, at `first`.
    std::optional<TReferrer> Read(std::size_t first)
    {
        std::size_t tried = npos;  // the last query start tried
        for (std::size_t host = first; host != npos;
             host = FindString(line_, (tried == npos ? host : std::max(host, tried)) + 1, row_.Host)) {
            // An occurrence at or before the last query start has that
            // start too: only a later one can give something new.
            const std::size_t query = FindByte(line_, host, '?');
            if (query == npos) break;  // nor has any later occurrence one
            tried = query;
            // A closing quote anywhere after the query wins over an earlier space.
            std::size_t bound = quote_.From(line_, query);
            if (bound == npos) bound = space_.From(line_, query);
            if (bound == npos) bound = line_.size();
            const auto phrase = PhraseAt(query, bound);
            if (!phrase || IsLinkRedirect(query, bound)) continue;
            const std::string_view path =
                pathKey_ || row_.Kind == TRowKind::Site ? AddressPath(line_, query) : std::string_view();
            if (row_.Kind == TRowKind::Site && !IsClick(PagedPath(path))) return std::nullopt;
            return TReferrer{*phrase, PositionAt(query, bound, path)};
        }
        return std::nullopt;
    }

private:
    // The phrase of the first key that gives one at this query start.
    std::optional<std::string_view> PhraseAt(std::size_t query, std::size_t bound)
    {
        for (std::size_t k = 0; k < row_.PhraseKeys.size(); ++k) {
            const std::string_view key = row_.PhraseKeys[k];
            if (key.empty()) continue;
            std::size_t at;
            if (k < kRemembered) {
                // Under the same bound, a later query start finds the same
                // key again until it passes it; that key gave nothing before.
                TKeySeen& seen = seen_[k];
                if (seen.bound == bound && (seen.at == npos || query <= seen.at)) continue;
                seen = {bound, FindQueryKey(line_, query, key, bound)};
                at = seen.at;
            } else {
                at = FindQueryKey(line_, query, key, bound);
            }
            if (at == npos) continue;
            const std::string_view phrase = TrimBlanks(std::string_view(scratch_, DecodedValue(key, at, bound)));
            if (!phrase.empty()) return phrase;
        }
        return std::nullopt;
    }

    // CopyQueryValue and DecodeQueryValue in one pass, which ends at the
    // value's '&', its bound or a bad escape, whichever comes first: a value
    // that decodes to nothing costs no search for its end.
    std::size_t DecodedValue(std::string_view key, std::size_t at, std::size_t bound)
    {
        const std::size_t begin = at + key.size();
        if (key.find('&') != npos || begin >= bound) return 0;
        return Decode(line_.substr(begin, bound - begin), scratch_, true);
    }

    // A search engine's redirect of a link in mail, a document or a basic
    // results page: its q= is where the link goes. One of its own results
    // names that in url= instead.
    bool IsLinkRedirect(std::size_t query, std::size_t bound) const
    {
        constexpr std::string_view kRedirectPath = "/url";
        return query >= kRedirectPath.size() &&
               line_.substr(query - kRedirectPath.size(), kRedirectPath.size()) == kRedirectPath &&
               FindQueryKey(line_, query, "url=", bound) == npos;
    }

    // The results path of an address whose page is a text of its path:
    // "/page/3/" shows page 3 of "/", whose other pages are no clicks.
    std::string_view PagedPath(std::string_view path) const
    {
        if (!pathKey_) return path;
        const std::size_t at = path.find(row_.PositionKey);
        if (at == npos) return path;
        const std::string_view rest = path.substr(at + row_.PositionKey.size());
        const std::size_t slash = rest.find('/');
        const bool paged = (slash == npos || slash + 1 == rest.size()) && PathNumber(rest).has_value();
        return paged ? path.substr(0, at + 1) : path;
    }

    // A line without a request field counts as any line.
    bool IsClick(std::string_view resultsPath) const
    {
        const std::optional<TRequest> request = FindRequest(line_);
        return !request || IsResultClick(*request, resultsPath, row_.PhraseKeys);
    }

    // `path` is the address's when the key is a text of the path or the row
    // a site's search, whose first page an address without the key is.
    std::int32_t PositionAt(std::size_t query, std::size_t bound, std::string_view path) const
    {
        const std::string_view key = row_.PositionKey;
        if (key.empty()) return -1;
        const std::int32_t keyless = row_.Kind == TRowKind::Site ? 0 : -1;
        std::optional<std::int32_t> value;
        if (pathKey_) {
            const std::size_t at = path.find(key);
            if (at == npos) return keyless;
            value = PathNumber(path.substr(at + key.size()));
        } else {
            const std::size_t at = FindQueryKey(line_, query, key, bound);
            if (at == npos) return keyless;
            value = ConvertInteger(CopyQueryValue(line_, at, bound, key.size()));
        }
        return ResultOffset(value, row_.PositionMeaning, row_.PageSize);
    }

    // Beyond this many phrase keys a row's keys are searched afresh at each
    // query start.
    static constexpr std::size_t kRemembered = 8;
    struct TKeySeen {
        std::size_t bound = npos;  // the bound searched to; npos: not yet searched
        std::size_t at = npos;
    };

    std::string_view line_;
    const TSearchEngine& row_;
    char* scratch_;
    bool pathKey_;  // the position key is a text of the path
    TForwardByte quote_{'"'};
    TForwardByte space_{' '};
    TKeySeen seen_[kRemembered];
};

// FindReferrer, its line's host texts searched through `ahead` where it is
// given.
std::optional<TReferrer> ReferrerIn(std::string_view line, char* scratch, const TSearchEngines& engines,
                                    std::size_t hostFrom, THostSearch::TAhead* ahead)
{
    if (line.empty()) return std::nullopt;
    // A zero byte ends the line for every search below.
    if (const void* zero = std::memchr(line.data(), 0, line.size())) {
        line = line.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - line.data()));
    }
    // One pass over the line, going only as far as the rows asked so far
    // need, gives each row the first occurrence of its host text: a row
    // whose text is not there costs no search of its own.
    if (hostFrom >= line.size()) return std::nullopt;
    const char* end = line.data() + line.size();
    THostSearch::TFirstPlaces hosts = engines.HostPlaces(line.data() + hostFrom, end, ahead);
    const std::span<const std::int32_t> inUse = engines.InUse();
    for (std::size_t place = 0; place < inUse.size() && !hosts.NoneFrom(place); ++place) {
        const char* first = hosts.Of(place);
        if (first == end) continue;
        const std::int32_t index = inUse[place];
        TRowReader reader(line, engines.Rows()[static_cast<std::size_t>(index)], scratch);
        if (auto found = reader.Read(static_cast<std::size_t>(first - line.data()))) {
            found->Engine = index;
            return found;
        }
    }
    return std::nullopt;
}

}  // namespace

const char* FindSearchEngineHost(const char* from, const char* end, const TSearchEngines& engines)
{
    return engines.FindHost(from, end);
}

std::optional<TReferrer> FindReferrer(std::string_view line, char* scratch, const TSearchEngines& engines,
                                      std::size_t hostFrom)
{
    return ReferrerIn(line, scratch, engines, hostFrom, nullptr);
}

std::optional<TReferrer> FindReferrer(std::string_view line, char* scratch, const TSearchEngines& engines,
                                      std::size_t hostFrom, THostSearch::TAhead& hosts)
{
    return ReferrerIn(line, scratch, engines, hostFrom, &hosts);
}

bool ExtractPhrase(std::string_view line, TRanges& ranges, const TSearchEngines& engines, bool readDays)
{
    TDecodeBuffer decoded(line.size());
    const auto found = FindReferrer(line, decoded.data(), engines);
    if (found) ranges.Add(found->Phrase, found->Position, found->Engine, readDays ? FindLineDay(line) : kNoDay);
    return found.has_value();
}

std::size_t FindQueryKey(std::string_view line, std::size_t start, std::string_view key, std::size_t bound)
{
    // Only occurrences that begin by the bound count: the search ends there.
    for (std::size_t at = FindString(line, start, key, bound); at != npos; at = FindString(line, at + 1, key, bound)) {
        if (at > 0 && (line[at - 1] == '?' || line[at - 1] == '&')) return at;
    }
    return npos;
}

std::string_view CopyQueryValue(std::string_view line, std::size_t keyPosition, std::size_t bound,
                                std::size_t keyLength)
{
    std::size_t end = FindByte(line, keyPosition, '&');
    if (end == npos || end > bound) end = bound;
    const std::size_t begin = keyPosition + keyLength;
    if (begin >= end) return {};
    return line.substr(begin, end - begin);
}

std::string_view AddressPath(std::string_view line, std::size_t query)
{
    // Back from the '?' to the address's start or its scheme's "://".
    std::size_t start = query;
    bool scheme = false;
    for (; start > 0 && line[start - 1] != ' ' && line[start - 1] != '"'; --start) {
        if (start >= 3 && line.compare(start - 3, 3, "://") == 0) {
            scheme = true;
            break;
        }
    }
    std::size_t path = start;
    if (scheme || start == query || line[start] != '/') path = std::min(line.substr(0, query).find('/', start), query);
    return line.substr(path, query - path);
}

std::optional<std::int32_t> PathNumber(std::string_view rest)
{
    const std::string_view digits = rest.substr(0, rest.find('/'));
    if (digits.empty()) return std::nullopt;
    std::int32_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9' || value > (INT32_MAX - (c - '0')) / 10) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::size_t DecodeQueryValue(std::string_view value, char* out) { return Decode(value, out, false); }

std::string DecodeQueryValue(std::string_view value)
{
    std::string out(value.size(), '\0');
    out.resize(DecodeQueryValue(value, out.data()));
    return out;
}

std::string_view TrimBlanks(std::string_view text)
{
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
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';

    const bool hex = i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X' ||
                               (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')));
    if (hex) {
        i += text[i] == '0' ? 2u : 1u;
        if (i == n) return std::nullopt;
        std::uint32_t value = 0;
        for (; i < n; ++i) {
            const int digit = HexDigit(text[i]);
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
        if (text[i] < '0' || text[i] > '9' || value > 214748364) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace velliqor
