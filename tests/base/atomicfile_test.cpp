/*
 * Tests how TAtomicFile names the temporary file it writes before Commit, and which permission
 * bits the committed target ends with. The fixture makes a fresh folder for each test with mkdtemp
 * and removes it afterwards. Its helpers list the folder's entries, read a whole file and read its
 * mode bits. Each test walks a table of cases and deletes the target after each one, so every case
 * starts on an empty folder.
 */
#include "base/atomicfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace velliqor {
namespace {

class AtomicFile : public ::testing::Test {
protected:
    AtomicFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "atomicfile-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so the writable buffer is passed rather
        // than c_str().
        folder_ = ::mkdtemp(pattern.data());
    }
    ~AtomicFile() override { std::filesystem::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        // Sorting makes the comparisons independent of the order in which the directory lists its
        // entries.
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    static mode_t ModeOf(const std::string& path)
    {
        struct stat status;
        // The 07777 mask drops the file-type bits and keeps the permission, setuid, setgid and
        // sticky bits. A failed stat gives 0, which matches no expected mode.
        return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
    }

private:
    std::string folder_;
};

struct TNameCase {
    const char* Name;
    std::string Prefix;
    std::string Begins;
};

TEST_F(AtomicFile, TheTemporaryFileIsNamedByTheOptionsUntilTheCommit)
{
    const TNameCase cases[] = {
        {"hidden, by default", "", ".phrases.res."},
        {"a prefix of the caller's", "phrases.res.tmp-", "phrases.res.tmp-"},
    };
    for (const TNameCase& c : cases) {
        const std::string target = PathOf("phrases.res");
        {
            // The inner block destroys the file before the folder is listed after the commit.
            TAtomicFile file(target, {.TemporaryPrefix = c.Prefix});
            file.Write("abc", 3);
            const std::vector<std::string> entries = Entries();
            // Before Commit only the temporary exists; the target has not appeared yet.
            ASSERT_EQ(entries.size(), 1u) << c.Name;
            EXPECT_TRUE(entries[0].starts_with(c.Begins) && entries[0].ends_with(".tmp"))
                << c.Name << ": " << entries[0];
            file.Commit();
        }
        EXPECT_EQ(Entries(), std::vector<std::string>{"phrases.res"}) << c.Name;
        EXPECT_EQ(Read(target), "abc") << c.Name;
        std::filesystem::remove(target);
    }
}

struct TModeCase {
    const char* Name;
    std::optional<mode_t> OldMode;  // none: no file there yet
    std::optional<mode_t> NewFileMode;
    mode_t Umask;
    mode_t Expected;
};

TEST_F(AtomicFile, ANewFileHasTheModeAskedForAndAReplacedOneKeepsItsOwn)
{
    const TModeCase cases[] = {
        {"new, the umask's", std::nullopt, std::nullopt, 022, 0644},
        {"new, asked for", std::nullopt, 0600, 022, 0600},
        {"new, asked for whole under a umask that takes the owner's bits", std::nullopt, 0640, 0277, 0640},
        {"replaced", 0604, std::nullopt, 022, 0604},
        {"replaced, whatever is asked for new", 0664, 0600, 022, 0664},
    };
    for (const TModeCase& c : cases) {
        const std::string target = PathOf("user.reg");
        if (c.OldMode) {
            // The temporary stream writes and closes within this statement, and chmod then sets
            // the old mode exactly, with no umask in the way.
            std::ofstream(target) << "old";
            ::chmod(target.c_str(), *c.OldMode);
        }
        // umask returns the previous mask, which is restored right after the commit so later cases
        // and tests keep the process's own mask.
        const mode_t umaskBefore = ::umask(c.Umask);
        {
            TAtomicFile file(target, {.NewFileMode = c.NewFileMode});
            file.Write("new", 3);
            file.Commit();
        }
        ::umask(umaskBefore);
        EXPECT_EQ(ModeOf(target), c.Expected) << c.Name;
        EXPECT_EQ(Read(target), "new") << c.Name;
        std::filesystem::remove(target);
    }
}

}  // namespace
}  // namespace velliqor
