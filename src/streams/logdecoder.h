#pragma once
// Which reader a log file needs, decided by its first bytes: plain, gzip,
// xz, bzip2 or zstd.

#include "stream.h"

#include <memory>

namespace velliqor {

// For a compressed file, the stream that decodes it, laid over `file`
// (which it does not own, and which then stands past the gzip member header
// or on the first byte); nullptr for a plain file, whose position is left
// as it was.
std::unique_ptr<TStream> OpenLogDecoder(TStream& file);

}  // namespace velliqor
