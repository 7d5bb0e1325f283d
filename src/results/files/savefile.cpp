#include "savefile.h"

#include "engine/resultsfile/replaceable.h"

#include <QFile>
#include <QSaveFile>

namespace velliqor {

QString WriteFileWhole(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    const auto failure = [&](const QString& reason) {
        return QStringLiteral("Cannot write file \"%1\": %2").arg(path, reason);
    };
    // QSaveFile would rename its file over a device or a FIFO too.
    if (const std::string reason = ReasonNotToReplace(QFile::encodeName(path).toStdString()); !reason.empty())
        return failure(QString::fromStdString(reason));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return failure(file.errorString());
    // Without a commit the temporary file goes with `file`.
    if (!write(file) || !file.commit()) return failure(file.errorString());
    return {};
}

std::optional<TPictureType> PictureTypeOf(const QString& path)
{
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) return TPictureType::Png;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) return TPictureType::Svg;
    return std::nullopt;
}

}  // namespace velliqor
