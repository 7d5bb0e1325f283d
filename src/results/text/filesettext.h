#pragma once
// The set of files a load reads, as the window names it: in its title and
// in the File menu's list of the sets opened last. "-" is standard input.

#include <QString>
#include <QStringList>

namespace velliqor {

// The first file's own name, without its folder, and how many more:
// "access.log", "access.log and 2 more", "standard input". Empty for none.
QString FileSetName(const QStringList& files);

// The same with the first file named in full: "/var/log/access.log and 2
// more" (a set of standard input is never listed to open again).
QString FileSetPath(const QStringList& files);

// An entry of the File menu's recent sets: its number, the accelerator of
// the first nine, and FileSetPath, whose '&' stays a character:
// "&1 /var/log/access.log and 2 more".
QString RecentEntryText(int number, const QStringList& files);

// The window's title over a load of the files: the set's name before the
// program's title ("access.log - Velliqor v0.1.0 (build 1)"); without files
// the program's title alone.
QString TitleWithFiles(const QString& title, const QStringList& files);

}  // namespace velliqor
