#pragma once

#include <cstdint>
#include <cstdio>

namespace velliqor {

// A one-line progress bar redrawn in place on a terminal.
class TProgressBar {
public:
    explicit TProgressBar(std::FILE* out) : out_(out) {}
    void Show(std::int32_t permille);
    void Erase();

private:
    std::FILE* out_;
    bool shown_ = false;
};

}  // namespace velliqor
