#pragma once
// What a drop on the window opens: files on this computer, as one Open of
// them. A folder or an address elsewhere cannot be read as a log, so a drop
// that holds one opens nothing, and the message names each of them.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace velliqor {

struct TDroppedFiles {
    QStringList Files;    // the local paths, in the order dropped
    QStringList Refused;  // one line for each folder or address elsewhere
};

TDroppedFiles SortDroppedUrls(const QList<QUrl>& urls);

// The message for a drop with refused items.
QString RefusedDropMessage(const QStringList& refused);

}  // namespace velliqor
