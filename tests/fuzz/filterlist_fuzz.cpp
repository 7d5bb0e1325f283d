// The stored filter list read from a settings file holding arbitrary values
// (any names, types and bytes), against a reference reading of the value
// rules; the list read is then written and read back unchanged.

#include "fuzzcheck.h"
#include "settings/filterlist.h"
#include "settings/registry.h"

#include <QString>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

using velliqor::TRegValue;

constexpr char kSubkey[] = "\\Software\\Velliqor\\Filters\\.Default";

// A settings folder of this process's own, in memory where there is one.
const std::string& StoreFile()
{
    static const std::string file = [] {
        std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        folder += "/velliqor-fuzz-XXXXXX";
        FUZZ_CHECK(::mkdtemp(folder.data()) != nullptr);
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        std::string name = velliqor::StoreFileName(velliqor::TRootKey::CurrentUser);
        FUZZ_CHECK(velliqor::PrepareStoreFolder(name));
        return name;
    }();
    return file;
}

// The flags are the leading decimal digits after blanks, within 32 bits; the
// text starts one byte after them.
bool ReferenceFilter(const TRegValue& value, velliqor::TStoredFilters& list)
{
    std::string data;
    if (value.Type == velliqor::kRegSz) {
        data = value.Data.substr(0, value.Data.find('\0'));
    } else if (value.Type == velliqor::kRegExpandSz) {
        // Stored as UTF-16LE, the way the system's own editor writes it.
        std::u16string units(value.Data.size() / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i) {
            units[i] = static_cast<char16_t>(static_cast<unsigned char>(value.Data[2 * i]) |
                                             static_cast<unsigned char>(value.Data[2 * i + 1]) << 8);
        }
        QString text = QString::fromStdU16String(units.substr(0, units.find(u'\0')));
        // A surrogate out of its pair reads as the replacement character.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ++i;
            } else if (text[i].isSurrogate()) {
                text[i] = QChar::ReplacementCharacter;
            }
        }
        data = text.toStdString();
    } else {
        return false;
    }
    std::size_t at = 0;
    while (at < data.size() && static_cast<unsigned char>(data[at]) <= 32) ++at;
    const std::size_t digits = at;
    while (at < data.size() && data[at] >= '0' && data[at] <= '9') ++at;
    const std::string number = data.substr(digits, at - digits);
    const std::size_t first = number.find_first_not_of('0');
    const std::string significant = first == std::string::npos ? "" : number.substr(first);
    if (number.empty() || significant.size() > 10 || (significant.size() == 10 && significant > "2147483647"))
        return false;
    list.emplace_back(at < data.size() ? data.substr(at + 1) : "", significant.empty() ? 0 : std::stoi(significant));
    return true;
}

velliqor::TStoredFilters ReadList(bool& opened)
{
    velliqor::TRegistry registry;
    velliqor::TStoredFilters list{{"left over", 9}};
    opened = registry.OpenKeyReadOnly(kSubkey);
    if (opened) velliqor::ReadFilterList(registry, list);
    return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& file = StoreFile();
    velliqor::fuzz::TInput input(data, size);

    velliqor::TRegDocument document;
    velliqor::TRegKey& key = document.AddKey(std::string("HKEY_CURRENT_USER") + kSubkey);
    while (!input.Empty()) {
        TRegValue value;
        const std::uint8_t type = input.Byte();
        value.Type = type < 8 ? type % 5 : type;
        value.Name = std::string(input.Bytes(input.Byte() % 8));
        value.Data = std::string(input.Bytes(input.Byte() % 40));
        if (value.Type == velliqor::kRegDword) value.Data.resize(4);
        // Names the file cannot hold are refused on writing; they never reach it.
        if (value.Name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) continue;
        key.Set(value);
    }
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << velliqor::FormatRegText(document);
        FUZZ_CHECK(out.good());
    }

    velliqor::TStoredFilters expected;
    for (const TRegValue& value : key.Values()) ReferenceFilter(value, expected);
    bool opened = false;
    const velliqor::TStoredFilters list = ReadList(opened);
    FUZZ_CHECK(opened);
    FUZZ_CHECK(list == expected);

    {
        velliqor::TRegistry registry;
        FUZZ_CHECK(registry.OpenKey(kSubkey));
        velliqor::WriteFilterList(registry, list);
        FUZZ_CHECK(registry.Release());
    }
    FUZZ_CHECK(ReadList(opened) == list);
    return 0;
}
