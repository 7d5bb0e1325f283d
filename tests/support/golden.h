#pragma once
// Golden files: whole outputs pinned byte for byte in the source tree.

#include <string>

namespace velliqor::test {

// The bytes of the golden file at `path`, to compare `actual` with. With
// VELLIQOR_REGENERATE_GOLDEN set in the environment, `actual` is written to
// the file first: scripts/regen-golden.sh rewrites them all that way.
std::string Golden(const std::string& path, const std::string& actual);

}  // namespace velliqor::test
