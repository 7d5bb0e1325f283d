#include "ui/common/historybox.h"

#include "settings/warning.h"

#include <QComboBox>
#include <QCompleter>
#include <QString>

#include <exception>

namespace velliqor {

TComboHistory HistoryOfBox(const QComboBox& box)
{
    TComboHistory history;
    history.Text = box.currentText().toStdString();
    history.Items.reserve(static_cast<std::size_t>(box.count()));
    for (int i = 0; i < box.count(); ++i) history.Items.push_back(box.itemText(i).toStdString());
    return history;
}

void ShowHistoryInBox(QComboBox& box, const TComboHistory& history)
{
    box.clear();
    for (const std::string& item : history.Items) box.addItem(QString::fromStdString(item));
    // Adding to an empty box selects its first item, which would replace the text.
    box.setCurrentIndex(-1);
    box.setEditText(QString::fromStdString(history.Text));
}

void PrepareHistoryBox(QComboBox& box)
{
    box.setEditable(true);
    box.setInsertPolicy(QComboBox::NoInsert);
    // The box matches items as its completer does: ignoring case, Enter or
    // leaving the box would put "shoe" in place of a typed "SHOE".
    box.completer()->setCaseSensitivity(Qt::CaseSensitive);
}

void LoadBoxHistory(const char* keyPath, QComboBox& box)
{
    TComboHistory history = HistoryOfBox(box);
    LoadComboHistory(keyPath, history);
    ShowHistoryInBox(box, history);
}

void SaveBoxHistory(const char* keyPath, const QComboBox& box) noexcept
{
    try {
        SaveComboHistory(keyPath, HistoryOfBox(box));
    } catch (const std::exception& e) {
        SettingsWarning(e.what());
    } catch (...) {
    }
}

void AddBoxHistory(QComboBox& box)
{
    TComboHistory history = HistoryOfBox(box);
    const std::size_t before = history.Items.size();
    ComboHistoryAdd(history);
    if (history.Items.size() != before) ShowHistoryInBox(box, history);
}

}  // namespace velliqor
