#pragma once
// The results table: whole rows selected, one fixed row height for millions
// of rows, and no copy of its own. Ctrl+C belongs to the window's Copy
// command, which copies the selected rows; the view would otherwise copy its
// current cell whenever that command is off. A cell's tip (the model's
// Qt::ToolTipRole, a phrase's whole text) shows only while its column cuts
// the text short, and as plain text, whatever markup a phrase holds.
// No row is current until the user picks one: a row the view made current
// by itself, as focus comes in, would be selected and scrolled to by the
// next sort. Tab moves on to the next control instead of walking the cells.
// Shift+F10 opens the context menu, as the Menu key does.

#include <QTableView>

namespace velliqor {

class TResultsView : public QTableView {
    Q_OBJECT
public:
    explicit TResultsView(QWidget* parent = nullptr);

    // True when the cell's text is wider than the room its column gives it,
    // so that the view draws it elided.
    bool TextCutShort(const QModelIndex& index) const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
};

}  // namespace velliqor
