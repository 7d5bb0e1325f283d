/*
 * Turns a save dialog's answer into the path and type index to write, and supplies the suggested
 * name stem and the question asked before replacing a file.
 */
#include "savetarget.h"

#include "engine/load/loader.h"

#include <QFileInfo>

namespace velliqor {

TSaveTarget SaveTargetOf(const QString& typed, const QStringList& suffixes, qsizetype chosen)
{
    const QString suffix = QFileInfo(typed).suffix();
    if (suffix.isEmpty()) {
        // "name." ends in the dot already.
        const QString dot = typed.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".");
        // "report" with suffixes {csv, tsv} and chosen 1 gives "report.tsv", type 1.
        return {typed + dot + suffixes.value(chosen), chosen};
    }
    for (qsizetype type = 0; type < suffixes.size(); ++type) {
        // "report.CSV" gives type 0 whatever type is chosen; "report.txt" matches nothing and
        // keeps its name, written as the chosen type.
        if (suffixes[type].compare(suffix, Qt::CaseInsensitive) == 0) return {typed, type};
    }
    return {typed, chosen};
}

QString SuggestedSaveStem(const QStringList& files)
{
    if (files.isEmpty() || files.constFirst() == QLatin1String(kStandardInputName)) return {};
    // Everything before the first dot of the file name, so ".bashrc" gives an empty stem.
    return QFileInfo(files.constFirst()).fileName().section(QLatin1Char('.'), 0, 0);
}

QString ReplaceFileQuestion(const QString& path)
{
    return QStringLiteral("File \"%1\" already exists. Replace it?").arg(path);
}

}  // namespace velliqor
