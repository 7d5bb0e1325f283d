#pragma once
// The visible list exported to a file the user named. The text goes to a
// temporary file in the same folder, which takes the name only once it is
// complete: a failure never leaves half a file under that name, nor the
// temporary file.

#include "listexport.h"

#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace velliqor {

// Writes a file the user named through `write`, which returns false when
// a write failed: into a temporary file in the same folder that takes the
// name once complete. An empty text on success; otherwise the message for
// the user, naming the file.
QString WriteFileWhole(const QString& path, const std::function<bool(QIODevice&)>& write);

// The picture files the charts are saved as, by the name's suffix (any
// case); none for another suffix.
enum class TPictureType { Png, Svg };
std::optional<TPictureType> PictureTypeOf(const QString& path);

// An empty text on success; otherwise the message for the user, naming the
// file.
QString ExportListToFile(const QString& path, const TVisibleList& list, TExportFormat format,
                         const TNumberSeparators& separators = LocaleSeparators());

}  // namespace velliqor
