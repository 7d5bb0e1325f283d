#pragma once
// What a save dialog's answer names: the file that will be written and the
// type it is written as. A suffix typed that the dialog offers decides the
// type, whatever type the list shows; a name typed without a suffix gets
// the chosen type's; any other suffix is kept, written as the chosen type.

#include <QString>
#include <QStringList>

namespace velliqor {

struct TSaveTarget {
    QString Path;
    qsizetype Type = 0;  // the index of its suffix among those offered
};

// `suffixes`: the offered types' suffixes, without the dot; `chosen`: the
// index of the type the dialog's list shows. Suffixes compare in any case.
TSaveTarget SaveTargetOf(const QString& typed, const QStringList& suffixes, qsizetype chosen);

// The name the save dialogs suggest, before the type's suffix, for the
// table of these files: the first file's name up to its first dot
// ("access" for /var/log/access.log.1.gz). None for standard input, for no
// files, and for a name that starts with a dot.
QString SuggestedSaveStem(const QStringList& files);

// The question before a file of that name is replaced.
QString ReplaceFileQuestion(const QString& path);

}  // namespace velliqor
