#pragma once
// How every settings reader treats a stored value of the wrong type: the value
// is skipped and named on standard error, so that one hand-edited value never
// stops the program from starting or a dialog from opening.

#include "registry.h"
#include "warning.h"

#include <string>

namespace velliqor {

// Runs `read`; false after an ERegistryError, which is reported as a warning.
template <typename Read>
bool ReadOrSkip(Read&& read)
{
    try {
        read();
        return true;
    } catch (const ERegistryError& e) {
        SettingsWarning(std::string(e.what()) + "; it is skipped");
        return false;
    }
}

}  // namespace velliqor
