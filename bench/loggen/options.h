#pragma once
// The generator's command line.

#include "linemaker.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace velliqor::loggen {

class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TOptions {
    TLogShape Shape;
    std::int64_t Lines = 1000000;
    std::int64_t Days = 0;  // the span the time stamps cover; 0: the clock's own pace (about 8 ms a line)
    bool Gzip = false;
    int Level = 6;
    std::string Output = "-";
    bool Stats = false;
    bool Help = false;
};

// Throws EUsageError with a one-line reason.
TOptions ParseOptions(const std::vector<std::string>& arguments);
const char* UsageText();

}  // namespace velliqor::loggen
