#include "exportfile.h"

#include <QSaveFile>

namespace velliqor {

QString ExportListToFile(const QString& path, const TVisibleList& list, TExportFormat format,
                         const TNumberSeparators& separators)
{
    QSaveFile file(path);
    const auto failure = [&] { return QStringLiteral("Cannot write file \"%1\": %2").arg(path, file.errorString()); };
    if (!file.open(QIODevice::WriteOnly)) return failure();
    const bool written = WriteList(list, ExportText(format, separators), [&file](std::string_view piece) {
        return file.write(piece.data(), static_cast<qint64>(piece.size())) == static_cast<qint64>(piece.size());
    });
    // Without a commit the temporary file goes with `file`.
    if (!written || !file.commit()) return failure();
    return {};
}

}  // namespace velliqor
