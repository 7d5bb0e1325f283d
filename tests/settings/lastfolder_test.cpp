// The folder the Open dialog starts in.

#include "settings/lastfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <filesystem>
#include <fstream>

namespace velliqor {
namespace {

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
    const std::string home = QFile::encodeName(QDir::homePath()).toStdString();
    const std::string folder = ::testing::TempDir() + "velliqor-lastfolder";
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/access.log";
    std::ofstream(file) << "x";
    const std::string vanished = folder + "/gone";
    std::filesystem::create_directories(vanished);
    std::filesystem::remove(vanished);

    EXPECT_EQ(StartFolder(folder), folder);
    EXPECT_EQ(StartFolder(""), home) << "none stored";
    EXPECT_EQ(StartFolder(vanished), home);
    EXPECT_EQ(StartFolder(file), home) << "a file where the folder was";
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velliqor
