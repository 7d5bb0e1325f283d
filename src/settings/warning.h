#pragma once
// Warnings of the settings code: one line on standard error each, since a
// settings problem must never stop the program or open a window.

#include <string>

namespace velliqor {

void SettingsWarning(const std::string& text);

}  // namespace velliqor
