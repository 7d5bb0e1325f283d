// The site's own search that a load found: the bar's offer above the table,
// Add it, and Options > Site host, which names the site.

#include "mainform.h"
#include "sitesearchbar.h"

#include "engine/referrers/enginerow.h"
#include "engine/sitesearch/sitehost.h"
#include "ui/common/messageboxes.h"

#include <QInputDialog>

namespace velliqor {

// The found searches are tried in their order: the first that no engine row in force already
// reads, and whose row text the user has not declined, goes on the bar. When none is left, an
// empty list included, the bar hides.
void TMainForm::OfferSiteSearch(const std::vector<TFoundSiteSearch>& found)
{
    TSiteSearchBar* bar = resultsPane_->SiteSearchBar();
    for (const TFoundSiteSearch& search : found) {
        if (ReadByRows(search, loads_->Options().Engines) || declinedSiteSearch_.contains(FormatEngineRow(search.Row)))
            continue;
        bar->Offer(search);
        return;
    }
    bar->hide();
}

void TMainForm::AddSiteSearchRow()
{
    // The offered row is added to the rows in force, which UseEngineRows also stores. The files
    // are read again only when the last load can be repeated.
    UseEngineRows(WithFoundRow(loads_->Options().Engines.Rows(), resultsPane_->SiteSearchBar()->Offered().Row));
    if (loads_->CanReload()) ReloadActionExecute();
}

void TMainForm::SiteHostActionExecute()
{
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SiteHostForm"));
    dialog.setWindowTitle(QStringLiteral("Site host"));
    dialog.setLabelText(QStringLiteral("The host of the site whose own search each load looks for\n"
                                       "(empty: the host the log names most):"));
    dialog.setTextValue(QString::fromStdString(loads_->SiteHost()));
    // Cancel leaves the host as it was.
    if (dialog.exec() != QDialog::Accepted) return;
    const QString typed = dialog.textValue().trimmed();
    std::string host = SiteHostOf(typed.toStdString());
    // Text that SiteHostOf turns into no host is refused with a message. An empty field passes,
    // and clears the host so that each load finds it.
    if (host.empty() && !typed.isEmpty()) {
        ShowMessage(this, QStringLiteral("\"%1\" is no host name.").arg(typed));
        return;
    }
    loads_->SetSiteHost(std::move(host));
}

}  // namespace velliqor
