/*
 * Shows a working copy of the engine rows in TListDialog's list, one item with a check box per
 * row, and works the commands TListDialog made for the keys given here. Each change to rows_ goes
 * through ShowRows, which rebuilds the list with showing_ raised so that ItemChanged ignores the
 * check boxes it sets itself. List index and rows_ index therefore agree. ItemChanged writes a box
 * the user ticks back into the row's On. done() checks the whole table before OK may close.
 */
#include "ui/engines/enginesform.h"

#include "engine/referrers/enginerow.h"
#include "results/text/enginetexts.h"
#include "results/text/richtext.h"
#include "ui/common/messageboxes.h"
#include "ui/engines/engineeditform.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

namespace velliqor {

// Three groups of commands, each given as caption and key; Command() below fetches each action by
// the same key.
TEnginesForm::TEnginesForm(QWidget* owner, std::vector<TSearchEngine> rows)
    : TListDialog(
          owner, QStringLiteral("EnginesForm"), QStringLiteral("Engines"),
          {{{QStringLiteral("Add..."), QStringLiteral("Add")},
            {QStringLiteral("Edit..."), QStringLiteral("Edit")},
            {QStringLiteral("Delete..."), QStringLiteral("Del")}},
           {{QStringLiteral("Move up"), QStringLiteral("Up")}, {QStringLiteral("Move down"), QStringLiteral("Down")}},
           {{QStringLiteral("Reset..."), QStringLiteral("Reset")}}}),
      rows_(std::move(rows)),
      AddAction(Command(QStringLiteral("Add"))),
      EditAction(Command(QStringLiteral("Edit"))),
      DelAction(Command(QStringLiteral("Del"))),
      UpAction(Command(QStringLiteral("Up"))),
      DownAction(Command(QStringLiteral("Down"))),
      ResetAction(Command(QStringLiteral("Reset")))
{
    connect(AddAction, &QAction::triggered, this, &TEnginesForm::AddActionExecute);
    connect(EditAction, &QAction::triggered, this, &TEnginesForm::EditActionExecute);
    connect(DelAction, &QAction::triggered, this, &TEnginesForm::DelActionExecute);
    // Move up and Move down share MoveRow, with -1 as up and 1 as down.
    connect(UpAction, &QAction::triggered, this, [this] { MoveRow(-1); });
    connect(DownAction, &QAction::triggered, this, [this] { MoveRow(1); });
    connect(ResetAction, &QAction::triggered, this, &TEnginesForm::ResetActionExecute);
    // Both signals are followed, since the current row and the selection can change apart from
    // each other, and UpdateActions needs both.
    connect(ListBox, &QListWidget::currentRowChanged, this, &TEnginesForm::UpdateActions);
    connect(ListBox, &QListWidget::itemSelectionChanged, this, &TEnginesForm::UpdateActions);
    connect(ListBox, &QListWidget::itemChanged, this, &TEnginesForm::ItemChanged);
    // A double click works as the Edit command on the clicked row.
    connect(ListBox, &QListWidget::itemDoubleClicked, EditAction, &QAction::trigger);

    // As in the filter list: no row is current at first, and the focus
    // starts on OK so that the list does not make its first row current.
    ShowRows(-1);
    OkButton->setFocus();
}

TEnginesForm::~TEnginesForm() = default;

const std::vector<TSearchEngine>& TEnginesForm::Rows() const { return rows_; }

void TEnginesForm::ShowRows(int current)
{
    // showing_ goes up before clear(), because setting each new item's check state emits
    // itemChanged, and ItemChanged must not treat it as the user's tick.
    showing_ = true;
    ListBox->clear();
    for (const TSearchEngine& row : rows_) {
        auto* item = new QListWidgetItem(EngineRowText(row), ListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(row.On ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(PlainAsRichText(QString::fromStdString(FormatEngineRow(row))));
    }
    showing_ = false;
    // The current row is set only after showing_ is down; -1 leaves no row current.
    ListBox->setCurrentRow(current);
    UpdateActions();
}

void TEnginesForm::UpdateActions()
{
    // A chosen row is selected too; the list makes its first row current on
    // its own, unselected, when the focus tabs in.
    const QListWidgetItem* current = ListBox->currentItem();
    // Current but unselected is the row the list picks on its own, so it does not count as chosen.
    const bool rowChosen = current != nullptr && current->isSelected();
    const int row = ListBox->currentRow();
    EditAction->setEnabled(rowChosen);
    DelAction->setEnabled(rowChosen);
    // With three rows and row 2 chosen, Move up is on and Move down is off, since 3 < 3 fails.
    UpAction->setEnabled(rowChosen && row > 0);
    DownAction->setEnabled(rowChosen && row + 1 < ListBox->count());
}

void TEnginesForm::ItemChanged(QListWidgetItem* item)
{
    const int row = ListBox->row(item);
    // Items built by ShowRows are ignored, and so is an item outside rows_; otherwise the user's
    // tick becomes the row's On and its tooltip is rebuilt.
    if (showing_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
    TSearchEngine& engine = rows_[static_cast<std::size_t>(row)];
    engine.On = item->checkState() == Qt::Checked;
    item->setToolTip(PlainAsRichText(QString::fromStdString(FormatEngineRow(engine))));
}

void TEnginesForm::AddActionExecute()
{
    // The new row is checked against every existing row, so it may take none of their names.
    TEngineEditForm edit(this, rows_, TEditPurpose::Add);
    if (edit.exec() != QDialog::Accepted) return;
    rows_.push_back(edit.Row());
    ShowRows(-1);
}

void TEnginesForm::EditActionExecute()
{
    const int row = ListBox->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    // Every row but the edited one goes in as the others, so the row may keep its own name. After
    // OK it stays current.
    std::vector<TSearchEngine> others = rows_;
    others.erase(others.begin() + row);
    TEngineEditForm edit(this, std::move(others));
    edit.SetRow(rows_[static_cast<std::size_t>(row)]);
    if (edit.exec() != QDialog::Accepted) return;
    rows_[static_cast<std::size_t>(row)] = edit.Row();
    ShowRows(row);
}

void TEnginesForm::DelActionExecute()
{
    const int row = ListBox->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    // Nothing is removed unless the user answers Yes.
    if (!Confirm(this, QString::fromLatin1(kDeleteEngineQuestion))) return;
    rows_.erase(rows_.begin() + row);
    // As after any removal, no row is current until the user picks one.
    ShowRows(-1);
}

void TEnginesForm::MoveRow(int by)
{
    const int row = ListBox->currentRow();
    const int to = row + by;
    // With 4 rows, moving row 3 down gives 4, which is out of range, so nothing moves; with no
    // current row nothing moves either.
    if (row < 0 || to < 0 || to >= static_cast<int>(rows_.size())) return;
    std::swap(rows_[static_cast<std::size_t>(row)], rows_[static_cast<std::size_t>(to)]);
    ShowRows(to);
}

void TEnginesForm::ResetActionExecute()
{
    if (!Confirm(this, QString::fromLatin1(kResetEnginesQuestion))) return;
    // Only the working copy is replaced; the caller sees the built-in rows only after OK.
    rows_ = SearchEngineTable();
    ShowRows(-1);
}

void TEnginesForm::done(int result)
{
    if (result == QDialog::Accepted) {
        // The whole table is checked on OK only; a fault keeps the dialog open with the rows as
        // edited.
        if (const std::string fault = EngineTableFault(rows_); !fault.empty()) {
            ShowMessage(this, EngineFaultText(fault));
            return;
        }
    }
    QDialog::done(result);
}

}  // namespace velliqor
