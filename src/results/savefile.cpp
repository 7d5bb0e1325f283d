/*
 * Writes a file whole through QSaveFile, so the target changes only when the write succeeds and
 * commits. The result is an error message, or an empty string on success. PictureTypeOf chooses
 * the picture type by extension, ignoring case.
 */
#include "savefile.h"

#include <QSaveFile>

namespace velliqor {

QString WriteFileWhole(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QSaveFile file(path);
    // errorString is read only when the lambda runs, so the message describes whichever step
    // failed.
    const auto failure = [&] { return QStringLiteral("Cannot write file \"%1\": %2").arg(path, file.errorString()); };
    if (!file.open(QIODevice::WriteOnly)) return failure();
    // Without a commit the temporary file goes with `file`.
    if (!write(file) || !file.commit()) return failure();
    return {};
}

std::optional<TPictureType> PictureTypeOf(const QString& path)
{
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) return TPictureType::Png;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) return TPictureType::Svg;
    // Any other extension gives no type.
    return std::nullopt;
}

}  // namespace velliqor
