/*
 * Shows, in a panel above the table, the text for a found site search with Add it and Not now
 * buttons. Offer stores the offer and shows the bar, and either button hides it before emitting
 * Accepted or Declined.
 */
#include "sitesearchbar.h"

#include "results/text/sitesearchtext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace velliqor {

TSiteSearchBar::TSiteSearchBar(QWidget* parent)
    : QFrame(parent),
      TextLabel(new QLabel(this)),
      AddButton(new QPushButton(QStringLiteral("Add it"), this)),
      NotNowButton(new QPushButton(QStringLiteral("Not now"), this))
{
    setObjectName(QStringLiteral("SiteSearchBar"));
    TextLabel->setObjectName(QStringLiteral("SiteSearchText"));
    AddButton->setObjectName(QStringLiteral("AddSiteSearchButton"));
    NotNowButton->setObjectName(QStringLiteral("NotNowButton"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The panel and its text take the tooltip colours.
    setBackgroundRole(QPalette::ToolTipBase);
    TextLabel->setForegroundRole(QPalette::ToolTipText);
    // Plain text, so any markup in the found text shows as it is.
    TextLabel->setTextFormat(Qt::PlainText);
    TextLabel->setWordWrap(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    layout->addWidget(TextLabel, 1);
    layout->addWidget(AddButton);
    layout->addWidget(NotNowButton);

    connect(AddButton, &QPushButton::clicked, this, [this] {
        // Hidden before the signal, so a handler that offers again leaves the bar shown.
        hide();
        emit Accepted();
    });
    connect(NotNowButton, &QPushButton::clicked, this, [this] {
        hide();
        emit Declined();
    });
    hide();
}

void TSiteSearchBar::Offer(const TFoundSiteSearch& found)
{
    // Kept so that Offered returns what the bar is showing.
    offered_ = found;
    TextLabel->setText(SiteSearchFoundText(found, QLocale()));
    show();
}

}  // namespace velliqor
