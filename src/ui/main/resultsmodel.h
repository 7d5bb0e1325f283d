#pragma once
// The table's model: a window onto the visible list, shown as the view state
// says. It keeps no rows of its own; every cell is formatted when the view
// paints it.

#include "results/view/viewstate.h"
#include "results/view/visiblelist.h"

#include <QAbstractTableModel>
#include <QLocale>

#include <functional>

namespace velliqor {

class TResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TResultsModel(const TVisibleList& list, const TViewState& view, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The view's ShowPercent has changed: the hits column is painted anew.
    void ShowPercentChanged();

    // The list is about to be refilled or emptied by `change`: one reset.
    void Reset(const std::function<void()>& change);
    // The list is about to be reordered by `change`. Persistent indexes (the
    // selection, the current row) keep their row numbers, as the view keeps
    // selection by row.
    void Reorder(const std::function<void()>& change);

private:
    const TVisibleList& list_;
    const TViewState& view_;
    QLocale locale_;
};

}  // namespace velliqor
