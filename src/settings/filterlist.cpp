/*
 * Stores the filter list as "<flags>,<text>" string values in the ".Default" subkey of the filters
 * key. Loading and saving step the accessor into that subkey, and TReturnToKey steps it back onto
 * the filters key, so callers can go on using the accessor where they left it.
 */
#include "filterlist.h"

#include "readorskip.h"
#include "registry.h"

namespace velliqor {

namespace {

constexpr char kDefaultSubkey[] = "\\.Default";

bool ParseFilterData(std::string_view data, std::string& text, std::int32_t& flags)
{
    while (!data.empty() && static_cast<unsigned char>(data.front()) <= 32) data.remove_prefix(1);
    // Blanks and control bytes are already skipped. The value grows in 64 bits, so the check below
    // refuses "2147483648" before it could wrap.
    std::size_t digits = 0;
    std::int64_t value = 0;
    while (digits < data.size() && data[digits] >= '0' && data[digits] <= '9') {
        value = value * 10 + (data[digits] - '0');
        if (value > INT32_MAX) return false;
        ++digits;
    }
    // "12,abc" gives flags 12 and text "abc", and "7" gives an empty text; ",abc" has no digits
    // and is refused.
    if (digits == 0) return false;
    flags = static_cast<std::int32_t>(value);
    // The byte after the digits separates; any byte does.
    text = digits < data.size() ? std::string(data.substr(digits + 1)) : std::string();
    return true;
}

// Puts the accessor back on the filters key however the work on the subkey
// ends.
class TReturnToKey {
public:
    // The leading backslash gives the same absolute form as kFiltersKey.
    TReturnToKey(TRegistry& registry, bool forWriting) : registry_(registry), path_(1, '\\'), forWriting_(forWriting)
    {
        path_ += registry.CurrentPath();
    }
    ~TReturnToKey()
    {
        // The key is reopened in the caller's mode, so a save leaves it writable and a load leaves
        // it read-only.
        if (forWriting_) {
            registry_.OpenKey(path_);
        } else {
            registry_.OpenKeyReadOnly(path_);
        }
    }
    TReturnToKey(const TReturnToKey&) = delete;
    TReturnToKey& operator=(const TReturnToKey&) = delete;

    const std::string& Path() const { return path_; }

private:
    TRegistry& registry_;
    std::string path_;
    bool forWriting_;
};

}  // namespace

void ReadFilterList(TRegistry& registry, TStoredFilters& list)
{
    const std::vector<std::string> names = registry.GetValueNames();
    list.clear();
    for (const std::string& name : names) {
        std::string data;
        if (!ReadOrSkip([&] { data = registry.ReadString(name); })) continue;
        std::string text;
        std::int32_t flags = 0;
        if (ParseFilterData(data, text, flags)) list.emplace_back(std::move(text), flags);
    }
}

void WriteFilterList(TRegistry& registry, const TStoredFilters& list)
{
    for (const std::string& name : registry.GetValueNames()) registry.DeleteValue(name);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Flags 3 with the text "a,b" are stored as "3,a,b"; the reader splits only at the byte
        // after the digits.
        registry.WriteString(std::to_string(i), std::to_string(list[i].second) + "," + list[i].first);
    }
}

void LoadFilters(TRegistry& registry, TStoredFilters& filters)
{
    // It is built before the subkey is opened, so its destructor returns to the filters key on
    // every way out, an exception included.
    const TReturnToKey back(registry, false);
    if (registry.OpenKeyReadOnly(back.Path() + kDefaultSubkey)) ReadFilterList(registry, filters);
}

void SaveFilters(TRegistry& registry, const TStoredFilters& filters)
{
    const TReturnToKey back(registry, true);
    if (registry.OpenKey(back.Path() + kDefaultSubkey)) WriteFilterList(registry, filters);
}

}  // namespace velliqor
