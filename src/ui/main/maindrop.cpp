// Files dropped on the window from a file manager: one Open of them.

#include "mainform.h"

#include "results/droppedfiles.h"
#include "ui/common/messageboxes.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace velliqor {

namespace {

// Refused during a load, so that the cursor says so; taken as a copy, so
// that the file manager never removes what it offered to move.
void AnswerDrag(QDropEvent* event, bool loading)
{
    if (loading || !event->mimeData()->hasUrls() || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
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
        event->ignore();
        // After the drop has ended: the file manager waits for its answer.
        QMetaObject::invokeMethod(
            this, [this, message = RefusedDropMessage(dropped.Refused)] { ShowMessage(this, message); },
            Qt::QueuedConnection);
        return;
    }
    StartLoad(dropped.Files);
}

}  // namespace velliqor
