#pragma once
// The bar above the table that tells of the site's own search a load
// found and no row in force reads, with Add it and Not now; hidden
// otherwise. It says so without stopping the user, as a box would.

#include "engine/sitesearch/finder.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace velliqor {

class TSiteSearchBar : public QFrame {
    Q_OBJECT
public:
    explicit TSiteSearchBar(QWidget* parent = nullptr);

    // Shows the bar for `found`.
    void Offer(const TFoundSiteSearch& found);
    // What the bar offers while it is shown.
    const TFoundSiteSearch& Offered() const { return offered_; }

signals:
    // Add it: the bar hides first.
    void Accepted();
    // Not now: the bar hides first.
    void Declined();

private:
    TFoundSiteSearch offered_;
    QLabel* TextLabel;
    QPushButton* AddButton;
    QPushButton* NotNowButton;
};

}  // namespace velliqor
