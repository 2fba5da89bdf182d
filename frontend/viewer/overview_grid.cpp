/*
 * OverviewFilterModel sits between an overview table model and the grid. It filters rows by the
 * table's TableRole values and sorts by TableRole::Sort. TOverviewGrid owns one such proxy from
 * construction, and setTable plugs a source model in behind it. setFilter stores new choices and
 * re-runs the row filter.
 */
#include "frontend/viewer/overview_grid.h"

#include <QHeaderView>
#include <cmath>

#include "frontend/viewer/result_models.h"

namespace kivo::gui {
namespace {

constexpr int kMeasuredRows = 100;

/// False when the row has a value for `role` that differs from `wanted`.
template <typename Value>
bool Passes(const QModelIndex& row, int role, const std::optional<Value>& wanted) {
    // An unset choice passes every row. A row with no value for the role also passes, so each
    // choice applies only to tables that supply that value.
    if (!wanted) return true;
    const QVariant value = row.data(role);
    return !value.isValid() || value.value<Value>() == *wanted;
}

}  // namespace

OverviewFilterModel::OverviewFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(TableRole::Sort);
}

void OverviewFilterModel::setFilter(const OverviewFilter& filter) {
    filter_ = filter;
    invalidateRowsFilter();
}

bool OverviewFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    const QVariant userWindow = row.data(TableRole::UserWindow);
    // The user-window test applies only when a window length is chosen and the row has the
    // UserWindow role.
    const bool windowPasses =
        !filter_.windowDays || !userWindow.isValid() || userWindow.toBool() == filter_.userWindow;
    return Passes(row, TableRole::Scenario, filter_.scenario) &&
           Passes(row, TableRole::Threshold, filter_.threshold) &&
           Passes(row, TableRole::WindowDays, filter_.windowDays) && windowPasses;
}

bool OverviewFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(TableRole::Sort);
    const QVariant b = right.data(TableRole::Sort);
    // Two doubles compare as numbers. Any other pair compares as locale-aware strings.
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        // Cells without a number ("-") sort before every number.
        if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && !std::isnan(y);
        return x < y;
    }
    return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}

TOverviewGrid::TOverviewGrid(QWidget* parent)
    : TResultGrid(parent), filter_(new OverviewFilterModel(this)) {
    setModel(filter_);
    setTitlesCopiedWithWholeTable(false);
    setTabKeyNavigation(true);
    // Column widths from the first rows: measuring thousands of cells would hold up the page.
    horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
    // Section -1 means no column is sorted, so rows keep source order until a heading is clicked.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setHighlightSections(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setSortingEnabled(true);
}

void TOverviewGrid::setTable(QAbstractItemModel* model) {
    // Parenting the model to the grid makes the grid its owner.
    model->setParent(this);
    filter_->setSourceModel(model);
    // Widths are measured after the source is set, over at most the first 100 rows.
    resizeColumnsToContents();
}

}  // namespace kivo::gui
