#include "warning.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace velliqor {

namespace {

// The live collectors, and the texts they hold, are guarded by one mutex.
std::mutex& CollectorsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::vector<std::string>*>& Collectors()
{
    static std::vector<std::vector<std::string>*> collectors;
    return collectors;
}

}  // namespace

void SettingsWarning(const std::string& text)
{
    // One write per line, so that lines of several threads or processes
    // sharing the terminal do not interleave.
    const std::string line = "velliqor: warning: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    const std::lock_guard<std::mutex> lock(CollectorsMutex());
    for (std::vector<std::string>* texts : Collectors()) texts->push_back(text);
}

TWarningCollector::TWarningCollector()
{
    const std::lock_guard<std::mutex> lock(CollectorsMutex());
    Collectors().push_back(&texts_);
}

TWarningCollector::~TWarningCollector()
{
    const std::lock_guard<std::mutex> lock(CollectorsMutex());
    std::vector<std::vector<std::string>*>& collectors = Collectors();
    collectors.erase(std::find(collectors.begin(), collectors.end(), &texts_));
}

std::vector<std::string> TWarningCollector::Take()
{
    const std::lock_guard<std::mutex> lock(CollectorsMutex());
    return std::exchange(texts_, {});
}

std::string WarningNote(const std::vector<std::string>& texts)
{
    std::string note;
    for (const std::string& text : texts) note.append(note.empty() ? "Settings: " : " | ").append(text);
    return note;
}

std::string NotSavedMessage(const std::vector<std::string>& texts)
{
    if (texts.empty()) return {};
    std::string message = "The settings were not saved:\n";
    for (const std::string& text : texts) message.append("\n").append(text);
    return message;
}

}  // namespace velliqor
