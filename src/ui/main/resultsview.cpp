#include "resultsview.h"

#include <QHeaderView>
#include <QKeyEvent>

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
    QTableView::keyPressEvent(event);
}

}  // namespace velliqor
