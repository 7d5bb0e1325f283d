/*
 * Exports the visible list by streaming WriteList's pieces into the device that WriteFileWhole
 * provides; a piece written short fails the export.
 */
#include "exportfile.h"

#include "savefile.h"

#include <QIODevice>

namespace velliqor {

QString ExportListToFile(const QString& path, const TVisibleList& list, TExportFormat format,
                         const TNumberSeparators& separators)
{
    return WriteFileWhole(path, [&](QIODevice& file) {
        return WriteList(list, ExportText(format, separators), [&file](std::string_view piece) {
            return file.write(piece.data(), static_cast<qint64>(piece.size())) == static_cast<qint64>(piece.size());
        });
    });
}

}  // namespace velliqor
