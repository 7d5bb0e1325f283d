/*
 * Keeps a combo box's text and its history items in the registry. A load reads the machine key and
 * then the user key, and each load that opens its key replaces what the earlier load set. A save
 * deletes every value in the user key and writes the items under their indexes as names. Adding
 * puts the current text first unless a matching item is already there.
 */
#include "combohistory.h"

#include "readorskip.h"
#include "registry.h"
#include "textcase.h"

#include <algorithm>

namespace velliqor {

namespace {

bool ReadHistoryText(const TRegistry& registry, const std::string& name, std::string& text)
{
    return ReadOrSkip([&] { text = registry.ReadString(name); });
}

}  // namespace

void ComboHistoryLoad(TRegistry& registry, TComboHistory& box)
{
    // A text that cannot be read empties Text instead of keeping the value an earlier load set.
    if (!ReadHistoryText(registry, "", box.Text)) box.Text.clear();
    box.Items.clear();
    for (const std::string& name : registry.GetValueNames()) {
        std::string text;
        if (!ReadHistoryText(registry, name, text)) continue;
        // Values are trimmed and blank ones are dropped, so items keep the order of GetValueNames.
        text = TrimText(text);
        if (!text.empty()) box.Items.push_back(std::move(text));
    }
}

void ComboHistorySave(TRegistry& registry, const TComboHistory& box)
{
    // The old values are deleted first so that a shorter list leaves no stale numbered items; Text
    // is not written here.
    for (const std::string& name : registry.GetValueNames()) registry.DeleteValue(name);
    for (std::size_t i = 0; i < box.Items.size(); ++i) registry.WriteString(std::to_string(i), box.Items[i]);
}

void ComboHistoryAdd(TComboHistory& box)
{
    const std::string trimmed = TrimText(box.Text);
    if (trimmed.empty()) return;
    const bool known = std::any_of(box.Items.begin(), box.Items.end(),
                                   [&](const std::string& item) { return SameTextIgnoringCase(item, trimmed); });
    // The match ignores case and surrounding blanks, but the inserted item is the text as typed:
    // with items {"abc"}, the text " ABC " adds nothing.
    if (!known) box.Items.insert(box.Items.begin(), box.Text);
}

void LoadComboHistory(const std::string& keyPath, TComboHistory& box)
{
    // The machine key is read first so that a user key, when present, overrides it.
    TRegistry registry(TRootKey::LocalMachine);
    if (registry.OpenKeyReadOnly(keyPath)) ComboHistoryLoad(registry, box);
    registry.SetRoot(TRootKey::CurrentUser);
    if (registry.OpenKeyReadOnly(keyPath)) ComboHistoryLoad(registry, box);
}

bool SaveComboHistory(const std::string& keyPath, const TComboHistory& box)
{
    TRegistry registry(TRootKey::CurrentUser);
    if (!registry.OpenKey(keyPath)) return false;
    bool complete = true;
    try {
        ComboHistorySave(registry, box);
    } catch (const ERegistryError& e) {
        // Runs while the dialog is destroyed, where nothing may throw; the
        // items written before the refused one are still committed.
        SettingsWarning(e.what());
        complete = false;
    }
    // Success needs both a released key and no refused write.
    return registry.Release() && complete;
}

}  // namespace velliqor
