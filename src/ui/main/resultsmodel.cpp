#include "resultsmodel.h"

#include "results/rowtexts.h"

namespace velliqor {

namespace {

const char* const kColumnCaptions[kColumnCount] = {"N", "Search phrase", "Hits", "Position", "Score"};

}  // namespace

TResultsModel::TResultsModel(const TVisibleList& list, const TViewState& view, QObject* parent)
    : QAbstractTableModel(parent), list_(list), view_(view), separators_(LocaleSeparators())
{
}

int TResultsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_.Count(); }

int TResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant TResultsModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= list_.Count() || index.column() >= kColumnCount)
        return {};
    return CellText(list_, index.row(), index.column(), view_.ShowPercent, separators_);
}

QVariant TResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount) return {};
    return QString::fromLatin1(kColumnCaptions[section]);
}

void TResultsModel::ShowPercentChanged()
{
    if (list_.Count() > 0)
        emit dataChanged(index(0, kColumnHits), index(list_.Count() - 1, kColumnHits), {Qt::DisplayRole});
}

void TResultsModel::Reset(const std::function<void()>& change)
{
    beginResetModel();
    change();
    endResetModel();
}

void TResultsModel::Reorder(const std::function<void()>& change)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    change();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace velliqor
