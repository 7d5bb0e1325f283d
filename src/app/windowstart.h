#pragma once
// How the window program meets the desktop: its application id and icon, and
// the window's first show with the files of the command line.

#include <QIcon>
#include <QStringList>

namespace velliqor {

class TMainForm;

// The program's icon, drawn from the SVG among the program's resources.
QIcon ApplicationIcon();

// Names the desktop entry the windows belong to and gives them the icon.
void SetDesktopIdentity();

// Shows the window and, once it is up, loads the files as the Open command
// would; an empty list loads nothing.
void ShowWithFiles(TMainForm& form, const QStringList& files);

}  // namespace velliqor
