/*
 * Exports the visible list to a user-named file through QSaveFile, which writes to a temporary
 * file and replaces the target only on commit. Each failure becomes one message naming the path
 * and giving Qt's error text.
 */
#include "exportfile.h"

#include <QSaveFile>

namespace velliqor {

QString WriteFileWhole(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QSaveFile file(path);
    // Reads file.errorString() when called, so the message gives the error of whichever step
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
    return std::nullopt;
}

QString ExportListToFile(const QString& path, const TVisibleList& list, TExportFormat format,
                         const TNumberSeparators& separators)
{
    return WriteFileWhole(path, [&](QIODevice& file) {
        return WriteList(list, ExportText(format, separators), [&file](std::string_view piece) {
            // A short write counts as a failure and stops WriteList.
            return file.write(piece.data(), static_cast<qint64>(piece.size())) == static_cast<qint64>(piece.size());
        });
    });
}

}  // namespace velliqor
