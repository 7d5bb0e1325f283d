/*
 * A label over the table's viewport that keeps the viewport's size through an event filter and is
 * visible only while it has text.
 */
#include "emptytablenote.h"

#include <QEvent>

namespace velliqor {

TEmptyTableNote::TEmptyTableNote(QWidget* viewport) : QLabel(viewport)
{
    setObjectName(QStringLiteral("EmptyTableNote"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setMargin(12);
    // Clicks reach the table under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(viewport->rect());
    viewport->installEventFilter(this);
    hide();
}

void TEmptyTableNote::SetNote(const QString& text)
{
    setText(text);
    setVisible(!text.isEmpty());
}

bool TEmptyTableNote::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the viewport resize the note.
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QLabel::eventFilter(watched, event);
}

}  // namespace velliqor
