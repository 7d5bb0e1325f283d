/*
 * Runs the date range dialog: two date fields held to the days the load saw, with OK, Cancel and
 * All dates buttons. The constructor fills, wires and lays out the widgets. All dates raises
 * allDates_ before accepting, so Range() gives none. OK goes through done(), which keeps the
 * dialog open while From is after To. Range() reads the fields as they stand, so it means
 * something only after exec() returned Accepted.
 */
#include "ui/daterange/daterangeform.h"

#include "results/text/dayspantext.h"
#include "ui/common/messageboxes.h"
#include "ui/daterange/datefield.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velliqor {

namespace {

// The days as FormatDay writes them.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Both fields share this setup: days shown in the FormatDay format, a calendar popup, and a range
// from the first to the last seen day, with `day` as the starting date.
void PrepareDateEdit(QDateEdit& edit, TDaySpan seen, TDay day)
{
    edit.setDisplayFormat(kDateFormat);
    edit.setCalendarPopup(true);
    edit.setDateRange(DateOfDay(seen.First), DateOfDay(seen.Last));
    edit.setDate(DateOfDay(day));
}

}  // namespace

TDateRangeForm::TDateRangeForm(QWidget* owner, TDaySpan seen, const std::optional<TDaySpan>& shown)
    : QDialog(owner),
      FromLabel(new QLabel(QStringLiteral("&From"), this)),
      FromEdit(new TDateField(this)),
      ToLabel(new QLabel(QStringLiteral("&To"), this)),
      ToEdit(new TDateField(this)),
      AllButton(new QPushButton(QStringLiteral("&All dates"), this)),
      OKButton(new QPushButton(QStringLiteral("OK"), this)),
      CancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("DateRangeForm"));
    setWindowTitle(QStringLiteral("Date range"));
    FromLabel->setObjectName(QStringLiteral("FromLabel"));
    FromEdit->setObjectName(QStringLiteral("FromEdit"));
    ToLabel->setObjectName(QStringLiteral("ToLabel"));
    ToEdit->setObjectName(QStringLiteral("ToEdit"));
    AllButton->setObjectName(QStringLiteral("AllButton"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    // With no span in force the fields start at the whole of `seen`: seen 2024-03-01 to 2024-03-31
    // gives From 2024-03-01 and To 2024-03-31.
    const TDaySpan start = shown.value_or(seen);
    PrepareDateEdit(*FromEdit, seen, start.First);
    PrepareDateEdit(*ToEdit, seen, start.Last);
    FromLabel->setBuddy(FromEdit);
    ToLabel->setBuddy(ToEdit);
    OKButton->setDefault(true);
    // The flag is raised before accept() so that done() skips the order check and Range() returns
    // none; nothing here lowers it again.
    connect(AllButton, &QPushButton::clicked, this, [this] {
        allDates_ = true;
        accept();
    });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(FromLabel, 0, 0);
    fields->addWidget(FromEdit, 0, 1);
    fields->addWidget(ToLabel, 1, 0);
    fields->addWidget(ToEdit, 1, 1);
    fields->setColumnMinimumWidth(1, 160);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    buttons->addWidget(AllButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // A fixed dialog border: the layout decides the size, the user cannot.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab runs through the two fields, then OK, Cancel and All dates, the order the buttons stand
    // in the layout.
    setTabOrder(FromEdit, ToEdit);
    setTabOrder(ToEdit, OKButton);
    setTabOrder(OKButton, CancelButton);
    setTabOrder(CancelButton, AllButton);
    FromEdit->setFocus();
}

// The days come straight from the fields. After OK, done() has already refused From after To, so
// First is never after Last; equal days give a one-day span.
std::optional<TDaySpan> TDateRangeForm::Range() const
{
    if (allDates_) return std::nullopt;
    return TDaySpan{DayOfDate(FromEdit->date()), DayOfDate(ToEdit->date())};
}

void TDateRangeForm::done(int result)
{
    // Only an accept is checked: Cancel and closing pass through, and so does All dates, for which
    // the fields do not count. From 2024-03-12 with To 2024-03-11 shows the message, puts the
    // focus back on From and returns before QDialog::done, so the dialog stays open.
    if (result == QDialog::Accepted && !allDates_ && FromEdit->date() > ToEdit->date()) {
        ShowMessage(this, QString::fromLatin1(kDaySpanReversedMessage));
        FromEdit->setFocus();
        return;
    }
    QDialog::done(result);
}

}  // namespace velliqor
