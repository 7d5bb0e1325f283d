// Files dropped on the window from a file manager: one Open of them.

#include "mainform.h"

#include "results/files/droppedfiles.h"
#include "ui/common/messageboxes.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace velliqor {

namespace {

// The drag source learns that nothing was done, so it neither counts the
// drop as a copy nor removes what it offered to move.
void Refuse(QDropEvent* event)
{
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

// Refused during a load, so that the cursor says so; taken as a copy, so
// that the file manager never removes what it offered to move.
void AnswerDrag(QDropEvent* event, bool loading)
{
    if (loading || !event->mimeData()->hasUrls() || !(event->possibleActions() & Qt::CopyAction)) {
        Refuse(event);
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

}  // namespace

void TMainForm::dragEnterEvent(QDragEnterEvent* event) { AnswerDrag(event, Loading()); }

void TMainForm::dragMoveEvent(QDragMoveEvent* event) { AnswerDrag(event, Loading()); }

void TMainForm::dropEvent(QDropEvent* event)
{
    AnswerDrag(event, Loading());
    if (!event->isAccepted()) return;
    const TDroppedFiles dropped = SortDroppedUrls(event->mimeData()->urls());
    if (!dropped.Refused.isEmpty()) {
        Refuse(event);
        // After the drop has ended: the file manager waits for its answer.
        QMetaObject::invokeMethod(
            this, [this, message = RefusedDropMessage(dropped.Refused)] { ShowMessage(this, message); },
            Qt::QueuedConnection);
        return;
    }
    StartLoad(dropped.Files);
}

}  // namespace velliqor
