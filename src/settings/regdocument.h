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
    const std::vector<TRegValue>& Values() const { return values_; }

    const TRegValue* Find(std::string_view name) const;
    // Replaces the data and type of a value in its place (keeping the stored
    // spelling of its name) or appends a new one.
    void Set(const TRegValue& value);
    bool Remove(std::string_view name);
    void Clear();

    bool operator==(const TRegKey& other) const
    {
        return path_ == other.path_ && values_ == other.values_;
    }

private:
    std::string path_;
    std::vector<TRegValue> values_;
    std::unordered_map<std::string, std::size_t> index_;  // folded name -> place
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

struct TRegParseResult {
    bool Ok = false;
    TRegDocument Document;
    int ErrorLine = 0;  // 1-based, when not Ok
    std::string Error;
};

// Reads REGEDIT4 text. Any bytes are accepted as input; text that is not a
// registry file comes back as not Ok with the line and the reason, never as a
// partial document. Text that does parse comes back identical after
// FormatRegText and a second parse.
TRegParseResult ParseRegText(std::string_view text);

// The REGEDIT4 text of a document, LF line ends.
std::string FormatRegText(const TRegDocument& document);

}  // namespace velliqor
