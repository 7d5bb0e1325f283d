#pragma once
// The results table: whole rows selected, one fixed row height for millions
// of rows, and no copy of its own. Ctrl+C belongs to the window's Copy
// command, which copies the selected rows; the view would otherwise copy its
// current cell whenever that command is off.

#include <QTableView>

namespace velliqor {

class TResultsView : public QTableView {
    Q_OBJECT
public:
    explicit TResultsView(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace velliqor
