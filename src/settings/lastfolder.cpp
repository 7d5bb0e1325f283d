#include "lastfolder.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace velliqor {

std::string LastFileFolder(const std::vector<std::string>& fileNames)
{
    for (auto name = fileNames.rbegin(); name != fileNames.rend(); ++name) {
        if (name->empty() || *name == "-") continue;
        std::error_code error;
        const std::filesystem::path path = std::filesystem::absolute(*name, error);
        if (!error) return path.lexically_normal().parent_path().string();
    }
    return {};
}

std::string StartFolder(const std::string& stored)
{
    std::error_code error;
    if (!stored.empty() && std::filesystem::is_directory(stored, error)) return stored;
    return QFile::encodeName(QDir::homePath()).toStdString();
}

}  // namespace velliqor
