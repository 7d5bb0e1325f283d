#pragma once
// The log's time stamps: a clock that only moves forward, formatted the way
// the Combined Log Format writes them, re-formatted only when the second changes.

#include <cstdint>
#include <string_view>

namespace velliqor::loggen {

class TLogClock {
public:
    // Starts at 12/Dec/2026:00:00:00 +0000.
    TLogClock();

    void AdvanceMilliseconds(std::uint32_t milliseconds);
    // "12/Dec/2026:10:18:00 +0000"
    std::string_view Stamp();

private:
    std::int64_t milliseconds_;  // since 1970-01-01 UTC
    std::int64_t formattedSecond_ = -1;
    char text_[26];
};

}  // namespace velliqor::loggen
