/*
 * Reads and writes registry export text in the REGEDIT4 form, holding it as a TRegDocument of
 * keys, each with its values. ParseRegText feeds lines from TLineReader to TParser. TParser sends
 * key lines to KeyLine, and sends value lines, together with any lines continued by a backslash,
 * to ValueLine. A bad line after the header goes into Skipped while parsing goes on. FormatRegText
 * writes a document in a form the parser reads back. Keys and value names are found regardless of
 * ASCII letter case through FoldName. Removed values leave gaps that CloseGaps squeezes out when
 * the list is next read.
 */
#include "regdocument.h"

#include <cstdio>

namespace velliqor {

namespace {

// Compared exactly after trimming, so "regedit4" is refused.
constexpr std::string_view kHeader = "REGEDIT4";
// The UTF-8 byte order mark, which is skipped on the first line only.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Hex data is wrapped with a trailing backslash once a line passes this width.
constexpr std::size_t kHexLineWidth = 76;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// 1 to 8 hex digits, nothing else.
bool ParseHex32(std::string_view s, std::uint32_t& out)
{
    // Eight digits fill 32 bits, so the shift loses nothing; "ffffffff" is the largest value
    // accepted.
    if (s.empty() || s.size() > 8) return false;
    std::uint32_t v = 0;
    for (const char c : s) {
        const int d = HexDigit(c);
        if (d < 0) return false;
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    out = v;
    return true;
}

bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix)
{
    // Only `s` is folded, so `prefix` must be given in lower case.
    return s.size() >= prefix.size() && FoldName(s.substr(0, prefix.size())) == prefix;
}

// Reads a quoted text starting at s[0] == '"'. Only \\ and \" are escapes; a
// backslash before any other byte stands for itself, so hand-written paths
// such as "C:\Temp" survive. On success `s` is left after the closing quote.
bool ParseQuoted(std::string_view& s, std::string& out)
{
    out.clear();
    // Starts past the opening quote; on failure `s` is left as it was.
    std::size_t i = 1;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return true;
        }
        // A file text of C:\\Temp and one of C:\Temp both give C:\Temp.
        if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
            out += s[i + 1];
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
    return false;
}

// Comma-separated bytes of one or two hex digits; a comma may end the list.
bool ParseHexBytes(std::string_view s, std::string& out)
{
    out.clear();
    s = TrimBlanks(s);
    // "hex:" with no bytes gives an empty value.
    if (s.empty()) return true;
    while (true) {
        const std::size_t comma = s.find(',');
        const std::string_view token = TrimBlanks(s.substr(0, comma));
        // An empty token, as in "0a,,0b" or with a leading comma, refuses the whole list.
        if (token.empty()) return false;
        std::uint32_t byte = 0;
        // Two digits at most: "0a,ff" gives the two bytes 10 and 255, while "100" is refused.
        if (token.size() > 2 || !ParseHex32(token, byte)) return false;
        out += static_cast<char>(byte);
        if (comma == std::string_view::npos) return true;
        s.remove_prefix(comma + 1);
        // A trailing comma, with or without blanks after it, ends the list.
        if (TrimBlanks(s).empty()) return true;
    }
}

class TLineReader {
public:
    explicit TLineReader(std::string_view text) : text_(text) {}

    bool Next(std::string_view& line)
    {
        if (pos_ >= text_.size()) return false;
        const std::size_t end = text_.find('\n', pos_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        line = text_.substr(pos_, stop - pos_);
        // Lines that end in CR LF lose the CR.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A last line without a line break is still returned, and "a\n" yields one line, not a
        // trailing empty one.
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
        ++number_;
        return true;
    }
    // Works on a copy, so the position and the line number stay where they were.
    bool Peek(std::string_view& line) const { return TLineReader(*this).Next(line); }
    int Number() const { return number_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int number_ = 0;
};

bool EndsWithBackslash(std::string_view line) { return !line.empty() && line.back() == '\\'; }

// A blank line, and one that starts a key, a value or a comment, never
// carries data on from the line before.
bool CarriesData(std::string_view trimmedLine)
{
    // So "  0a,0b" carries data on, while "[Key]" or an empty line ends the run of continued
    // lines.
    return !trimmedLine.empty() && std::string_view("[\"@;").find(trimmedLine.front()) == std::string_view::npos;
}

// A value line and the lines that carry its hex data on: each line but the
// last ends with a backslash.
struct TValueLines {
    std::string_view First;   // trimmed, its backslash kept
    std::string Rest;         // the following lines, trimmed, backslashes dropped
    bool Unfinished = false;  // the last line ends with a backslash
};

class TParser {
public:
    explicit TParser(std::string_view text) : lines_(text) {}

    TRegParseResult Run()
    {
        TRegParseResult result;
        std::string_view line;
        bool headerSeen = false;
        while (lines_.Next(line)) {
            if (lines_.Number() == 1 && line.substr(0, kBom.size()) == kBom) line.remove_prefix(kBom.size());
            line = TrimBlanks(line);
            // Blank lines and comment lines are skipped even before the header.
            if (line.empty() || line.front() == ';') continue;
            if (!headerSeen) {
                if (line != kHeader) {
                    // Anything other than the header before the first key or value stops the parse
                    // with Ok false and no document.
                    result.ErrorLine = lines_.Number();
                    result.Error = "the file does not start with " + std::string(kHeader);
                    return result;
                }
                headerSeen = true;
                continue;
            }
            const int number = lines_.Number();
            const bool ok = line.front() == '[' ? KeyLine(line, number) : ValueLine(ReadValueLines(line));
            // After the header a bad line costs only itself: its number and reason are recorded
            // and the parse goes on.
            if (!ok) result.Skipped.push_back({number, std::move(error_)});
        }
        result.Ok = true;
        result.Document = std::move(document_);
        return result;
    }

private:
    // Stores the reason for Run and returns false, so a check can fail in a single return.
    bool Error(std::string text)
    {
        error_ = std::move(text);
        return false;
    }

    // Only hex data goes on over lines, but the lines that go on with any
    // value ending in a backslash belong to it: a broken value is skipped
    // whole.
    TValueLines ReadValueLines(std::string_view first)
    {
        TValueLines value{first};
        std::string_view last = first;
        // Continued lines are taken even for a text or dword value, so they are not read again as
        // lines of their own. ValueData then refuses the value, because of the backslash left
        // after its data.
        while (EndsWithBackslash(last)) {
            std::string_view next;
            if (!lines_.Peek(next) || !CarriesData(TrimBlanks(next))) {
                value.Unfinished = true;
                break;
            }
            lines_.Next(next);
            last = TrimBlanks(next);
            // For "hex:0a,\" followed by "  0b,\" and "  0c", Rest becomes "0b,0c".
            value.Rest.append(EndsWithBackslash(last) ? last.substr(0, last.size() - 1) : last);
        }
        return value;
    }

    bool KeyLine(std::string_view line, int number)
    {
        // The values after a key line that is skipped have no key to go to.
        key_ = nullptr;
        // It is set before any check, so every value up to the next good key line is skipped with
        // this reason.
        orphanReason_ = "a value of the skipped key line " + std::to_string(number);
        if (line.size() < 2 || line.back() != ']') return Error("a key line does not end with ]");
        // Doubled, leading and trailing backslashes are dropped, so "[\Software\\Velliqor\]" names
        // Software\Velliqor.
        const std::string path = NormaliseKeyPath(line.substr(1, line.size() - 2));
        if (path.empty()) return Error("a key line names no key");
        // "[-...]" deletes a key when a patch is imported; a store never holds one.
        if (path.front() == '-') return Error("a key deletion is not a stored key");
        // A key named again, in any letter case, gets the same TRegKey, so its values merge.
        key_ = &document_.AddKey(path);
        return true;
    }

    bool ValueLine(const TValueLines& lines)
    {
        std::string_view line = lines.First;
        if (line.front() != '@' && line.front() != '"') return Error("the line is neither a key nor a value");
        // A value with no key to go to is refused, with the reason KeyLine or the member's initial
        // text set.
        if (!key_) return Error(orphanReason_);
        TRegValue value;
        // An @ stands for the key's default value, which is kept with an empty name.
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else if (!ParseQuoted(line, value.Name)) {
            return Error("a value name has no closing quote");
        }
        line = TrimBlanks(line);
        if (line.empty() || line.front() != '=') return Error("a value name is not followed by =");
        if (!ValueData(TrimBlanks(line.substr(1)), lines, value)) return false;
        // A name given twice, in any letter case, keeps its first place and spelling and takes the
        // later type and data.
        key_->Set(value);
        return true;
    }

    bool ValueData(std::string_view data, const TValueLines& lines, TRegValue& value)
    {
        if (!data.empty() && data.front() == '"') {
            value.Type = kRegSz;
            if (!ParseQuoted(data, value.Data)) return Error("a text has no closing quote");
            if (!TrimBlanks(data).empty()) return Error("text follows the closing quote");
            return true;
        }
        if (data == "-") return Error("a value deletion is not a stored value");
        if (StartsWithIgnoringCase(data, "dword:")) {
            std::uint32_t v = 0;
            if (!ParseHex32(TrimBlanks(data.substr(6)), v)) return Error("a dword is not 1 to 8 hex digits");
            value.Type = kRegDword;
            // The data is kept as the 4 bytes that DwordData makes, lowest byte first.
            value.Data = DwordData(v);
            return true;
        }
        if (!StartsWithIgnoringCase(data, "hex")) return Error("the data is no quoted text, dword: or hex:");
        data.remove_prefix(3);
        value.Type = kRegBinary;
        // "hex(a):" gives type 10, while a plain "hex:" keeps kRegBinary.
        if (!data.empty() && data.front() == '(') {
            const std::size_t close = data.find(')');
            // An empty "()" also fails here, since ParseHex32 wants at least one digit.
            if (close == std::string_view::npos || !ParseHex32(data.substr(1, close - 1), value.Type)) {
                return Error("a hex(type) is not 1 to 8 hex digits in brackets");
            }
            data.remove_prefix(close + 1);
        }
        if (data.empty() || data.front() != ':') return Error("hex data does not start with :");
        // This is checked only once the data is known to be hex, so other values report their own
        // fault first.
        if (lines.Unfinished) return Error("hex data ends with a backslash, but no line goes on with it");
        data.remove_prefix(1);
        // The first line's trailing backslash is dropped before the bytes of the following lines
        // are added.
        std::string joined(EndsWithBackslash(data) ? data.substr(0, data.size() - 1) : data);
        joined += lines.Rest;
        if (!ParseHexBytes(joined, value.Data)) return Error("hex data is not comma-separated bytes");
        // A text in hex form carries its terminating zero.
        if (value.Type == kRegSz && !value.Data.empty() && value.Data.back() == '\0') value.Data.pop_back();
        return true;
    }

    TLineReader lines_;
    TRegDocument document_;
    TRegKey* key_ = nullptr;
    std::string orphanReason_ = "a value comes before the first key";
    std::string error_;
};

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

void AppendHexBytes(std::string& out, std::string_view prefix, std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out += prefix;
    // Counting starts from the start of the current line, so the value's name and the prefix count
    // toward the width.
    const std::size_t lineStart = out.rfind('\n');
    std::size_t column = out.size() - (lineStart == std::string::npos ? 0 : lineStart + 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
        column += 2;
        // There is no comma after the last byte, and so no break that would leave a dangling
        // backslash.
        if (i + 1 == bytes.size()) break;
        out += ',';
        ++column;
        // A line breaks only after a comma, and each byte takes 3 columns. Continued lines start
        // with two blanks, which is column 2.
        if (column >= kHexLineWidth) {
            out += "\\\n  ";
            column = 2;
        }
    }
}

// A text goes in quotes unless it holds control bytes: a line break would cut
// the line, and the others are unsafe in a file meant for people to read.
bool QuotableText(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

void AppendValue(std::string& out, const TRegValue& value)
{
    if (value.Name.empty()) {
        out += '@';
    } else {
        AppendQuoted(out, value.Name);
    }
    out += '=';
    if (value.Type == kRegSz && QuotableText(value.Data)) {
        AppendQuoted(out, value.Data);
    } else if (value.Type == kRegSz) {
        // The added zero is the one ValueData drops when it reads a text in hex form, so the text
        // comes back unchanged.
        AppendHexBytes(out, "hex(1):", value.Data + '\0');
    } else if (value.Type == kRegDword && value.Data.size() == 4) {
        std::uint32_t v = 0;
        // DwordData(0x12345678) holds the bytes 78 56 34 12; reading them back from the last one
        // gives dword:12345678.
        for (std::size_t i = 4; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(value.Data[i]);
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x", v);
        out += text;
    } else if (value.Type == kRegBinary) {
        AppendHexBytes(out, "hex:", value.Data);
    } else {
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "hex(%x):", value.Type);
        AppendHexBytes(out, prefix, value.Data);
    }
    out += '\n';
}

}  // namespace

std::string RegTypeName(std::uint32_t type)
{
    switch (type) {
    case kRegNone:
        return "REG_NONE";
    case kRegSz:
        return "REG_SZ";
    case kRegExpandSz:
        return "REG_EXPAND_SZ";
    case kRegBinary:
        return "REG_BINARY";
    case kRegDword:
        return "REG_DWORD";
    case 7:
        return "REG_MULTI_SZ";
    case 11:
        return "REG_QWORD";
    default:
        // Any other type is shown as "type " followed by its decimal number.
        return "type " + std::to_string(type);
    }
}

std::string DwordData(std::uint32_t value)
{
    std::string data(4, '\0');
    for (std::size_t i = 0; i < 4; ++i) data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return data;
}

std::string FoldName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded) {
        // Only ASCII letters fold; all other bytes, including those of UTF-8 text, stay as they
        // are.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return folded;
}

TRegKey::TRegKey(std::string path) : path_(std::move(path)) {}

const std::vector<TRegValue>& TRegKey::Values() const
{
    // Removed values stay in values_ until this point; the list is compacted before the caller
    // sees it.
    CloseGaps();
    return values_;
}

const TRegValue* TRegKey::Find(std::string_view name) const
{
    const auto it = index_.find(FoldName(name));
    // The index points into values_ as it stands, gaps included, so no compaction is needed first.
    return it == index_.end() ? nullptr : &values_[it->second];
}

void TRegKey::Set(const TRegValue& value)
{
    // A new value's place is values_.size(), which also counts removed slots, so it matches
    // values_ before any compaction.
    const auto [it, added] = index_.try_emplace(FoldName(value.Name), values_.size());
    if (added) {
        values_.push_back(value);
        removed_.push_back(false);
        return;
    }
    TRegValue& stored = values_[it->second];
    stored.Type = value.Type;
    stored.Data = value.Data;
}

bool TRegKey::Remove(std::string_view name)
{
    const auto it = index_.find(FoldName(name));
    if (it == index_.end()) return false;
    // The slot is only marked, not erased, so the indexes of the values after it stay valid.
    removed_[it->second] = true;
    ++gaps_;
    index_.erase(it);
    return true;
}

void TRegKey::Clear()
{
    values_.clear();
    removed_.clear();
    gaps_ = 0;
    index_.clear();
}

void TRegKey::CloseGaps() const
{
    if (gaps_ == 0) return;
    std::size_t kept = 0;
    for (std::size_t place = 0; place < values_.size(); ++place) {
        if (removed_[place]) continue;
        if (kept != place) {
            values_[kept] = std::move(values_[place]);
            // Each moved value's index entry follows it to its new place.
            index_[FoldName(values_[kept].Name)] = kept;
        }
        ++kept;
    }
    values_.resize(kept);
    removed_.assign(kept, false);
    gaps_ = 0;
}

TRegKey* TRegDocument::FindKey(std::string_view path)
{
    const auto it = index_.find(FoldName(path));
    return it == index_.end() ? nullptr : &keys_[it->second];
}

const TRegKey* TRegDocument::FindKey(std::string_view path) const
{
    const auto it = index_.find(FoldName(path));
    return it == index_.end() ? nullptr : &keys_[it->second];
}

bool TRegDocument::KeyExists(std::string_view path) const
{
    if (FindKey(path)) return true;
    // A path also counts when it is only a parent of stored keys: with Software\Velliqor\Engines
    // stored, "software" exists.
    const std::string prefix = FoldName(path) + '\\';
    for (const auto& entry : index_) {
        if (entry.first.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

TRegKey& TRegDocument::AddKey(std::string_view path)
{
    const auto [it, added] = index_.try_emplace(FoldName(path), keys_.size());
    // The path is stored as first given; a later AddKey in another letter case returns the same
    // key.
    if (added) keys_.emplace_back(std::string(path));
    return keys_[it->second];
}

std::string NormaliseKeyPath(std::string_view path)
{
    std::string out;
    while (!path.empty()) {
        const std::size_t slash = path.find('\\');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            if (!out.empty()) out += '\\';
            out.append(part);
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return out;
}

TRegParseResult ParseRegText(std::string_view text) { return TParser(text).Run(); }

std::string FormatRegText(const TRegDocument& document)
{
    // The header and a blank line come first, then for each key its line, its values and a blank
    // line.
    std::string out(kHeader);
    out += "\n\n";
    for (const TRegKey& key : document.Keys()) {
        out += '[';
        out += key.Path();
        out += "]\n";
        // Values() closes the gaps first, so removed values are not written.
        for (const TRegValue& value : key.Values()) AppendValue(out, value);
        out += '\n';
    }
    return out;
}

}  // namespace velliqor
