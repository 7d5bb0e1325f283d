#pragma once
// Which reader a log file needs, decided by its first bytes: plain, gzip,
// xz, bzip2 or zstd.

#include "stream.h"

#include <memory>

namespace velliqor {

// For a compressed file, the stream that decodes it, laid over `file`
// (which it does not own); nullptr for a plain file. Either way `file` is
// left where it was. A file that ends inside a format's magic number, all
// its bytes the first ones of that number, raises EStreamError("unexpected
// end of file"): a compressed file cut short, not a log of a few bytes.
std::unique_ptr<TStream> OpenLogDecoder(TStream& file);

}  // namespace velliqor
