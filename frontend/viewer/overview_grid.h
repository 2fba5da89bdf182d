#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <memory>
#include <vector>

#include "frontend/viewer/overview_tables.h"

namespace kivo::gui {

/// The cells of a column as numbers (the leading number of each cell, NaN for "-" or an empty
/// cell), or an empty list when the column holds text.
std::vector<double> NumericColumn(const TextTable& table, int column);

/// The selected cells as the grids copy them: TAB between cells, CR LF after each row, rows
/// and columns in the order shown, cells not selected inside the selection's bounds empty.
QString SelectedCellsText(const QAbstractItemModel& model, const QModelIndexList& selected);

/// A read-only table model over a TextTable; the sort role gives numbers in numeric columns,
/// each column read as numbers when it is first sorted.
class TextTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    static constexpr int kSortRole = Qt::UserRole;

    explicit TextTableModel(std::shared_ptr<const TextTable> table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    const std::vector<double>& NumbersOf(int column) const;
    std::shared_ptr<const TextTable> table_;
    mutable std::vector<std::vector<double>> numbers_;
    mutable std::vector<bool> numbersRead_;
};

/// The filter row's choices; an empty text lets every row pass.
struct OverviewFilter {
    QString scenario;   ///< exact scenario cell
    QString threshold;  ///< threshold key (1.000e-01)
    QString window;     ///< exact window size cell
};

/// Sorts (numerically where the column is numeric) and filters an overview table by scenario,
/// threshold and window size, each applied where the table has such a column.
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
    int ColumnTitled(const QString& start) const;
    OverviewFilter filter_;
};

/// A sortable grid of an overview table: click a heading to sort, Ctrl+C copies the selected
/// cells as the other grids do.
class TOverviewGrid : public QTableView {
    Q_OBJECT

  public:
    explicit TOverviewGrid(QWidget* parent = nullptr);
    /// Shows `model` through a filter model of this grid.
    void setTable(TextTableModel* model);
    OverviewFilterModel* filterModel() const { return filter_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    OverviewFilterModel* filter_;
};

}  // namespace kivo::gui
