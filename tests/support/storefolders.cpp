/*
 * Gives each test its own settings folders: a fresh temporary root with XDG_CONFIG_HOME and
 * XDG_CONFIG_DIRS pointed into it, restored or unset again when the object is destroyed. Helpers
 * write the user and machine files before the code under test reads them, read back what it
 * stored, parse the user file with ParseRegText, and turn a key's values into text lines that are
 * easy to compare.
 */
#include "storefolders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velliqor::test {

namespace fs = std::filesystem;

TStoreFolders::TStoreFolders()
{
    // mkdtemp replaces the trailing X characters in place, so pattern becomes the path of the
    // folder it created.
    std::string pattern = (fs::temp_directory_path() / "velliqor-settings-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    // Both the old value and whether it existed are kept, so that the destructor can leave a
    // variable unset that was unset, rather than set it to empty.
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) {
        hadHome_ = true;
        oldHome_ = v;
    }
    if (const char* v = std::getenv("XDG_CONFIG_DIRS")) {
        hadDirs_ = true;
        oldDirs_ = v;
    }
    ::setenv("XDG_CONFIG_HOME", (root_ + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root_ + "/etc:" + root_ + "/etc-second").c_str(), 1);
}

TStoreFolders::~TStoreFolders()
{
    if (hadHome_) {
        ::setenv("XDG_CONFIG_HOME", oldHome_.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    if (hadDirs_) {
        ::setenv("XDG_CONFIG_DIRS", oldDirs_.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_DIRS");
    }
    std::error_code ignored;
    // Owner permissions are added back first, so that remove_all can enter and delete folders
    // whose permissions a test has narrowed; errors from both calls are ignored.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

void TStoreFolders::WriteUser(const std::string& text) const
{
    fs::create_directories(UserFolder());
    WriteFileBytes(UserFile(), text);
}

void TStoreFolders::WriteMachine(const std::string& text) const
{
    // The parent of the machine file itself is created, whatever folder MachineFile names.
    fs::create_directories(fs::path(MachineFile()).parent_path());
    WriteFileBytes(MachineFile(), text);
}

std::string TStoreFolders::ReadUser() const { return ReadFileBytes(UserFile()); }

TRegDocument TStoreFolders::UserDocument() const
{
    TRegParseResult parsed = ParseRegText(ReadUser());
    // EXPECT rather than ASSERT, so a parse problem is recorded and the document is still
    // returned.
    EXPECT_TRUE(parsed.Ok) << "line " << parsed.ErrorLine << ": " << parsed.Error;
    // The message, and so Skipped[0], is evaluated only when the expectation fails, which means
    // Skipped is not empty.
    EXPECT_TRUE(parsed.Skipped.empty()) << "line " << parsed.Skipped[0].Line << ": " << parsed.Skipped[0].Reason;
    return std::move(parsed.Document);
}

std::vector<std::string> TStoreFolders::UserFolderEntries() const
{
    std::vector<std::string> names;
    std::error_code ignored;
    // With the error_code form, a missing user folder gives an empty list instead of throwing.
    for (const auto& entry : fs::directory_iterator(UserFolder(), ignored)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

std::string ReadFileBytes(const std::string& path)
{
    // A missing or unreadable file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string RegText(const std::vector<std::string>& lines)
{
    // The header line and a blank line come first, then each line with its own newline: {"[K]"}
    // gives "REGEDIT4\n\n[K]\n".
    std::string text = "REGEDIT4\n\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<std::string> ValueLines(const TRegDocument& document, const std::string& keyPath)
{
    std::vector<std::string> lines;
    const TRegKey* key = document.FindKey(keyPath);
    if (!key) return lines;
    for (const TRegValue& value : key->Values()) {
        std::string data = value.Data;
        // The four bytes of a DWORD are read little-endian, from data[3] down to data[0]: bytes 01
        // 00 00 00 give 1, and FF FF FF FF give -1 after the signed cast. Values of other types or
        // sizes keep their raw data.
        if (value.Type == kRegDword && data.size() == 4) {
            std::uint32_t v = 0;
            for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[i]);
            data = std::to_string(static_cast<std::int32_t>(v));
        }
        // One line per value, as Name=TypeName:data, in the key's own value order.
        lines.push_back(value.Name + "=" + RegTypeName(value.Type) + ":" + data);
    }
    return lines;
}

}  // namespace velliqor::test
