/*
 * Converts engine rows between their ';'-separated text and TSearchEngine, and checks rows against
 * the rules that text needs. ParseEngineRow splits the text, fills each field, reads the optional
 * on/off, charset and kind fields, then throws whatever EngineRowFault reports. FormatEngineRow
 * writes the fields back in the order they are read. The fault functions return a message for the
 * user, or empty when a value passes, and EngineTableFault adds the row's name and the
 * duplicate-name check.
 */
#include "enginerow.h"

#include <algorithm>
#include <array>
#include <utility>

namespace velliqor {

namespace {

// Both directions search these tables linearly, and name lookups go through SameEngineName, so
// "Page1" finds page1.
constexpr std::array<std::pair<TPositionMeaning, std::string_view>, 4> kMeaningNames = {{
    {TPositionMeaning::Offset, "offset"},
    {TPositionMeaning::Index1, "index1"},
    {TPositionMeaning::Page0, "page0"},
    {TPositionMeaning::Page1, "page1"},
}};

constexpr std::array<std::pair<TRowKind, std::string_view>, 2> kKindNames = {{
    {TRowKind::Engine, "engine"},
    {TRowKind::Site, "site"},
}};

// Six fields are required, and up to three more may follow: on or off, a charset and a kind.
constexpr std::size_t kFieldCount = 6;
constexpr std::size_t kMaxCharsetLength = 40;

// Only ASCII letters fold, so bytes above 0x7F must match exactly in SameEngineName.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The unsigned cast keeps bytes from 0x80 up, such as UTF-8, from counting as control characters.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The pieces between separators, each trimmed; one empty piece for an empty
// text.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    // A trailing separator leaves an empty last piece: "a; b;" gives "a", "b" and "".
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t end = text.find(separator);
        pieces.push_back(Trimmed(text.substr(0, end)));
        if (end == std::string_view::npos) return pieces;
        text.remove_prefix(end + 1);
    }
}

std::string Quoted(std::string_view text)
{
    std::string quoted(1, '\'');
    quoted.append(text).push_back('\'');
    return quoted;
}

// A key's fault, or empty; `what` names it ("phrase key", "position key").
// A position key may also be a text of the path, which begins with '/' and
// ends before the query.
std::string KeyFault(std::string_view key, std::string_view what, bool pathText = false)
{
    // The checks run in order (empty, forbidden bytes, then form), so "p" fails only for lacking
    // '=', while "/page/" passes as a path key and "/page/?x" fails.
    const std::string named = std::string(what) + " " + Quoted(key);
    if (key.empty()) return std::string(what) + " is empty";
    if (std::any_of(key.begin(), key.end(), [](char c) { return IsBlank(c) || IsControl(c) || c == ',' || c == ';'; }))
        return named + " holds a blank, a control character, ',' or ';'";
    // Without pathText, a key beginning with '/' still has to end in '='.
    if (pathText && key.front() == '/') {
        if (key.find('?') != std::string_view::npos) return named + " begins with '/' but holds '?'";
    } else if (key.back() != '=') {
        return named + " does not end in '='";
    }
    return {};
}

std::int32_t PageSizeOf(std::string_view text)
{
    // At most four digits keep size below 10000, so it cannot overflow before the range check:
    // "0020" reads as 20, while "+5", "" and "0" throw.
    std::int32_t size = 0;
    const bool digits = !text.empty() && text.size() <= 4 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
        for (const char c : text) size = size * 10 + (c - '0');
    }
    if (!digits || size < kMinPageSize || size > kMaxPageSize)
        throw EEngineRow("the page size " + Quoted(text) + " is not a number from 1 to 1000");
    return size;
}

}  // namespace

std::string_view MeaningName(TPositionMeaning meaning)
{
    for (const auto& [value, name] : kMeaningNames) {
        if (value == meaning) return name;
    }
    // Only a value missing from kMeaningNames reaches this fallback.
    return "offset";
}

std::optional<TPositionMeaning> MeaningNamed(std::string_view name)
{
    for (const auto& [value, known] : kMeaningNames) {
        if (SameEngineName(name, known)) return value;
    }
    return std::nullopt;
}

std::string_view KindName(TRowKind kind)
{
    for (const auto& [value, name] : kKindNames) {
        if (value == kind) return name;
    }
    return "engine";
}

std::optional<TRowKind> KindNamed(std::string_view name)
{
    for (const auto& [value, known] : kKindNames) {
        if (SameEngineName(name, known)) return value;
    }
    return std::nullopt;
}

bool SameEngineName(std::string_view a, std::string_view b)
{
    // The four-iterator form of std::equal makes texts of different lengths unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string EngineNameFault(std::string_view name)
{
    if (name.empty()) return "the name is empty";
    if (std::any_of(name.begin(), name.end(), [](char c) { return IsControl(c) || c == ';'; }))
        return "the name " + Quoted(name) + " holds a control character or ';'";
    // Trimmed drops only spaces and tabs, so a size change means one of them sits at an end.
    if (Trimmed(name).size() != name.size()) return "the name " + Quoted(name) + " begins or ends with a blank";
    return {};
}

std::string HostTextFault(std::string_view host)
{
    if (host.empty()) return "the host text is empty";
    if (std::any_of(host.begin(), host.end(), [](char c) { return IsBlank(c) || IsControl(c) || c == ';'; }))
        return "the host text " + Quoted(host) + " holds a blank, a control character or ';'";
    return {};
}

std::string EngineRowFault(const TSearchEngine& row)
{
    // Only the first fault found is reported, in this order.
    if (std::string fault = EngineNameFault(row.Name); !fault.empty()) return fault;
    if (std::string fault = HostTextFault(row.Host); !fault.empty()) return fault;
    if (row.PhraseKeys.empty()) return "there is no phrase key";
    for (const std::string& key : row.PhraseKeys) {
        if (std::string fault = KeyFault(key, "a phrase key"); !fault.empty()) return fault;
    }
    // An empty position key is allowed, and PageSize is checked whether or not one is given.
    if (!row.PositionKey.empty()) {
        if (std::string fault = KeyFault(row.PositionKey, "the position key", true); !fault.empty()) return fault;
    }
    if (row.PageSize < kMinPageSize || row.PageSize > kMaxPageSize)
        return "the page size " + std::to_string(row.PageSize) + " is not a number from 1 to 1000";
    // An empty charset passes, since all_of holds on an empty range.
    if (!IsCharsetName(row.Charset)) return "the charset " + Quoted(row.Charset) + " is not a charset name";
    return {};
}

std::string EngineTableFault(std::span<const TSearchEngine> rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (std::string fault = EngineRowFault(rows[i]); !fault.empty())
            return "engine " + Quoted(rows[i].Name) + ": " + fault;
        // Each row is compared only with the rows before it, so the report names the first row
        // whose name repeats an earlier one.
        for (std::size_t j = 0; j < i; ++j) {
            if (!SameEngineName(rows[i].Name, rows[j].Name)) continue;
            // The two spellings only when they differ.
            if (rows[i].Name == rows[j].Name) return "two engines are named " + Quoted(rows[i].Name);
            return "two engines are named " + Quoted(rows[j].Name) + " and " + Quoted(rows[i].Name);
        }
    }
    return {};
}

bool IsCharsetName(std::string_view name)
{
    return name.size() <= kMaxCharsetLength && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view("-_.:+").find(c) != std::string_view::npos;
           });
}

std::string RowCharset(std::string_view name)
{
    name = Trimmed(name);
    // Windows-1252 folds to empty, so a row with it formats like one with no charset, while "
    // UTF-8 " keeps "UTF-8".
    return SameEngineName(name, "windows-1252") ? std::string() : std::string(name);
}

std::vector<std::string> ParseKeyList(std::string_view text)
{
    std::vector<std::string> keys;
    // Empty pieces are kept, so "" gives one empty key and "q=," gives "q=" and "".
    for (const std::string_view key : Split(text, ',')) keys.emplace_back(key);
    return keys;
}

std::string FormatKeyList(std::span<const std::string> keys)
{
    std::string text;
    // The ", " joiner reads back the same through ParseKeyList, because Split trims each piece.
    for (std::size_t k = 0; k < keys.size(); ++k) text.append(k == 0 ? "" : ", ").append(keys[k]);
    return text;
}

TSearchEngine ParseEngineRow(std::string_view text)
{
    const std::vector<std::string_view> fields = Split(text, ';');
    // Six to nine fields are accepted, and anything else throws before any field is read.
    if (fields.size() < kFieldCount || fields.size() > kFieldCount + 3)
        throw EEngineRow(
            "it has " + std::to_string(fields.size()) +
            " fields, not NAME;HOST;KEYS;POSKEY;MEANING;SIZE with on or off and a charset after them if wanted");
    TSearchEngine row;
    row.Name = fields[0];
    row.Host = fields[1];
    row.PhraseKeys = ParseKeyList(fields[2]);
    row.PositionKey = fields[3];
    const std::optional<TPositionMeaning> meaning = MeaningNamed(fields[4]);
    if (!meaning) throw EEngineRow("the meaning " + Quoted(fields[4]) + " is not offset, index1, page0 or page1");
    row.PositionMeaning = *meaning;
    row.PageSize = PageSizeOf(fields[5]);
    // After SIZE: on or off, then a charset; either may be left out, but
    // both stand before a kind.
    std::size_t next = kFieldCount;
    const auto onOrOff = [&](std::string_view field) {
        return SameEngineName(field, "on") || SameEngineName(field, "off");
    };
    // The seventh field counts as on or off when it reads as one, or when eight or more fields
    // exist. So "...;20;utf-8" takes utf-8 as the charset and leaves On unchanged, while
    // "...;20;utf-8;site" throws because utf-8 must then be on or off.
    if (next < fields.size() && (onOrOff(fields[next]) || fields.size() >= kFieldCount + 2)) {
        if (!onOrOff(fields[next])) throw EEngineRow("the field " + Quoted(fields[next]) + " is not on or off");
        row.On = SameEngineName(fields[next], "on");
        ++next;
    }
    // Split has already trimmed the field, so RowCharset here only folds Windows-1252 to empty.
    if (next < fields.size()) row.Charset = RowCharset(fields[next++]);
    // A kind is read only from the field after the charset, which is the ninth when on or off is
    // present.
    if (next < fields.size()) {
        const std::optional<TRowKind> kind = KindNamed(fields[next]);
        if (!kind) throw EEngineRow("the kind " + Quoted(fields[next]) + " is not engine or site");
        row.Kind = *kind;
    }
    // The fields come trimmed from Split, so EngineNameFault's blank check cannot fail on a parsed
    // row.
    if (std::string fault = EngineRowFault(row); !fault.empty()) throw EEngineRow(fault);
    return row;
}

std::string FormatEngineRow(const TSearchEngine& row)
{
    std::string text = row.Name + ";" + row.Host + ";";
    for (std::size_t k = 0; k < row.PhraseKeys.size(); ++k) text.append(k == 0 ? "" : ",").append(row.PhraseKeys[k]);
    text.append(";").append(row.PositionKey).append(";").append(MeaningName(row.PositionMeaning));
    // On or off is always written, so the output has at least seven fields and reads back with the
    // same On.
    text.append(";").append(std::to_string(row.PageSize)).append(row.On ? ";on" : ";off");
    // The charset field is written, even empty, whenever a kind follows, so the kind stays ninth:
    // "...;on;;site".
    if (!row.Charset.empty() || row.Kind != TRowKind::Engine) text.append(";").append(row.Charset);
    if (row.Kind != TRowKind::Engine) text.append(";").append(KindName(row.Kind));
    return text;
}

std::vector<TSearchEngine> PresetsNamed(std::string_view list)
{
    const std::vector<TSearchEngine>& presets = SearchEngineTable();
    // Only the whole trimmed list is matched against "all" and "none", and the names are split
    // from the untrimmed list.
    const std::string_view whole = Trimmed(list);
    std::vector<TSearchEngine> rows;
    if (SameEngineName(whole, "all")) {
        rows = presets;
    } else if (!SameEngineName(whole, "none")) {
        for (const std::string_view name : Split(list, ',')) {
            // An empty list, "a,,b" and a trailing comma all reach this throw, because Split
            // yields an empty piece.
            if (name.empty()) throw EEngineRow("an engine name in " + Quoted(list) + " is empty");
            const auto preset = std::find_if(presets.begin(), presets.end(),
                                             [&](const TSearchEngine& row) { return SameEngineName(row.Name, name); });
            if (preset == presets.end()) throw EEngineRow("no built-in engine is named " + Quoted(name));
            // Names are matched case-insensitively against the rows already picked, so "Bing,bing"
            // counts as a duplicate.
            if (std::any_of(rows.begin(), rows.end(),
                            [&](const TSearchEngine& row) { return SameEngineName(row.Name, name); }))
                throw EEngineRow("the engine " + Quoted(name) + " is named twice");
            rows.push_back(*preset);
        }
    }
    // Every returned row is switched on, copies made by "all" included.
    for (TSearchEngine& row : rows) row.On = true;
    return rows;
}

}  // namespace velliqor
