#pragma once
// A text in the place of an empty table, as large as the table's viewport,
// which it follows; the mouse goes through it to the table.

#include <QLabel>

namespace velliqor {

class TEmptyTableNote : public QLabel {
    Q_OBJECT
public:
    explicit TEmptyTableNote(QWidget* viewport);

    // Shown while not empty; as plain text, whatever it holds.
    void SetNote(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velliqor
