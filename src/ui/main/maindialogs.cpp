// The commands that open a dialog: Find, Filters, Engines, Date range and About.

#include "mainform.h"

#include "resultsmodel.h"

#include "results/text/dayspantext.h"
#include "results/view/find.h"
#include "settings/warning.h"
#include "storedview/storedengines.h"
#include "ui/about/aboutform.h"
#include "ui/common/messageboxes.h"
#include "ui/daterange/daterangeform.h"
#include "ui/engines/enginesform.h"
#include "ui/filter/filterform.h"
#include "ui/find/findform.h"

#include <QLabel>

namespace velliqor {

// An empty list has nothing to search, so no dialog opens.
void TMainForm::FindActionExecute()
{
    if (visibleList_.Empty()) return;
    TFindForm form(this);
    form.SetFindText(view_.FindText);
    form.SetCaseSensitive((view_.FindFlags & kFindCaseSensitive) != 0);
    if (form.exec() != QDialog::Accepted) return;
    view_.FindText = form.FindText();
    // Only the case-sensitive bit follows the dialog; any other bits of FindFlags are kept.
    view_.FindFlags =
        form.CaseSensitive() ? (view_.FindFlags | kFindCaseSensitive) : (view_.FindFlags & ~kFindCaseSensitive);
    // The list's find state is reset before the new text's first search.
    visibleList_.ResetFind();
    FindNext();
}

void TMainForm::MoreActionExecute()
{
    if (!CanFindAgain(visibleList_)) return;
    FindNext();
}

void TMainForm::FindNext()
{
    // A match is focused in the results pane; with none, the message names the text searched for.
    if (const std::optional<std::int32_t> row = velliqor::FindNext(visibleList_, view_.FindText, view_.FindFlags))
        resultsPane_->FocusRow(*row, false);
    else
        ShowMessage(this, FindNotFoundMessage(view_.FindText));
}

void TMainForm::FilterActionExecute()
{
    TFilterForm form(this, view_.Filters);
    if (form.exec() != QDialog::Accepted) return;
    view_.Filters = form.Filters();
    // The accepted filters take effect at once, by rebuilding the visible list.
    RebuildVisibleList();
}

void TMainForm::EnginesActionExecute()
{
    TEnginesForm form(this, loads_->Options().Engines.Rows());
    // A cancelled dialog, or the same rows, changes nothing and writes nothing.
    if (form.exec() != QDialog::Accepted || form.Rows() == loads_->Options().Engines.Rows()) return;
    // Unchanged rows are not written: a store without them keeps following
    // the built-in rows.
    UseEngineRows(form.Rows());
    // The table shown was read with the old rows, hence the offer to read the files again.
    if (loads_->CanReload() && Confirm(this, QString::fromLatin1(kReadAgainQuestion))) ReloadActionExecute();
}

void TMainForm::UseEngineRows(const std::vector<TSearchEngine>& rows)
{
    std::vector<std::string> notSaved;
    {
        // Warnings are gathered only while saving and reported only if the save failed; the loads
        // get the new rows either way.
        TWarningCollector warnings;
        if (!SaveStoredEngines(rows)) notSaved = warnings.Take();
    }
    loads_->SetEngines(TSearchEngines(rows));
    if (const std::string message = NotSavedMessage(notSaved); !message.empty())
        ShowMessage(this, QString::fromStdString(message));
}

void TMainForm::DateRangeActionExecute()
{
    // Without a finished table there are no days to pick from.
    const std::optional<TDaySpan> seen = Loading() ? std::nullopt : ranges_.DaysSeen();
    if (!seen) return;
    TDateRangeForm form(this, *seen, daySpan_);
    // A cancelled dialog, or the same span, keeps the table as it is.
    if (form.exec() != QDialog::Accepted || form.Range() == daySpan_) return;
    ShowDaySpan(form.Range());
}

void TMainForm::ShowDaySpan(const std::optional<TDaySpan>& span)
{
    // The span's own table: nothing of the old selection applies to it.
    Model()->Reset([&] { view_.Rebuild(visibleList_, ranges_, span, dayPart_); });
    // The title and the status label read daySpan_, so it is set before they are updated.
    daySpan_ = span;
    ShowDaySpanText();
    UpdateActions();
}

void TMainForm::ShowDaySpanText()
{
    setWindowTitle(TitleWithDaySpan(loadedTitle_, daySpan_));
    daySpanLabel_->setText(DaySpanStatus(daySpan_));
    // The label shows only while a span limits the list.
    daySpanLabel_->setVisible(daySpan_.has_value());
}

void TMainForm::AboutActionExecute()
{
    TAboutForm form(this);
    form.exec();
}

}  // namespace velliqor
