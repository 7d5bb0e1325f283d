/*
 * Names a set of files for the window title and the recent-files menu. WithMore adds a count of
 * the remaining files after the first one, which is named either briefly or in full.
 */
#include "filesettext.h"

#include "engine/load/loader.h"

#include <QFileInfo>

namespace velliqor {

namespace {

QString WithMore(const QString& first, qsizetype count)
{
    // One file, or none, shows alone; three files show as "a and 2 more".
    if (count <= 1) return first;
    return QStringLiteral("%1 and %2 more").arg(first).arg(count - 1);
}

bool IsStandardInput(const QString& file) { return file == QLatin1String(kStandardInputName); }

}  // namespace

QString FileSetName(const QStringList& files)
{
    if (files.isEmpty()) return {};
    const QString& first = files.constFirst();
    return WithMore(IsStandardInput(first) ? QStringLiteral("standard input") : QFileInfo(first).fileName(),
                    files.size());
}

QString FileSetPath(const QStringList& files)
{
    if (files.isEmpty()) return {};
    return WithMore(files.constFirst(), files.size());
}

QString RecentEntryText(int number, const QStringList& files)
{
    QString path = FileSetPath(files);
    // Doubling '&' keeps a path such as "R&D" from turning into a menu accelerator.
    path.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // Only entries 1 to 9 get '&' before their number, making the digit the menu key; 10 and later
    // get none.
    return (number < 10 ? QStringLiteral("&%1 %2") : QStringLiteral("%1 %2")).arg(number).arg(path);
}

QString TitleWithFiles(const QString& title, const QStringList& files)
{
    if (files.isEmpty()) return title;
    return FileSetName(files) + QStringLiteral(" - ") + title;
}

}  // namespace velliqor
