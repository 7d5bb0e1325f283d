#pragma once
// The results table: whole rows selected, one fixed row height for millions
// of rows, and no copy of its own. Ctrl+C belongs to the window's Copy
// command, which copies the selected rows; the view would otherwise copy its
// current cell whenever that command is off.
// No row is current until the user picks one: a row the view made current
// by itself, as focus comes in, would be selected and scrolled to by the
// next sort. Tab moves on to the next control instead of walking the cells.

#include <QTableView>

namespace velliqor {

class TResultsView : public QTableView {
    Q_OBJECT
public:
    explicit TResultsView(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace velliqor
