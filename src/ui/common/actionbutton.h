#pragma once
// A dialog's push button that shows and triggers an action, as the list
// dialogs' buttons do: its text, its enabled state and its click are the
// action's.

class QAction;
class QPushButton;
class QString;
class QWidget;

namespace velliqor {

// Like any push button of a dialog, it takes Enter while it has the focus.
QPushButton* ActionButton(QAction* action, const QString& name, QWidget* parent);

}  // namespace velliqor
