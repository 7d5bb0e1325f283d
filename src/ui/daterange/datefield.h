#pragma once
// A date field that takes a date typed whole with its dashes: "2024-03-11"
// gives that date.

#include <QDateEdit>

namespace velliqor {

class TDateField : public QDateEdit {
    Q_OBJECT

public:
    explicit TDateField(QWidget* parent = nullptr);

protected:
    // A section typed in full moves on to the next by itself; the dash the
    // user types after it would move on once more, and the rest of the date
    // would land a section too far. That dash is dropped.
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace velliqor
