#pragma once
// The layout the list dialogs share: a list with a column of buttons beside
// it, the dialog's commands from the top in groups and OK and Cancel at the
// foot. A dialog derived from it keeps its own rows and what its commands
// do.

#include <QDialog>
#include <QString>

#include <vector>

class QAction;
class QListWidget;
class QPushButton;

namespace velliqor {

// One command beside the list: its action's text and the stem of its
// objects' names ("Add": the action AddAction, the button AddButton).
struct TListCommand {
    QString Text;
    QString Name;
};

class TListDialog : public QDialog {
    Q_OBJECT

protected:
    // The groups of commands in order, a small gap between one group and the
    // next. OK accepts and is the default button, Cancel rejects.
    TListDialog(QWidget* owner, const QString& objectName, const QString& title,
                const std::vector<std::vector<TListCommand>>& groups);
    ~TListDialog() override;

    // The action of the command named `name` in the groups given.
    QAction* Command(const QString& name) const;

    QListWidget* ListBox;
    QPushButton* OkButton;
    QPushButton* CancelButton;
};

}  // namespace velliqor
