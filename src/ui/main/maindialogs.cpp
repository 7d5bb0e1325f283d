// The commands that open a dialog: Find, Filters and About.

#include "mainform.h"

#include "resultsmodel.h"

#include "results/find.h"
#include "ui/about/aboutform.h"
#include "ui/common/messageboxes.h"
#include "ui/filter/filterform.h"
#include "ui/find/findform.h"

#include <QTableView>

namespace velliqor {

void TMainForm::FindActionExecute()
{
    if (visibleList_.Empty()) return;
    TFindForm form(this);
    form.SetFindText(findText_);
    form.SetCaseSensitive((findFlags_ & kFindCaseSensitive) != 0);
    if (form.exec() != QDialog::Accepted) return;
    findText_ = form.FindText();
    findFlags_ = form.CaseSensitive() ? (findFlags_ | kFindCaseSensitive) : (findFlags_ & ~kFindCaseSensitive);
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
    if (const std::optional<std::int32_t> row = velliqor::FindNext(visibleList_, findText_, findFlags_))
        FocusRow(*row, false);
    else
        ShowMessage(this, FindNotFoundMessage(findText_));
}

void TMainForm::FilterActionExecute()
{
    TFilterForm form(this, filters_);
    if (form.exec() != QDialog::Accepted) return;
    filters_ = form.Filters();
    RebuildVisibleList();
}

void TMainForm::AboutActionExecute()
{
    TAboutForm form(this);
    form.exec();
}

}  // namespace velliqor
