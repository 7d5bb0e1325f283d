#pragma once
// Warnings of the settings code: one line on standard error each, since a
// settings problem must never stop the program or open a window. A window
// that wants to show the user what its start found collects them as well.

#include <string>
#include <vector>

namespace velliqor {

void SettingsWarning(const std::string& text);

// Keeps, besides their line on standard error, the texts of the warnings said
// on any thread while it lives.
class TWarningCollector {
public:
    TWarningCollector();
    ~TWarningCollector();
    TWarningCollector(const TWarningCollector&) = delete;
    TWarningCollector& operator=(const TWarningCollector&) = delete;

    // The texts said since it was made or last taken, in order.
    std::vector<std::string> Take();

private:
    std::vector<std::string> texts_;
};

// The texts as one line for a status bar, "Settings: first | second"; empty
// when there are none.
std::string WarningNote(const std::vector<std::string>& texts);

// The texts said while a save failed, as the message a window shows at its
// close, one a line: "The settings were not saved:\n\nfirst\nsecond"; empty
// when there are none (a store read-only on purpose says nothing).
std::string NotSavedMessage(const std::vector<std::string>& texts);

}  // namespace velliqor
