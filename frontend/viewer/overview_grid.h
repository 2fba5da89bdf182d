#pragma once

#include <QSortFilterProxyModel>
#include <optional>

#include "frontend/viewer/result_grid.h"

namespace kivo::gui {

/// The filter row's choices; a choice left empty lets every row pass.
struct OverviewFilter {
    std::optional<QString> scenario;  ///< exact scenario
    std::optional<double> threshold;  ///< threshold concentration as the tables key it
    std::optional<int> windowDays;    ///< window length in days ...
    bool userWindow = false;          ///< ... and whether it is the user window
};

/// Sorts an overview table by the typed values of its cells (numbers as numbers, a cell
/// without a number first) and filters it by scenario, threshold and window, each applied
/// where the table's rows have such a value.
class OverviewFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    explicit OverviewFilterModel(QObject* parent = nullptr);
    /// Applies new filter choices.
    void setFilter(const OverviewFilter& filter);

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  private:
    OverviewFilter filter_;
};

/// A sortable grid of an overview table: click a heading to sort, Ctrl+C copies the selected
/// cells as the other grids do.
class TOverviewGrid : public TResultGrid {
    Q_OBJECT

  public:
    explicit TOverviewGrid(QWidget* parent = nullptr);
    /// Shows `model`, which the grid takes over, through a filter model of this grid.
    void setTable(QAbstractItemModel* model);
    OverviewFilterModel* filterModel() const { return filter_; }

  private:
    OverviewFilterModel* filter_;
};

}  // namespace kivo::gui
