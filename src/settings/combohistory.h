#pragma once
// The drop-down text histories of the find and filter edit dialogs.

#include <string>
#include <vector>

namespace velliqor {

class TRegistry;

// What the dialog's editable drop-down box shows: its text and its list,
// most recently added first. The dialogs bind their box to it.
struct TComboHistory {
    std::string Text;
    std::vector<std::string> Items;
};

inline constexpr char kFindTextKey[] = "\\Software\\Velliqor\\FindText";
inline constexpr char kFilterTextKey[] = "\\Software\\Velliqor\\FilterText";

// Reads the text (the key's default value) and the list (every value,
// trimmed, blank ones left out) from the open key, replacing both. A value
// that is not a string is skipped with a warning naming it.
void ComboHistoryLoad(TRegistry& registry, TComboHistory& box);
// Replaces every value of the key opened for writing by the items, named 0,
// 1, ... in list order; the text is not stored.
void ComboHistorySave(TRegistry& registry, const TComboHistory& box);
// Puts the text, as typed, at the head of the list unless it is blank or the
// list already holds it in any letter case (that item keeps its place).
void ComboHistoryAdd(TComboHistory& box);

// The dialog's construction: the history under HKEY_LOCAL_MACHINE, then the
// user's, which replaces it where the key exists.
void LoadComboHistory(const std::string& keyPath, TComboHistory& box);
// The dialog's destruction: saves under HKEY_CURRENT_USER only. False when it
// was not saved (the key cannot be opened or created, or the commit failed).
bool SaveComboHistory(const std::string& keyPath, const TComboHistory& box);

}  // namespace velliqor
