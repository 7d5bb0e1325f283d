#pragma once
// The engine table dialog: a working copy of the rows, each on or off by its
// check box, that Add, Edit, Delete, Move up, Move down and Reset change.
// The caller takes Rows() only after OK.

#include "engine/referrers/searchengines.h"
#include "ui/common/listdialog.h"

#include <vector>

class QAction;
class QListWidgetItem;

namespace velliqor {

inline constexpr char kDeleteEngineQuestion[] = "You really want to remove current engine?";
inline constexpr char kResetEnginesQuestion[] = "You really want to replace ALL engines with the built-in ones?";

class TEnginesForm : public TListDialog {
    Q_OBJECT

public:
    TEnginesForm(QWidget* owner, std::vector<TSearchEngine> rows);
    ~TEnginesForm() override;

    // The working copy, in table order.
    const std::vector<TSearchEngine>& Rows() const;

    // OK refuses a table that breaks a rule of the rows, saying which.
    void done(int result) override;

private:
    void AddActionExecute();
    void EditActionExecute();
    void DelActionExecute();
    void MoveRow(int by);
    void ResetActionExecute();
    void ItemChanged(QListWidgetItem* item);
    // Edit and Delete while the user has a row chosen, Move up and Move down
    // while it can move that way.
    void UpdateActions();
    // Lists the rows anew; `current` is the row to choose, or -1.
    void ShowRows(int current);

    std::vector<TSearchEngine> rows_;
    bool showing_ = false;  // ShowRows sets the check boxes, not the user
    QAction* AddAction;
    QAction* EditAction;
    QAction* DelAction;
    QAction* UpAction;
    QAction* DownAction;
    QAction* ResetAction;
};

}  // namespace velliqor
