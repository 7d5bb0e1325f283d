/*
 * Picks the folders the file dialogs start in, falling back from a remembered folder that no
 * longer exists to the home folder.
 */
#include "lastfolder.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace velliqor {

std::string LastFileFolder(const std::vector<std::string>& fileNames)
{
    // Walks back from the last name, and passes over a name whose absolute path fails for an
    // earlier one; "/a/b/../c.txt" gives "/a".
    for (auto name = fileNames.rbegin(); name != fileNames.rend(); ++name) {
        if (name->empty() || *name == "-") continue;
        std::error_code error;
        const std::filesystem::path path = std::filesystem::absolute(*name, error);
        if (!error) return path.lexically_normal().parent_path().string();
    }
    return {};
}

namespace {

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

std::string StartFolder(const std::string& stored)
{
    if (IsFolder(stored)) return stored;
    return QFile::encodeName(QDir::homePath()).toStdString();
}

std::string SaveStartFolder(const std::string& saveFolder, const std::string& openFolder)
{
    return IsFolder(saveFolder) ? saveFolder : StartFolder(openFolder);
}

}  // namespace velliqor
