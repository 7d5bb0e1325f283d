#pragma once
// One engine row as a line of text, NAME;HOST;KEYS;POSKEY;MEANING;SIZE with
// ";on" or ";off" after it when wanted (on when left out) and then the
// fallback charset when wanted (Windows-1252 when left out), and the rules
// every row keeps: the settings store rows in this form, velliqor-report
// takes and prints it, and the window's dialog checks its rows by the same
// rules.
//
// The row of a site's own search has a ninth field, its kind "site", after
// both of those, the charset maybe empty:
//   Shop;shop.example/search;q=;page=;page1;20;on;;site
// The kind stands nowhere else, so it is never taken for a charset; a text
// without it is an engine row, and an engine row's text is written without
// it, as it always was ("engine" there is read too).

#include "searchengines.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velliqor {

// A row text or a table that breaks the rules; the message says which rule,
// in words for the user.
class EEngineRow : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

inline constexpr std::int32_t kMinPageSize = 1;
inline constexpr std::int32_t kMaxPageSize = 1000;

// "offset", "index1", "page0", "page1".
std::string_view MeaningName(TPositionMeaning meaning);
// The meaning of one of those names, in any letter case.
std::optional<TPositionMeaning> MeaningNamed(std::string_view name);

// "engine", "site".
std::string_view KindName(TRowKind kind);
// The kind of one of those names, in any letter case.
std::optional<TRowKind> KindNamed(std::string_view name);

// Whether `name` is made like a charset's name (letters, digits and -_.:+,
// at most 40); empty is the default.
bool IsCharsetName(std::string_view name);
// The charset as a row keeps it: blanks around it dropped, and empty for
// Windows-1252 (in any letter case), which a row without one shows already.
std::string RowCharset(std::string_view name);

// Whether two row names are one, letter case aside (ASCII).
bool SameEngineName(std::string_view a, std::string_view b);

// What is wrong with a row's name, empty when nothing: it is empty, holds a
// control byte or ';', or begins or ends with a blank.
std::string EngineNameFault(std::string_view name);
// What is wrong with a row's host text, empty when nothing: it is empty, or
// holds a blank, a control byte or ';'.
std::string HostTextFault(std::string_view host);
// What is wrong with a row, empty when nothing: a name that EngineNameFault
// refuses; a host text that HostTextFault refuses; no phrase key, or a key
// that is empty, does not end in '=' or holds a blank, a control byte, ','
// or ';' (the position key likewise, though it may be empty, and it may
// begin with '/' in place of ending in '=', a text of the path that then
// holds no '?'); a page size
// outside 1 to 1000; a charset that is no charset name. The separators are
// refused so that every row can be written as text. Whether the display
// knows the charset is for the display to say.
std::string EngineRowFault(const TSearchEngine& row);
// The first fault of a table: a row's fault, prefixed by its name, or a
// name that two rows share; empty when there is none.
std::string EngineTableFault(std::span<const TSearchEngine> rows);

// The keys of a comma-separated list, each without the blanks around it, as
// the KEYS field of a row text is read: an empty piece stays, as an empty
// key, for EngineRowFault to refuse ("q=," or an empty list).
std::vector<std::string> ParseKeyList(std::string_view text);
// The keys joined by ", ", as a person types them.
std::string FormatKeyList(std::span<const std::string> keys);

// Reads a row text. Blanks around each field and each key are dropped; a
// row that breaks a rule throws EEngineRow.
TSearchEngine ParseEngineRow(std::string_view text);
// The row as ParseEngineRow reads it back, ";on" or ";off" included.
std::string FormatEngineRow(const TSearchEngine& row);

// The built-in rows that a comma-separated list names, in any letter case,
// all on and in the list's order; "all" gives every built-in row on, in
// table order, and "none" no row. EEngineRow for a name that is no built-in
// row, an empty name, or a name given twice.
std::vector<TSearchEngine> PresetsNamed(std::string_view list);

}  // namespace velliqor
