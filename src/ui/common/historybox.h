#pragma once
// Binds an editable drop-down box to a stored text history: the dialogs load
// it when they are built, add to it on OK and save it when they go.

#include "settings/combohistory.h"

class QComboBox;

namespace velliqor {

// The box's text and drop-down items (texts are stored as UTF-8).
TComboHistory HistoryOfBox(const QComboBox& box);
// Replaces the box's items and then its text, so that the items never
// overwrite the text.
void ShowHistoryInBox(QComboBox& box, const TComboHistory& history);

// Makes the box an editable history box whose list grows only through
// AddBoxHistory (on OK), never by pressing Enter in it, and whose text stays
// as typed: an item that differs only in letter case never replaces it.
void PrepareHistoryBox(QComboBox& box);

// The machine's history, then the user's, from the key into the box.
void LoadBoxHistory(const char* keyPath, QComboBox& box);
// The box's items under the user's key. Never throws: it runs while a dialog
// is destroyed, and a history that cannot be saved is only lost.
void SaveBoxHistory(const char* keyPath, const QComboBox& box) noexcept;
// ComboHistoryAdd on the box: its text goes to the head of the list unless
// blank or already there in any letter case; the text is left as it is.
void AddBoxHistory(QComboBox& box);

}  // namespace velliqor
