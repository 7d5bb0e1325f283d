#pragma once
// The key order of a phrase table's entries (see CompareKeys), built once a
// load is done, on the phrases' first folded bytes.

#include "entryblocks.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velliqor {

// `order` holds the numbers of the entries made before those from
// order.size() on in key order; the entries made since, up to `made`, are
// sorted on their own and merged in.
void OrderNewEntries(const TEntryBlocks& entries, std::size_t made, std::vector<std::uint32_t>& order);

}  // namespace velliqor
