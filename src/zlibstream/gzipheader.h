#pragma once

#include "stream.h"

namespace velliqor {

// True when the stream starts with a gzip member header; the header, with
// its optional fields, is then consumed and the stream stands on the first
// byte of the deflate data. False leaves the position where it was.
bool IsGzipHeader(TStream& stream);

}  // namespace velliqor
