#pragma once
// The visible list exported to a file the user named. The text goes to a
// temporary file in the same folder, which takes the name only once it is
// complete: a failure never leaves half a file under that name, nor the
// temporary file.

#include "listexport.h"

#include <QString>

namespace velliqor {

// An empty text on success; otherwise the message for the user, naming the
// file.
QString ExportListToFile(const QString& path, const TVisibleList& list, TExportFormat format,
                         const TNumberSeparators& separators = LocaleSeparators());

}  // namespace velliqor
