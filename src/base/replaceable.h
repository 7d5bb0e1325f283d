#pragma once
// Whether a file written whole may be renamed over a name: only a regular
// file is replaced that way.

#include <string>

namespace velliqor {

// Why a rename must not take `fileName`: it names a device, a FIFO or a
// socket, which the rename would replace rather than write to, or a
// symbolic link that loops, which it would replace as well. Empty for a
// regular file (through its links), a folder (on which the rename fails by
// itself) and a name not there yet.
std::string ReasonNotToReplace(const std::string& fileName);

}  // namespace velliqor
