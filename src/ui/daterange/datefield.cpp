#include "ui/daterange/datefield.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace velliqor {

TDateField::TDateField(QWidget* parent) : QDateEdit(parent) {}

void TDateField::keyPressEvent(QKeyEvent* event)
{
    const QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    // The section's start: where the cursor stands, or where a selection of
    // the section begins.
    const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const bool justMovedOn = at > 0 && at <= text.size() && text.at(at - 1) == event->text();
    if (event->text() == QLatin1String("-") && justMovedOn) {
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

}  // namespace velliqor
