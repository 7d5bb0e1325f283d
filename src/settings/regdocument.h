#pragma once
// One registry root in memory and its REGEDIT4 text form: keys in file order,
// each with its values in the order in which they were first written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velliqor {

// Value types as the registry numbers them; a file may hold any other number
// too, which is kept as it is.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

// "REG_SZ" and so on; "type N" for numbers without a name.
std::string RegTypeName(std::uint32_t type);

struct TRegValue {
    std::string Name;  // empty: the key's default value
    std::uint32_t Type = kRegSz;
    // REG_SZ: the text without a terminating zero; REG_DWORD: four bytes,
    // little-endian; any other type: the bytes as stored.
    std::string Data;

    bool operator==(const TRegValue&) const = default;
};

// The four bytes of a REG_DWORD.
std::string DwordData(std::uint32_t value);

// ASCII letters folded to lower case, every other byte kept: how the registry
// compares key and value names.
std::string FoldName(std::string_view name);

class TRegKey {
public:
    explicit TRegKey(std::string path);

    // The full path with the root's name, components joined by one backslash.
    const std::string& Path() const { return path_; }
    const std::vector<TRegValue>& Values() const;
    bool Empty() const { return index_.empty(); }

    const TRegValue* Find(std::string_view name) const;
    // Replaces the data and type of a value in its place (keeping the stored
    // spelling of its name) or appends a new one.
    void Set(const TRegValue& value);
    bool Remove(std::string_view name);
    void Clear();

    bool operator==(const TRegKey& other) const { return path_ == other.path_ && Values() == other.Values(); }

private:
    // A removed value leaves a gap that the next look at the whole list
    // closes, so that emptying a key of n values one by one costs O(n), not
    // O(n^2). Only that look changes the members below while the key is const.
    void CloseGaps() const;

    std::string path_;
    mutable std::vector<TRegValue> values_;
    mutable std::vector<bool> removed_;  // parallel to values_: the gaps
    mutable std::size_t gaps_ = 0;
    mutable std::unordered_map<std::string, std::size_t> index_;  // folded name -> place
};

class TRegDocument {
public:
    const std::vector<TRegKey>& Keys() const { return keys_; }

    // `path` as NormaliseKeyPath gives it; compared without regard to ASCII case.
    TRegKey* FindKey(std::string_view path);
    const TRegKey* FindKey(std::string_view path) const;
    // True when the key is listed or a listed key lies below it: a parent
    // exists in the registry even where the file has no line for it.
    bool KeyExists(std::string_view path) const;
    // The listed key, appended first when missing.
    TRegKey& AddKey(std::string_view path);

    bool operator==(const TRegDocument& other) const { return keys_ == other.keys_; }

private:
    std::vector<TRegKey> keys_;
    std::unordered_map<std::string, std::size_t> index_;  // folded path -> place
};

// Components joined by single backslashes, empty components (leading,
// trailing or doubled backslashes) dropped; empty when none remain.
std::string NormaliseKeyPath(std::string_view path);

// A line of a registry file that cannot be read, left out of the document.
// Hex data continued over several lines is one, named by its first line.
struct TRegSkippedLine {
    int Line = 0;  // 1-based
    std::string Reason;

    bool operator==(const TRegSkippedLine&) const = default;
};

struct TRegParseResult {
    // False when the text is no registry file at all: it does not start with
    // the REGEDIT4 line. The document is then empty.
    bool Ok = false;
    TRegDocument Document;
    int ErrorLine = 0;  // 1-based, when not Ok
    std::string Error;
    // The lines of a registry file that were skipped, in file order; the
    // document holds nothing of them, and a value line after a skipped key
    // line is skipped too.
    std::vector<TRegSkippedLine> Skipped;
};

// Reads REGEDIT4 text. Any bytes are accepted as input. A document that is
// formatted with FormatRegText and parsed again comes back identical, with no
// line skipped.
TRegParseResult ParseRegText(std::string_view text);

// The REGEDIT4 text of a document, LF line ends.
std::string FormatRegText(const TRegDocument& document);

}  // namespace velliqor
