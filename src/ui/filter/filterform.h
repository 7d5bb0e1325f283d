#pragma once
// The filter list dialog: a working copy of the filters that Add, Edit,
// Delete and Clear all change. The caller takes Filters() only after OK.

#include "results/view/filter.h"

#include <QDialog>
#include <QString>

class QAction;
class QListWidget;
class QPushButton;

namespace velliqor {

inline constexpr char kDeleteFilterQuestion[] = "You really want to remove current filter?";
inline constexpr char kClearFiltersQuestion[] = "You really want to remove ALL filters?";

// The row of one filter: "Include, ignore case: car", "Exclude, case
// sensitive: free"; the text follows as it was typed, blanks included.
QString FilterRowText(const TFilter& filter);

class TFilterForm : public QDialog {
    Q_OBJECT

public:
    TFilterForm(QWidget* owner, const TFilterList& filters);
    ~TFilterForm() override;

    // The working copy, in list order.
    const TFilterList& Filters() const;

private:
    void AddActionExecute();
    void EditActionExecute();
    void DelActionExecute();
    void ClrActionExecute();
    // Enables Edit and Delete while the user has a row chosen, Clear all
    // while a row exists.
    void UpdateActions();
    void ShowRows();

    TFilterList filters_;
    QListWidget* ListBox;
    QAction* AddAction;
    QAction* EditAction;
    QAction* DelAction;
    QAction* ClrAction;
    QPushButton* AddButton;
    QPushButton* EditButton;
    QPushButton* DelButton;
    QPushButton* ClrButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

}  // namespace velliqor
