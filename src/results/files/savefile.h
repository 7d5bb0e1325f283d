#pragma once
// A file the user named, written whole or not at all: the bytes go to a
// temporary file in the same folder, which takes the name only once it is
// complete, so a failure never leaves half a file under that name, nor the
// temporary file. Export and Save Chart write through it.

#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace velliqor {

// Writes a file the user named through `write`, which returns false when
// a write failed: into a temporary file in the same folder that takes the
// name once complete. A name that is no regular file (a device, a FIFO, a
// link that loops) is refused, as the rename would replace it. An empty
// text on success; otherwise the message for the user, naming the file.
QString WriteFileWhole(const QString& path, const std::function<bool(QIODevice&)>& write);

// The picture files the charts are saved as, by the name's suffix (any
// case); none for another suffix.
enum class TPictureType { Png, Svg };
std::optional<TPictureType> PictureTypeOf(const QString& path);

}  // namespace velliqor
