#include "warning.h"

#include <cstdio>

namespace velliqor {

void SettingsWarning(const std::string& text)
{
    // One write per line, so that lines of several threads or processes
    // sharing the terminal do not interleave.
    const std::string line = "velliqor: warning: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace velliqor
