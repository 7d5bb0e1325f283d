#pragma once
// A dialog's push button that shows and triggers an action, as the list
// dialogs' buttons do: its text, its enabled state and its click are the
// action's.

class QAction;
class QPushButton;
class QString;
class QWidget;

namespace velliqor {

// Enter belongs to the dialog's default button, whichever button has the
// focus: the button is no auto-default one.
QPushButton* ActionButton(QAction* action, const QString& name, QWidget* parent);

}  // namespace velliqor
