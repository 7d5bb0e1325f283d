/*
 * Shows the visible list as a flat table model for the results view. It holds references to the
 * list and to the view state, which it does not own, so every query reads them as they are now.
 * Whoever changes the list does so inside Reset or Reorder, so that attached views drop or re-lay
 * their rows around the change. Cell texts, tips and alignment come from the results/rows helpers.
 */
#include "resultsmodel.h"

#include "results/rows/rowtexts.h"

#include <QGuiApplication>
#include <QPalette>

namespace velliqor {

namespace {

// Indexed by column; headerData reads only indexes below ColumnCount(list_).
const char* const kColumnCaptions[kMaxColumnCount] = {"N", "Search phrase", "Hits", "Position", "Score", "Engine"};

}  // namespace

TResultsModel::TResultsModel(const TVisibleList& list, const TViewState& view, QObject* parent)
    : QAbstractTableModel(parent), list_(list), view_(view)
{
}

// Any valid parent gets no rows, which keeps the model a flat table.
int TResultsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_.Count(); }

int TResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount(list_); }

QVariant TResultsModel::data(const QModelIndex& index, int role) const
{
    // Indexes are checked against the list as it is now, not as it was when the view asked.
    if (!index.isValid() || index.row() >= list_.Count() || index.column() >= ColumnCount(list_)) return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(list_, index.row(), index.column(), view_.ShowPercent, locale_);
    case Qt::TextAlignmentRole:
        return ColumnAlignment(index.column()).toInt();
    case Qt::ToolTipRole:
        // An empty tip gives no variant, so no tooltip appears.
        if (QString tip = CellToolTip(list_, index.row(), index.column()); !tip.isEmpty()) return tip;
        return {};
    case Qt::ForegroundRole:
        // The text that stands for no phrase is set apart from phrases.
        if (index.column() == kColumnPhrase && list_[index.row()].WithoutPhrase())
            return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    default:
        return {};
    }
}

QVariant TResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount(list_)) return {};
    // A caption stands over its column's texts.
    if (role == Qt::TextAlignmentRole) return ColumnAlignment(section).toInt();
    if (role != Qt::DisplayRole) return {};
    return QString::fromLatin1(kColumnCaptions[section]);
}

void TResultsModel::ShowPercentChanged()
{
    // view_.ShowPercent is read by reference, so the caller sets it before calling this. Only the
    // Hits column's text depends on it. An empty list sends nothing, as index(-1, …) would be
    // invalid.
    if (list_.Count() > 0)
        emit dataChanged(index(0, kColumnHits), index(list_.Count() - 1, kColumnHits), {Qt::DisplayRole});
}

void TResultsModel::Reset(const std::function<void()>& change)
{
    // The change runs between begin and end, so views release their indexes before the list
    // changes under them.
    beginResetModel();
    change();
    endResetModel();
}

void TResultsModel::Reorder(const std::function<void()>& change)
{
    // The rows stay the same and only their order changes, so views keep the model and just lay
    // the rows out again.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    change();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace velliqor
