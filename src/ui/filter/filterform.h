#pragma once
// The filter list dialog: a working copy of the filters that Add, Edit,
// Delete and Clear all change. The caller takes Filters() only after OK.

#include "results/view/filter.h"
#include "ui/common/listdialog.h"

#include <QString>

class QAction;

namespace velliqor {

inline constexpr char kDeleteFilterQuestion[] = "You really want to remove current filter?";
inline constexpr char kClearFiltersQuestion[] = "You really want to remove ALL filters?";

// The row of one filter: "Include, ignore case: car", "Exclude, case
// sensitive: free"; the text follows as it was typed, blanks included.
QString FilterRowText(const TFilter& filter);

class TFilterForm : public TListDialog {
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
    QAction* AddAction;
    QAction* EditAction;
    QAction* DelAction;
    QAction* ClrAction;
};

}  // namespace velliqor
