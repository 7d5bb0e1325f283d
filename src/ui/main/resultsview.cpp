#include "resultsview.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>

namespace velliqor {

TResultsView::TResultsView(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("ListView"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setSortingEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    // Millions of rows: one fixed height, nothing measured per row.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

bool TResultsView::TextCutShort(const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.text = text;
    option.features |= QStyleOptionViewItem::HasDisplay;
    // The room QCommonStyle draws the text in: the text's rectangle less a
    // margin at either end.
    const QRect room = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return option.fontMetrics.horizontalAdvance(text) > room.width() - 2 * margin;
}

void TResultsView::focusInEvent(QFocusEvent* event)
{
    // The base makes the first row current when none is, for the keys; the
    // arrow keys start from the first row without it.
    const bool hadCurrent = currentIndex().isValid();
    QTableView::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid()) selectionModel()->clearCurrentIndex();
}

void TResultsView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        event->ignore();
        return;
    }
    // Shift+F10 asks for the context menu as the Menu key does: at the
    // current row.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        const QPoint at = inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(this, &menu);
        return;
    }
    QTableView::keyPressEvent(event);
}

bool TResultsView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString tip = index.data(Qt::ToolTipRole).toString();
    if (tip.isEmpty() || !TextCutShort(index)) {
        QToolTip::hideText();
        return true;
    }
    // Rich text to the tip, so that a long phrase wraps, escaped, so that it
    // reads as the log has it.
    QToolTip::showText(help->globalPos(), QStringLiteral("<p>") + tip.toHtmlEscaped() + QStringLiteral("</p>"),
                       viewport(), visualRect(index));
    return true;
}

}  // namespace velliqor
