#pragma once
// What every stream raises when it cannot be opened or read: the reason
// alone ("unexpected end of file", "No such file or directory"). Whoever
// opened the stream knows which file it is and names it.

#include <stdexcept>

namespace velliqor {

class EStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace velliqor
