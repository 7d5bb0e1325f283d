/*
 * Lists a working copy of filters_, one row per filter by FilterRowText, so that list index and
 * filters_ index agree. Only the constructor rebuilds the list through ShowRows; each command
 * changes just the item it touches. Add and Edit go through TFilterEditForm, which checks each
 * filter itself. Delete and Clear all ask Confirm first. UpdateActions follows every change that
 * can alter the current row, the selection or the row count.
 */
#include "ui/filter/filterform.h"

#include "results/text/phrasetext.h"
#include "ui/common/messageboxes.h"
#include "ui/filteredit/filtereditform.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

namespace velliqor {

// Exclude with case sensitivity set and text "free" gives "Exclude, case sensitive: free"; the
// text shows through PhraseText.
QString FilterRowText(const TFilter& filter)
{
    QString text = filter.Excludes() ? QStringLiteral("Exclude") : QStringLiteral("Include");
    text += QStringLiteral(", ");
    text += filter.CaseSensitive() ? QStringLiteral("case sensitive") : QStringLiteral("ignore case");
    text += QStringLiteral(": ");
    text += PhraseText(filter.Text);
    return text;
}

TFilterForm::TFilterForm(QWidget* owner, const TFilterList& filters)
    : TListDialog(owner, QStringLiteral("FilterForm"), QStringLiteral("Filters"),
                  {{{QStringLiteral("Add..."), QStringLiteral("Add")},
                    {QStringLiteral("Edit..."), QStringLiteral("Edit")},
                    {QStringLiteral("Delete..."), QStringLiteral("Del")},
                    {QStringLiteral("Clear all..."), QStringLiteral("Clr")}}}),
      filters_(filters),
      AddAction(Command(QStringLiteral("Add"))),
      EditAction(Command(QStringLiteral("Edit"))),
      DelAction(Command(QStringLiteral("Del"))),
      ClrAction(Command(QStringLiteral("Clr")))
{
    connect(AddAction, &QAction::triggered, this, &TFilterForm::AddActionExecute);
    connect(EditAction, &QAction::triggered, this, &TFilterForm::EditActionExecute);
    connect(DelAction, &QAction::triggered, this, &TFilterForm::DelActionExecute);
    connect(ClrAction, &QAction::triggered, this, &TFilterForm::ClrActionExecute);
    connect(ListBox, &QListWidget::currentRowChanged, this, &TFilterForm::UpdateActions);
    connect(ListBox, &QListWidget::itemSelectionChanged, this, &TFilterForm::UpdateActions);
    connect(ListBox, &QListWidget::itemDoubleClicked, EditAction, &QAction::trigger);

    // The list is still empty here, so ShowRows fills it without keeping any current row.
    ShowRows();
    // No row is current when the dialog opens; the focus starts on OK so that
    // the list does not make its first row current on its own.
    ListBox->setCurrentRow(-1);
    OkButton->setFocus();
    UpdateActions();
}

TFilterForm::~TFilterForm() = default;

const TFilterList& TFilterForm::Filters() const { return filters_; }

void TFilterForm::ShowRows()
{
    // The current row is kept only while it still exists after the rebuild: current 5 with 3
    // filters leaves no row current.
    const int current = ListBox->currentRow();
    ListBox->clear();
    for (const TFilter& filter : filters_) ListBox->addItem(FilterRowText(filter));
    if (current >= 0 && current < ListBox->count()) ListBox->setCurrentRow(current);
    UpdateActions();
}

void TFilterForm::UpdateActions()
{
    // A chosen row is selected too; the list makes its first row current on
    // its own, unselected, when the focus tabs in.
    const QListWidgetItem* current = ListBox->currentItem();
    const bool rowChosen = current != nullptr && current->isSelected();
    EditAction->setEnabled(rowChosen);
    DelAction->setEnabled(rowChosen);
    // Clear all depends only on the count, so it is on even while no row is chosen.
    ClrAction->setEnabled(ListBox->count() > 0);
}

void TFilterForm::AddActionExecute()
{
    TFilterEditForm edit(this, TEditPurpose::Add);
    if (edit.exec() != QDialog::Accepted) return;
    filters_.push_back(edit.Filter());
    // Only the new item is appended, without a rebuild, so the current row stays as it was and the
    // new row is not chosen.
    ListBox->addItem(FilterRowText(filters_.back()));
    UpdateActions();
}

void TFilterForm::EditActionExecute()
{
    const int row = ListBox->currentRow();
    if (row < 0 || row >= static_cast<int>(filters_.size())) return;
    // The default purpose gives the Edit title and starts the focus on the mode.
    TFilterEditForm edit(this);
    edit.SetFilter(filters_[static_cast<std::size_t>(row)]);
    if (edit.exec() != QDialog::Accepted) return;
    filters_[static_cast<std::size_t>(row)] = edit.Filter();
    ListBox->item(row)->setText(FilterRowText(filters_[static_cast<std::size_t>(row)]));
    // The edited row is made current again, so it stays chosen.
    ListBox->setCurrentRow(row);
}

void TFilterForm::DelActionExecute()
{
    const int row = ListBox->currentRow();
    if (row < 0 || row >= static_cast<int>(filters_.size())) return;
    if (!Confirm(this, QString::fromLatin1(kDeleteFilterQuestion))) return;
    filters_.erase(filters_.begin() + row);
    // takeItem only takes the item out of the list, so it is deleted here.
    delete ListBox->takeItem(row);
    // As after any removal, no row is current until the user picks one.
    ListBox->setCurrentRow(-1);
    UpdateActions();
}

void TFilterForm::ClrActionExecute()
{
    // An empty list asks nothing.
    if (filters_.empty()) return;
    if (!Confirm(this, QString::fromLatin1(kClearFiltersQuestion))) return;
    filters_.clear();
    ListBox->clear();
    UpdateActions();
}

}  // namespace velliqor
