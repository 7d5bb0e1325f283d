#pragma once
// The table's model: a window onto the visible list. It keeps no rows of its
// own; every cell is formatted when the view paints it.

#include "results/numbertext.h"
#include "results/visiblelist.h"

#include <QAbstractTableModel>

#include <functional>

namespace velliqor {

class TResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TResultsModel(const TVisibleList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    bool ShowPercent() const { return showPercent_; }
    // Repaints every cell: the hits column changes its form.
    void SetShowPercent(bool on);

    // The list is about to be refilled or emptied by `change`: one reset.
    void Reset(const std::function<void()>& change);
    // The list is about to be reordered by `change`. Persistent indexes (the
    // selection, the current row) keep their row numbers, as the view keeps
    // selection by row.
    void Reorder(const std::function<void()>& change);

private:
    const TVisibleList& list_;
    NumberSeparators separators_;
    bool showPercent_ = false;
};

}  // namespace velliqor
