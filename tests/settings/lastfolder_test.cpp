// The folder the Open dialog starts in.

#include "settings/lastfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <filesystem>
#include <fstream>

namespace velliqor {
namespace {

// The folder of the last name that is not "-": a "-" after a file is passed over. Relative names
// are resolved against the current directory with ".." steps removed, and an empty list or only
// "-" gives an empty folder.
TEST(LastFolder, IsTheFolderOfTheLastFileNamed)
{
    const std::string here = std::filesystem::current_path().string();
    const struct {
        std::vector<std::string> files;
        std::string folder;
    } cases[] = {
        {{"/var/log/nginx/access.log.2.gz"}, "/var/log/nginx"},
        {{"/srv/a.log", "/var/log/b.log"}, "/var/log"},
        {{"logs/../old/access.log"}, here + "/old"},
        {{"access.log"}, here},
        {{"/var/log/b.log", "-"}, "/var/log"},  // standard input has no folder
        {{"-"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LastFileFolder(c.files), c.folder) << ::testing::PrintToString(c.files);
}

TEST(LastFolder, TheDialogStartsThereWhileItExistsAndAtHomeOtherwise)
{
    // Encoded with QFile::encodeName so the home path compares as bytes with the std::string
    // results.
    const std::string home = QFile::encodeName(QDir::homePath()).toStdString();
    const std::string folder = ::testing::TempDir() + "velliqor-lastfolder";
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/access.log";
    std::ofstream(file) << "x";
    // Made and then removed, so the path is known not to exist.
    const std::string vanished = folder + "/gone";
    std::filesystem::create_directories(vanished);
    std::filesystem::remove(vanished);

    EXPECT_EQ(StartFolder(folder), folder);
    EXPECT_EQ(StartFolder(""), home) << "none stored";
    EXPECT_EQ(StartFolder(vanished), home);
    // A regular file at the stored path does not count; only an existing folder is started in.
    EXPECT_EQ(StartFolder(file), home) << "a file where the folder was";
    std::filesystem::remove_all(folder);
}

// The save dialogs start where they last wrote while that folder exists,
// else where the Open dialog starts.
TEST(LastFolder, SaveDialogsStartWhereTheyLastWrote)
{
    const std::string home = QFile::encodeName(QDir::homePath()).toStdString();
    const std::string saved = ::testing::TempDir() + "velliqor-savefolder";
    const std::string opened = ::testing::TempDir() + "velliqor-openfolder";
    std::filesystem::create_directories(saved);
    std::filesystem::create_directories(opened);
    // Never created, so it stands for a save folder that has since gone.
    const std::string gone = saved + "/gone";
    const struct {
        std::string saveFolder;
        std::string openFolder;
        std::string start;
    } cases[] = {
        {saved, opened, saved}, {"", opened, opened}, {gone, opened, opened}, {gone, "", home}, {"", "", home},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveStartFolder(c.saveFolder, c.openFolder), c.start) << c.saveFolder << " | " << c.openFolder;
    std::filesystem::remove_all(saved);
    std::filesystem::remove_all(opened);
}

}  // namespace
}  // namespace velliqor
