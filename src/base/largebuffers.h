#pragma once
// How the process's allocator serves large buffers.

namespace velliqor {

// Buffers of 1 MiB or more, a decoder's state and window above all, are
// mapped and unmapped on their own for the rest of the process; smaller
// ones, a chunk of a file among them, come from the heap. glibc's default
// moves that bound up to the size of the first large buffer freed: once
// the decoder of the site host's sample (a compressed file read before the
// load) is gone, the load's decoders put their windows in the heaps of
// their threads, where they stay, and the peak grows by megabytes. Called
// first in main(); nothing elsewhere than glibc.
void MapLargeBuffersAlone();

}  // namespace velliqor
