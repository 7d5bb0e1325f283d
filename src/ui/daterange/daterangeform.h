#pragma once
// The date range dialog: the first and last day the view shows, within the
// days the load saw, or all dates at one click. The caller runs exec() and
// reads Range() after it was accepted.

#include "engine/table/days.h"

#include <QDialog>

#include <optional>

class QDateEdit;
class QLabel;
class QPushButton;

namespace velliqor {

class TDateRangeForm : public QDialog {
    Q_OBJECT

public:
    // The fields take the days of `seen` and start at `shown`, the span in
    // force, or at all of `seen` when there is none.
    TDateRangeForm(QWidget* owner, TDaySpan seen, const std::optional<TDaySpan>& shown);

    // After OK the days in the fields; after All dates none.
    std::optional<TDaySpan> Range() const;

    // OK refuses a From date after the To date with the plain message box
    // and keeps the dialog open.
    void done(int result) override;

private:
    QLabel* FromLabel;
    QDateEdit* FromEdit;
    QLabel* ToLabel;
    QDateEdit* ToEdit;
    QPushButton* AllButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    bool allDates_ = false;
};

}  // namespace velliqor
