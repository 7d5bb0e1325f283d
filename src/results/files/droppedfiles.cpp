/*
 * Splits dropped URLs into local file paths to open and refused lines, one for each remote address
 * or folder, and words the message that lists the refused ones.
 */
#include "droppedfiles.h"

#include <QFileInfo>

namespace velliqor {

TDroppedFiles SortDroppedUrls(const QList<QUrl>& urls)
{
    TDroppedFiles dropped;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            dropped.Refused << QStringLiteral("%1 (not on this computer)").arg(url.toDisplayString());
            continue;
        }
        const QString path = url.toLocalFile();
        // Only a folder is refused here; any other local path is kept.
        if (QFileInfo(path).isDir()) {
            dropped.Refused << QStringLiteral("%1 (a folder)").arg(path);
        } else {
            // A file that is missing by now fails the load, which names it.
            dropped.Files << path;
        }
    }
    return dropped;
}

QString RefusedDropMessage(const QStringList& refused)
{
    return QStringLiteral("Only log files on this computer can be opened, not:\n") + refused.join(QLatin1Char('\n'));
}

}  // namespace velliqor
