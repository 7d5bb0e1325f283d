// The registry accessor over the two root files: its operations, the commit
// and what it does with files it cannot use.

#include "settings/registry.h"
#include "support/storefolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace velliqor {
namespace {

using namespace test;

const std::string kUserKey = "HKEY_CURRENT_USER\\Software\\Velliqor";

class RegistryTest : public testing::Test {
protected:
    TStoreFolders folders;
};

// Writes one value of each kind through a first accessor, checks the raw text of the committed
// file, then reads every value back through a second accessor that only reads.
TEST_F(RegistryTest, ValuesOfEveryTypeSurviveTheFile)
{
    {
        // Scoped so this writer is gone before the file is inspected and reopened below.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Velliqor"));
        // INT_MIN is expected as dword:80000000 and -1 as ffffffff, so the int's 32 bits are
        // written as unsigned hex; the reads further down show that the sign comes back.
        registry.WriteInteger("Min", INT_MIN);
        registry.WriteInteger("Max", INT_MAX);
        registry.WriteInteger("Minus", -1);
        // The expected lines below show booleans stored as dword 1 and 0, with no type of their
        // own.
        registry.WriteBool("Yes", true);
        registry.WriteBool("No", false);
        // Quotes, backslashes, non-ASCII bytes, tab, CR, LF and a control byte all have to survive
        // the file's one-line-per-value text, so that the read below returns the same bytes.
        registry.WriteString("Text", "a \"quoted\" C:\\path \xC3\xA4\t\r\n\x01 end");
        registry.WriteString("Empty", "");
        // The empty name is the key's default value; the expected lines show it written as @=
        // rather than as a quoted name.
        registry.WriteString("", "the default");
        EXPECT_TRUE(registry.Release());
    }
    const std::string file = folders.ReadUser();
    // Each expected line ends in a newline, so a longer value such as dword:000000011 cannot match
    // only its first part.
    for (const char* line : {"\"Min\"=dword:80000000\n", "\"Max\"=dword:7fffffff\n", "\"Minus\"=dword:ffffffff\n",
                             "\"Yes\"=dword:00000001\n", "\"No\"=dword:00000000\n", "@=\"the default\"\n"}) {
        EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
    }
    TRegistry registry;
    // Opening for reading is enough here and, like OpenKey, accepts the path with its leading
    // backslash.
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Velliqor"));
    EXPECT_EQ(registry.ReadInteger("Min"), INT_MIN);
    EXPECT_EQ(registry.ReadInteger("Max"), INT_MAX);
    EXPECT_EQ(registry.ReadInteger("Minus"), -1);
    EXPECT_TRUE(registry.ReadBool("Yes"));
    EXPECT_FALSE(registry.ReadBool("No"));
    EXPECT_EQ(registry.ReadString("Text"), "a \"quoted\" C:\\path \xC3\xA4\t\r\n\x01 end");
    EXPECT_EQ(registry.ReadString("Empty"), "");
    // An empty string value still exists, while a missing name also reads as "" (next test);
    // ValueExists is what tells them apart.
    EXPECT_TRUE(registry.ValueExists("Empty"));
    EXPECT_EQ(registry.ReadString(""), "the default");
}

// Builds the store by hand with values of seven types and checks which reads convert them and
// which refuse.
TEST_F(RegistryTest, ReadsFollowTheValueTypes)
{
    // The first line of RegText's list is the key header; the other lines are values that an
    // editor could have written, including the hex(...) forms that the accessor never writes
    // itself.
    folders.WriteUser(RegText({
        "[" + kUserKey + "]",
        "\"Number\"=dword:00000007",
        "\"Bool\"=dword:fffffffe",
        "\"Text\"=\"12\"",
        "\"Expand\"=hex(2):41,00,e4,00,3d,d8,00,de,00,d8,42,00,00,00,5a,00",
        "\"Zero\"=hex(1):61,62,00,63,64,00",
        "\"Blob\"=hex:01,00,00,00",
        "\"Word\"=hex(4):01,00",
    }));
    TRegistry registry;
    // A path without the leading backslash opens the same key.
    ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\Velliqor"));
    EXPECT_TRUE(registry.ReadBool("Bool")) << "any value other than 0 is true";
    // REG_EXPAND_SZ is UTF-16: a surrogate pair is one character, a lone
    // surrogate becomes U+FFFD, and the text ends at the zero unit.
    EXPECT_EQ(registry.ReadString("Expand"), "A\xC3\xA4\xF0\x9F\x98\x80\xEF\xBF\xBD"
                                             "B");
    // The REG_SZ data is cut at its first zero, so what follows the zero is not returned.
    EXPECT_EQ(registry.ReadString("Zero"), "ab");
    // A missing name reads as "" from ReadString without raising, whereas ReadInteger and ReadBool
    // on a missing name appear in the refused table below.
    EXPECT_EQ(registry.ReadString("Missing"), "");
    EXPECT_FALSE(registry.ValueExists("Missing"));

    // Each row is a read that must raise ERegistryError: a type the read cannot convert, or a
    // missing name for the integer and bool reads.
    const struct {
        const char* read;
        std::string name;
    } refused[] = {
        {"integer", "Text"}, {"integer", "Expand"}, {"integer", "Blob"},  {"integer", "Word"}, {"integer", "Missing"},
        {"bool", "Text"},    {"bool", "Missing"},   {"string", "Number"}, {"string", "Blob"},
    };
    // Each row makes exactly one read; if that read returns, ADD_FAILURE records that nothing was
    // raised.
    for (const auto& c : refused) {
        try {
            const std::string read = c.read;
            if (read == "integer") registry.ReadInteger(c.name);
            if (read == "bool") registry.ReadBool(c.name);
            if (read == "string") registry.ReadString(c.name);
            ADD_FAILURE() << c.read << " of " << c.name << " did not raise";
        } catch (const ERegistryError& e) {
            // The error carries the value name as a field, and its message quotes the name and
            // names the key path, so a log line points at the bad entry.
            EXPECT_EQ(e.ValueName, c.name);
            EXPECT_NE(std::string(e.what()).find("\"" + c.name + "\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Software\\Velliqor"), std::string::npos) << e.what();
        }
    }
}

// Key paths match without regard to case, and a failed open leaves the current key as it was.
TEST_F(RegistryTest, KeysOpenAsTheRegistryOpensThem)
{
    folders.WriteUser(RegText({"[" + kUserKey + "\\Filters\\.Default]", "\"0\"=\"3,abc\""}));
    TRegistry registry;
    // Before the first open no key is current, and the path reads as empty.
    EXPECT_EQ(registry.CurrentPath(), "");
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\SOFTWARE\\velliqor\\filters\\.DEFAULT"));
    // CurrentPath keeps the caller's spelling, minus the leading backslash, and not the spelling
    // found in the file.
    EXPECT_EQ(registry.CurrentPath(), "SOFTWARE\\velliqor\\filters\\.DEFAULT");
    EXPECT_EQ(registry.ReadString("0"), "3,abc");
    // A missing key changes nothing: the open key stays.
    EXPECT_FALSE(registry.OpenKeyReadOnly("\\Software\\Velliqor\\FindText"));
    EXPECT_EQ(registry.CurrentPath(), "SOFTWARE\\velliqor\\filters\\.DEFAULT");
    EXPECT_EQ(registry.ReadString("0"), "3,abc");
    // Parents exist even without a line of their own.
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Velliqor\\Filters"));
    // Filters has no header line, only a descendant, so it opens but holds no values.
    EXPECT_TRUE(registry.GetValueNames().empty());
    // A prefix of a key's name is not a key: names are matched whole, segment by segment.
    EXPECT_FALSE(registry.OpenKeyReadOnly("\\Software\\Velliq"));
    // Reading never writes: the key stays read-only.
    EXPECT_THROW(registry.WriteInteger("x", 1), ERegistryError);
    // Filters has no value "0" and is open read-only; either way DeleteValue reports false rather
    // than raising.
    EXPECT_FALSE(registry.DeleteValue("0"));
}

// Keys created by OpenKey reach the file even when no value is written in them.
TEST_F(RegistryTest, CreatedKeysExistAfterwardsEvenWithoutValues)
{
    {
        TRegistry registry;
        // OpenKey creates the key when it is missing and reports success.
        ASSERT_TRUE(registry.OpenKey("\\Software\\Velliqor\\Filters\\.Default"));
        EXPECT_EQ(registry.CurrentPath(), "Software\\Velliqor\\Filters\\.Default");
        // Software\Velliqor exists in this session under another case; the new key's header is
        // still written in the spelling given here.
        ASSERT_TRUE(registry.OpenKey("\\software\\velliqor\\FindText"));
    }
    // A new key keeps the spelling it was created with.
    EXPECT_EQ(folders.ReadUser(), RegText({"[" + kUserKey + "\\Filters\\.Default]", "",
                                           "[HKEY_CURRENT_USER\\software\\velliqor\\FindText]", ""}));
    // The created key reopens, and so does its parent, which has no header line of its own.
    TRegistry registry;
    EXPECT_TRUE(registry.OpenKeyReadOnly("\\Software\\Velliqor\\Filters\\.Default"));
    EXPECT_TRUE(registry.OpenKeyReadOnly("\\Software\\Velliqor"));
}

// Value order is the order in which names were first written; a rewrite keeps the slot, while a
// delete followed by a write moves the name to the end.
TEST_F(RegistryTest, ValuesKeepTheirFirstWrittenPlace)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Velliqor\\FindText"));
    registry.WriteString("b", "1");
    registry.WriteString("", "default");
    registry.WriteString("a", "2");
    registry.WriteString("c", "3");
    registry.WriteString("B", "rewritten");  // names ignore case as keys do
    // The second delete of the same name finds nothing and returns false.
    EXPECT_TRUE(registry.DeleteValue("a"));
    EXPECT_FALSE(registry.DeleteValue("a"));
    // Since "a" was deleted, this write appends it after "c" instead of putting it back in its old
    // slot.
    registry.WriteString("a", "back");
    // "b" keeps both its slot and its first spelling, even though "B" overwrote its data.
    EXPECT_EQ(registry.GetValueNames(), (std::vector<std::string>{"b", "", "c", "a"}));
    EXPECT_EQ(registry.ReadString("b"), "rewritten");
    // After Release the same accessor can open a key again, and it reads the committed file.
    ASSERT_TRUE(registry.Release());

    ASSERT_TRUE(registry.OpenKey("\\Software\\Velliqor\\FindText"));
    EXPECT_EQ(registry.GetValueNames(), (std::vector<std::string>{"b", "", "c", "a"}));
    // Removing the default value leaves the order of the others unchanged in the file.
    EXPECT_TRUE(registry.DeleteValue(""));
    ASSERT_TRUE(registry.Release());
    // ValueLines renders each value as name=TYPE:data, in file order.
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserKey + "\\FindText"),
              (std::vector<std::string>{"b=REG_SZ:rewritten", "c=REG_SZ:3", "a=REG_SZ:back"}));
}

// Many deletions between writes and reads, in the session and replayed at
// the commit: every value stays where it was first written.
TEST_F(RegistryTest, ValuesKeepTheirPlacesThroughManyDeletions)
{
    // Ten thousand values with half deleted one at a time, so the order has to hold through many
    // gaps, both in the session and when the deletions are replayed at commit.
    constexpr int kValues = 10000;
    std::vector<std::string> lines{"[" + kUserKey + "\\FindText]", "@=\"default\""};
    for (int i = 0; i < kValues; ++i) {
        const std::string n = std::to_string(i);
        // Builds the line "n"="old n" for each n.
        lines.push_back(std::string(1, '"').append(n).append("\"=\"old ").append(n).append("\""));
    }
    folders.WriteUser(RegText(lines));

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Velliqor\\FindText"));
    // Deletes every odd name from 1 to 9999, 5000 deletions in all.
    for (int i = 1; i < kValues; i += 2) ASSERT_TRUE(registry.DeleteValue(std::to_string(i)));
    EXPECT_FALSE(registry.DeleteValue("1"));
    // 1 default plus 5000 even names gives 5001.
    ASSERT_EQ(registry.GetValueNames().size(), 1u + kValues / 2);
    // "10" survived, so it is rewritten in place; "1" was deleted, so it returns at the end.
    registry.WriteString("10", "rewritten");
    registry.WriteString("1", "back");
    EXPECT_EQ(registry.ReadString("12"), "old 12");
    EXPECT_EQ(registry.ReadString("9998"), "old 9998");
    // 9999 is odd and was deleted above.
    EXPECT_FALSE(registry.ValueExists("9999"));
    // With the default gone, the expected names start at "0".
    EXPECT_TRUE(registry.DeleteValue(""));

    // Expected order: each even name with its old data except "10", then "1" at the end.
    std::vector<std::string> expected;
    for (int i = 0; i < kValues; i += 2) {
        expected.push_back(std::to_string(i) + "=REG_SZ:" + (i == 10 ? "rewritten" : "old " + std::to_string(i)));
    }
    expected.push_back("1=REG_SZ:back");
    std::vector<std::string> names;
    // The names are each expected line up to its '='.
    for (const std::string& line : expected) names.push_back(line.substr(0, line.find('=')));
    EXPECT_EQ(registry.GetValueNames(), names);
    ASSERT_TRUE(registry.Release());
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserKey + "\\FindText"), expected);
}

// Changes stay in memory until Release, which writes the file once, by replacement, and only when
// something changed.
TEST_F(RegistryTest, WritesReachTheFileInOneCommitAtRelease)
{
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Velliqor"));
        // There is no Release in this block; destroying the accessor also commits, and the count
        // of 11 below depends on Top being in the file.
        registry.WriteInteger("Top", 1);
    }
    // Records the file's text and inode as the baseline for the checks that follow.
    const std::string before = folders.ReadUser();
    struct stat first {};
    ASSERT_EQ(::stat(folders.UserFile().c_str(), &first), 0);

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Velliqor"));
    // Ten writes here plus one in another key, and none of them may touch the file before Release.
    for (int i = 0; i < 10; ++i) registry.WriteInteger(std::string("v").append(std::to_string(i)), i);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Velliqor\\Filters"));
    registry.WriteString("0", "x");
    EXPECT_EQ(folders.ReadUser(), before) << "nothing is written before the release";
    {
        // A second accessor reads the file, so it cannot see the first one's uncommitted values.
        TRegistry reader;
        ASSERT_TRUE(reader.OpenKeyReadOnly("\\Software\\Velliqor"));
        EXPECT_FALSE(reader.ValueExists("v0"));
    }
    EXPECT_TRUE(registry.Release());
    struct stat second {};
    ASSERT_EQ(::stat(folders.UserFile().c_str(), &second), 0);
    // The commit writes a new file and renames it over the old one, so the inode changes.
    EXPECT_NE(first.st_ino, second.st_ino) << "the file is replaced, not rewritten in place";
    // Top plus v0 to v9 gives 11.
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserKey).size(), 11u);

    // A release without changes leaves the file alone.
    ASSERT_TRUE(registry.OpenKey("\\Software\\Velliqor"));
    // Writes the value Top already holds, so nothing changes and Release leaves the file, and its
    // inode, alone.
    registry.WriteInteger("Top", 1);
    EXPECT_TRUE(registry.Release());
    struct stat third {};
    ASSERT_EQ(::stat(folders.UserFile().c_str(), &third), 0);
    EXPECT_EQ(second.st_ino, third.st_ino);
}

// The machine root is read from the first folder that holds machine.reg and is never opened for
// writing.
TEST_F(RegistryTest, MachineRootIsReadFromTheFirstConfigFolderAndNeverWritten)
{
    folders.WriteMachine(RegText({"[HKEY_LOCAL_MACHINE\\Software\\Velliqor]", "\"Top\"=dword:00000005"}));
    // A second machine file holds Top=6; reading 5 below shows that the first file wins.
    std::filesystem::create_directories(folders.Root() + "/etc-second/velliqor");
    test::WriteFileBytes(folders.Root() + "/etc-second/velliqor/machine.reg",
                         RegText({"[HKEY_LOCAL_MACHINE\\Software\\Velliqor]", "\"Top\"=dword:00000006"}));
    folders.WriteUser(RegText({"[HKEY_CURRENT_USER\\Software\\Velliqor]", "\"Top\"=dword:00000007"}));
    // The constructor chooses the root; the other tests use the default, which is the user root.
    TRegistry registry(TRootKey::LocalMachine);
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Velliqor"));
    EXPECT_EQ(registry.ReadInteger("Top"), 5);
    // OpenKey refuses the machine root, and writes raise, even though the key exists.
    EXPECT_FALSE(registry.OpenKey("\\Software\\Velliqor"));
    EXPECT_THROW(registry.WriteInteger("Top", 1), ERegistryError);
    // Switching root closes the open key, so a new open is needed.
    registry.SetRoot(TRootKey::CurrentUser);
    EXPECT_EQ(registry.CurrentPath(), "") << "setting the root closes the key";
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Velliqor"));
    // 7 comes from user.reg, not from either machine file.
    EXPECT_EQ(registry.ReadInteger("Top"), 7);
}

// When the config folder cannot be made, every operation fails without printing a warning.
TEST_F(RegistryTest, AFolderThatCannotBeMadeFailsQuietly)
{
    // A file where the folder should be: no user, root included, can create
    // folders below it.
    test::WriteFileBytes(folders.Root() + "/blocker", "");
    ::setenv("XDG_CONFIG_HOME", (folders.Root() + "/blocker/config").c_str(), 1);
    // Captures stderr so that the test can require that nothing was printed.
    CaptureStderr();
    {
        TRegistry registry;
        EXPECT_FALSE(registry.OpenKeyReadOnly("\\Software\\Velliqor"));
        EXPECT_FALSE(registry.OpenKey("\\Software\\Velliqor"));
        EXPECT_THROW(registry.WriteInteger("Top", 1), ERegistryError);
        // Release still returns true, because no write succeeded and so nothing is pending.
        EXPECT_TRUE(registry.Release());
    }
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(RegistryTest, AReadOnlyFolderFailsQuietly)
{
    // A process with effective uid 0 ignores the folder's write bit, so the check below would
    // prove nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into read-only folders";
    const std::string text = RegText({"[" + kUserKey + "]", "\"Top\"=dword:00000001"});
    folders.WriteUser(text);
    // Mode 0500 leaves the folder readable but not writable: OpenKey must fail, while reading
    // still works.
    ASSERT_EQ(::chmod(folders.UserFolder().c_str(), 0500), 0);
    CaptureStderr();
    {
        TRegistry registry;
        EXPECT_FALSE(registry.OpenKey("\\Software\\Velliqor"));
        ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Velliqor"));
        EXPECT_EQ(registry.ReadInteger("Top"), 1);
    }
    EXPECT_EQ(GetCapturedStderr(), "");
    ::chmod(folders.UserFolder().c_str(), 0700);
    // The folder is writable again; the file must hold exactly what was written before the test.
    EXPECT_EQ(folders.ReadUser(), text);
}

// A directory at the store's path is reported with a warning and left as it is.
TEST_F(RegistryTest, AStoreThatIsNoFileIsNeitherReadNorReplaced)
{
    // Creates a directory at the path where user.reg should be.
    std::filesystem::create_directories(folders.UserFile());
    CaptureStderr();
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKeyReadOnly("\\Software\\Velliqor"));
    EXPECT_FALSE(registry.OpenKey("\\Software\\Velliqor"));
    const std::string warnings = GetCapturedStderr();
    // The warning names the offending path.
    EXPECT_NE(warnings.find(folders.UserFile()), std::string::npos) << warnings;
    EXPECT_TRUE(std::filesystem::is_directory(folders.UserFile()));
}

// A rename would put a file where the FIFO or the device was, instead of
// writing to it; through a link too, and when it came after the store was
// read.
TEST_F(RegistryTest, AStoreThatIsAFifoOrADeviceIsNeitherReadNorReplaced)
{
    namespace fs = std::filesystem;
    const std::string fifo = folders.Root() + "/fifo";
    // Creates a named pipe that later stands in the store's place.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = folders.Root() + "/device";
    // Making a character device needs privileges; without it haveDevice is false and the device
    // cases are skipped.
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    // Each case puts the node, or a link to it, at the store's name, either before any read or
    // after a real file was read.
    const struct {
        const char* what;
        std::string node;  // what the store's name stands for
        bool link;
        bool afterReading;  // a file was read, and the node took its name before the commit
    } cases[] = {
        {"a FIFO", fifo, false, false},
        {"a link to a FIFO", fifo, true, false},
        {"a FIFO after reading", fifo, false, true},
        {"a link to a FIFO after reading", fifo, true, true},
        {"a null device", device, false, false},
        {"a link to a null device", device, true, false},
        {"a null device after reading", device, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.node == device && !haveDevice) continue;
        // Each case starts from an empty user folder.
        fs::remove_all(folders.UserFolder());
        fs::create_directories(folders.UserFolder());
        // Removes the store and puts the node in its place: as a symbolic link, or by moving the
        // node itself, which the end of the case moves back.
        const auto putNode = [&] {
            fs::remove(folders.UserFile());
            if (c.link) {
                fs::create_symlink(c.node, folders.UserFile());
            } else {
                fs::rename(c.node, folders.UserFile());
            }
        };
        // The path whose type is checked afterwards: the node itself, which is the link's target
        // or sits at the store's name.
        const fs::path node = c.link ? fs::path(c.node) : fs::path(folders.UserFile());
        CaptureStderr();
        // Here OpenKey reads a real file, and the node replaces that file before the commit, so
        // Release itself has to notice the change.
        if (c.afterReading) {
            folders.WriteUser(RegText({"[" + kUserKey + "]"}));
            TRegistry registry;
            EXPECT_TRUE(registry.OpenKey("\\Software\\Velliqor"));
            putNode();
            registry.WriteInteger("Top", 1);
            // Release returns false rather than renaming a file over the node.
            EXPECT_FALSE(registry.Release());
        } else {
            putNode();
            TRegistry registry;
            EXPECT_FALSE(registry.OpenKeyReadOnly("\\Software\\Velliqor"));
            EXPECT_FALSE(registry.OpenKey("\\Software\\Velliqor"));
        }
        const fs::file_type type = c.node == fifo ? fs::file_type::fifo : fs::file_type::character;
        const std::string warnings = GetCapturedStderr();
        EXPECT_NE(warnings.find("not a regular file"), std::string::npos) << warnings;
        // symlink_status does not follow links, so this checks that the node itself still has its
        // type.
        EXPECT_EQ(fs::symlink_status(node).type(), type);
        EXPECT_EQ(fs::is_symlink(folders.UserFile()), c.link);
        // Every name in the folder is checked, so a temporary file left by the refused commit
        // would fail the case.
        for (const std::string& name : folders.UserFolderEntries()) {
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " was left behind";
        }
        // A node moved into the folder is moved back, since the next case uses it again.
        if (!c.link) fs::rename(folders.UserFile(), c.node);
    }
}

// Kept aside, whole or for a skipped line: the names of the copies.
std::vector<std::string> KeptCopies(const std::vector<std::string>& entries)
{
    std::vector<std::string> kept;
    for (const std::string& name : entries) {
        // rfind with position 0 tests whether the name starts with the prefix.
        if (name.rfind("user.reg.corrupt-", 0) == 0) kept.push_back(name);
    }
    return kept;
}

// A file that fails as a whole is refused on reading and copied aside, rather than lost, at the
// first commit.
TEST_F(RegistryTest, AFileThatIsNoRegistryFileIsKeptAsideNotOverwritten)
{
    const std::string garbage = "REGEDIT 4\n[HKEY_CURRENT_USER\\Software\\Velliqor]\n\"Top\"=dword:00000001\n\x01\x02";
    folders.WriteUser(garbage);
    CaptureStderr();
    {
        TRegistry registry;
        // The read-only open fails, because there is no usable document.
        EXPECT_FALSE(registry.OpenKeyReadOnly("\\Software\\Velliqor"));
    }
    std::string warnings = GetCapturedStderr();
    EXPECT_NE(warnings.find(folders.UserFile() + " cannot be parsed (line 1"), std::string::npos) << warnings;
    EXPECT_EQ(folders.ReadUser(), garbage) << "reading alone keeps the file";

    CaptureStderr();
    {
        TRegistry registry;
        // OpenKey still succeeds and starts from an empty store; the commit then keeps the old
        // bytes aside.
        ASSERT_TRUE(registry.OpenKey("\\Software\\Velliqor"));
        registry.WriteInteger("Top", 3);
        EXPECT_TRUE(registry.Release());
    }
    warnings = GetCapturedStderr();
    const std::vector<std::string> kept = KeptCopies(folders.UserFolderEntries());
    // Exactly one copy whose name starts with user.reg.corrupt-.
    ASSERT_EQ(kept.size(), 1u) << warnings;
    EXPECT_EQ(test::ReadFileBytes(folders.UserFolder() + "/" + kept[0]), garbage);
    EXPECT_NE(warnings.find("kept as " + folders.UserFolder() + "/" + kept[0]), std::string::npos) << warnings;
    // The new file holds only what this session wrote.
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserKey), (std::vector<std::string>{"Top=REG_DWORD:3"}));
}

// A typo by hand costs one value: the rest is read, and the next commit
// keeps the file as it was aside before writing it without the line.
TEST_F(RegistryTest, ALineThatCannotBeParsedIsSkippedAndDroppedAtTheNextCommit)
{
    // The Width line misspells its type; the lines around it are valid.
    const std::string typed =
        RegText({"[" + kUserKey + "]", "\"Top\"=dword:00000007", "\"Width\"=dwrod:00000250", "\"Left\"=dword:00000003",
                 "", "[" + kUserKey + "\\FindText]", "\"0\"=\"kept\""});
    folders.WriteUser(typed);
    CaptureStderr();
    std::vector<std::string> read;
    {
        TRegistry registry;
        // Reads every value name that survived parsing as an integer.
        if (registry.OpenKeyReadOnly("\\Software\\Velliqor")) {
            for (const std::string& name : registry.GetValueNames()) {
                read.push_back(name + "=" + std::to_string(registry.ReadInteger(name)));
            }
        }
    }
    std::string warnings = GetCapturedStderr();
    // Width is missing and its neighbours keep their order.
    EXPECT_EQ(read, (std::vector<std::string>{"Top=7", "Left=3"}));
    EXPECT_NE(warnings.find(folders.UserFile() + " line 5 cannot be parsed ("), std::string::npos) << warnings;
    EXPECT_EQ(folders.ReadUser(), typed) << "reading alone keeps the file";
    // Reading alone makes no copy.
    EXPECT_TRUE(KeptCopies(folders.UserFolderEntries()).empty());

    CaptureStderr();
    bool committed = false;
    {
        TRegistry registry;
        if (registry.OpenKey("\\Software\\Velliqor")) {
            registry.WriteInteger("Height", 9);
            committed = registry.Release();
        }
    }
    warnings = GetCapturedStderr();
    ASSERT_TRUE(committed) << warnings;
    const std::vector<std::string> kept = KeptCopies(folders.UserFolderEntries());
    ASSERT_EQ(kept.size(), 1u) << warnings;
    // The copy is the file exactly as typed, bad line included.
    EXPECT_EQ(test::ReadFileBytes(folders.UserFolder() + "/" + kept[0]), typed);
    EXPECT_NE(warnings.find("kept as " + folders.UserFolder() + "/" + kept[0]), std::string::npos) << warnings;
    const TRegDocument document = folders.UserDocument();
    // Width is dropped, and Height, the only new name, comes last.
    EXPECT_EQ(ValueLines(document, kUserKey),
              (std::vector<std::string>{"Top=REG_DWORD:7", "Left=REG_DWORD:3", "Height=REG_DWORD:9"}));
    // The other key in the file comes through unchanged.
    EXPECT_EQ(ValueLines(document, kUserKey + "\\FindText"), (std::vector<std::string>{"0=REG_SZ:kept"}));

    // The mended file needs no second copy.
    {
        // This commit starts from a file that parses cleanly, so there is nothing to keep aside.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Velliqor"));
        registry.WriteInteger("Height", 10);
        EXPECT_TRUE(registry.Release());
    }
    EXPECT_EQ(KeptCopies(folders.UserFolderEntries()).size(), 1u);
}

// Settings kept with other dotfiles: user.reg is a link into that folder,
// and stays one.
TEST_F(RegistryTest, AStoreThatIsALinkIsWrittenThroughIt)
{
    namespace fs = std::filesystem;
    const std::string dotfiles = folders.Root() + "/dotfiles";
    const std::string target = dotfiles + "/velliqor/user.reg";
    const std::string user = folders.UserFile();
    // Each case lists the links to create as pairs of link path and link text, and says whether
    // the target file exists first.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link, its text
        bool targetExists;
    } cases[] = {
        {"absolute", {{user, target}}, true},
        {"relative", {{user, "../../dotfiles/velliqor/user.reg"}}, true},
        {"a link to a link relative to its own folder",
         {{user, dotfiles + "/current.reg"}, {dotfiles + "/current.reg", "velliqor/user.reg"}},
         true},
        {"dangling", {{user, target}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds both folders so that no case sees another case's files.
        fs::remove_all(dotfiles);
        fs::remove_all(folders.UserFolder());
        fs::create_directories(fs::path(target).parent_path());
        fs::create_directories(folders.UserFolder());
        if (c.targetExists) {
            test::WriteFileBytes(target, RegText({"[" + kUserKey + "]", "\"Top\"=dword:00000001", "",
                                                  "[" + kUserKey + "\\FindText]", "\"0\"=\"other\""}));
        }
        // create_symlink(text, link) makes link a symbolic link whose text is text.
        for (const auto& [link, text] : c.links) fs::create_symlink(text, link);

        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Velliqor"));
        // A dangling link reads as an empty store instead of failing.
        EXPECT_EQ(registry.ValueExists("Top"), c.targetExists);
        registry.WriteInteger("Left", 2);
        ASSERT_TRUE(registry.Release());

        for (const auto& [link, text] : c.links) {
            // Each link is still a link with its old text, so the commit wrote the target and did
            // not replace the link.
            ASSERT_TRUE(fs::is_symlink(link)) << link;
            EXPECT_EQ(fs::read_symlink(link).string(), text);
        }
        // Parses the target directly, bypassing the links.
        const TRegParseResult stored = ParseRegText(test::ReadFileBytes(target));
        ASSERT_TRUE(stored.Ok);
        std::vector<std::string> values{"Top=REG_DWORD:1", "Left=REG_DWORD:2"};
        // With no target at first, only the value written here is stored.
        if (!c.targetExists) values.erase(values.begin());
        EXPECT_EQ(ValueLines(stored.Document, kUserKey), values);
        EXPECT_EQ(ValueLines(stored.Document, kUserKey + "\\FindText").size(), c.targetExists ? 1u : 0u);
        // No temporary file is left on either side of the link, and the lock
        // lies beside the file it guards.
        EXPECT_EQ(folders.UserFolderEntries(), std::vector<std::string>{"user.reg"});
        // Lists the target's folder, which should hold the file and its lock.
        std::vector<std::string> beside;
        for (const auto& entry : fs::directory_iterator(fs::path(target).parent_path())) {
            beside.push_back(entry.path().filename().string());
        }
        std::sort(beside.begin(), beside.end());
        EXPECT_EQ(beside, (std::vector<std::string>{"user.reg", "user.reg.lock"}));
    }
}

// The lock is never taken through a link: it could create or lock any file
// of the user's.
TEST_F(RegistryTest, ALockThatIsALinkFailsTheCommit)
{
    const std::string text = RegText({"[" + kUserKey + "]", "\"Top\"=dword:00000001"});
    folders.WriteUser(text);
    const std::string elsewhere = folders.Root() + "/elsewhere";
    // The lock's name points at a path that does not exist.
    std::filesystem::create_symlink(elsewhere, folders.UserFile() + ".lock");
    CaptureStderr();
    bool committed = true;
    {
        TRegistry registry;
        // The result is not checked; the write and the Release still follow.
        registry.OpenKey("\\Software\\Velliqor");
        registry.WriteInteger("Top", 2);
        committed = registry.Release();
    }
    const std::string warnings = GetCapturedStderr();
    EXPECT_FALSE(committed);
    EXPECT_NE(warnings.find(folders.UserFile() + ".lock is a symbolic link"), std::string::npos) << warnings;
    // The link's target is never created through the lock.
    EXPECT_FALSE(std::filesystem::exists(elsewhere));
    // The store keeps its old text.
    EXPECT_EQ(folders.ReadUser(), text);
}

// Another instance commits between this accessor's first read and its
// release: both sets of changes survive.
TEST_F(RegistryTest, ACommitKeepsWhatOthersWroteMeanwhile)
{
    // Another accessor commits between this one's read and its release: both sets of changes
    // survive.
    folders.WriteUser(RegText({"[" + kUserKey + "]", "\"Top\"=dword:00000001", "\"Left\"=dword:00000002"}));
    // mine reads the file now, before other commits.
    TRegistry mine;
    ASSERT_TRUE(mine.OpenKey("\\Software\\Velliqor"));
    {
        // other's changes reach the file when it is destroyed at the end of the block.
        TRegistry other;
        ASSERT_TRUE(other.OpenKey("\\Software\\Velliqor"));
        other.WriteInteger("Left", 20);
        other.WriteInteger("Width", 30);
        ASSERT_TRUE(other.OpenKey("\\Software\\Velliqor\\FindText"));
        other.WriteString("0", "other");
    }
    mine.WriteInteger("Top", 10);
    mine.WriteInteger("Height", 40);
    // Left was rewritten by other, but this delete is replayed over the current file, so Left is
    // gone.
    EXPECT_TRUE(mine.DeleteValue("Left"));
    ASSERT_TRUE(mine.Release());
    const TRegDocument document = folders.UserDocument();
    // Top keeps its slot with mine's data, Width comes from other, and Height, new to this
    // session, comes last.
    EXPECT_EQ(ValueLines(document, kUserKey),
              (std::vector<std::string>{"Top=REG_DWORD:10", "Width=REG_DWORD:30", "Height=REG_DWORD:40"}));
    EXPECT_EQ(ValueLines(document, kUserKey + "\\FindText"), (std::vector<std::string>{"0=REG_SZ:other"}));
}

// A list is written by emptying its key first; a longer list that another
// instance committed meanwhile must not show through the shorter one.
TEST_F(RegistryTest, EmptyingAKeyEmptiesItAtCommitToo)
{
    // Emptying a key by deleting each of its names must also empty it at commit, even when another
    // accessor has written more names there meanwhile.
    folders.WriteUser(RegText({"[" + kUserKey + "\\FindText]", "\"0\"=\"a\"", "\"1\"=\"b\""}));
    TRegistry mine;
    ASSERT_TRUE(mine.OpenKey("\\Software\\Velliqor\\FindText"));
    {
        TRegistry other;
        ASSERT_TRUE(other.OpenKey("\\Software\\Velliqor\\FindText"));
        // other commits values 0 to 4.
        for (int i = 0; i < 5; ++i) other.WriteString(std::to_string(i), "other" + std::to_string(i));
    }
    // mine deletes only the two names it read, yet the commit must also clear 2 to 4, which it
    // never saw.
    for (const std::string& name : mine.GetValueNames()) mine.DeleteValue(name);
    mine.WriteString("0", "mine");
    ASSERT_TRUE(mine.Release());
    // Only mine's single value remains.
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserKey + "\\FindText"), (std::vector<std::string>{"0=REG_SZ:mine"}));
}

// Names containing a newline, a CR or a zero are refused.
TEST_F(RegistryTest, NamesThatWouldBreakTheFileAreRefused)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Velliqor"));
    // The length argument keeps the embedded zero in the name.
    for (const std::string& name : {std::string("two\nlines"), std::string("cr\r"), std::string("zero\0x", 6)}) {
        EXPECT_THROW(registry.WriteString(name, "x"), ERegistryError);
    }
    // The same rule applies to key paths: OpenKey fails.
    EXPECT_FALSE(registry.OpenKey("\\Software\\Velliqor\nBad"));
    registry.WriteString("fine", "x");
    ASSERT_TRUE(registry.Release());
    // Only the valid write reaches the file.
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserKey), (std::vector<std::string>{"fine=REG_SZ:x"}));
}

// A commit removes left-over temporaries named after the store but keeps other files.
TEST_F(RegistryTest, TemporaryFilesOfKilledWritersAreCleared)
{
    folders.WriteUser(RegText({"[" + kUserKey + "]"}));
    // The store's name plus .tmp- marks this as a left-over of the store.
    test::WriteFileBytes(folders.UserFolder() + "/user.reg.tmp-AbC123", "half a file");
    test::WriteFileBytes(folders.UserFolder() + "/unrelated.tmp-AbC123", "not ours");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Velliqor"));
    registry.WriteInteger("Top", 1);
    ASSERT_TRUE(registry.Release());
    std::vector<std::string> entries = folders.UserFolderEntries();
    std::sort(entries.begin(), entries.end());
    // Sorted for comparison; the lock file stays after the commit.
    EXPECT_EQ(entries, (std::vector<std::string>{"unrelated.tmp-AbC123", "user.reg", "user.reg.lock"}));
}

}  // namespace
}  // namespace velliqor
