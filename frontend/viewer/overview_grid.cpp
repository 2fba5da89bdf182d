#include "frontend/viewer/overview_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSet>
#include <QStyledItemDelegate>
#include <cmath>
#include <limits>

#include "common/result_tables.h"
#include "frontend/viewer/result_table.h"
#include "frontend/viewer/table_text.h"

namespace kivo::gui {
namespace {

constexpr int kRowHeight = 18;
constexpr int kMeasuredRows = 100;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// Shows numbers with the user's decimal separator, as the per-file tables do; the model and
/// what Ctrl+C copies keep the file's ".".
class LocalizedDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        return LocalizedCellText(value.toString(), locale);
    }
};

bool IsBlank(const QString& cell) {
    return cell.isEmpty() || cell == TableText(kNoValueCell);
}

/// The number a cell starts with ("56" of "56 (user defined)"), NaN when there is none.
double LeadingNumber(const QString& cell, bool& ok) {
    const qsizetype space = cell.indexOf(QLatin1Char(' '));
    const double value = (space < 0 ? cell : cell.left(space)).toDouble(&ok);
    return ok ? value : kNaN;
}

}  // namespace

std::vector<double> NumericColumn(const TextTable& table, int column) {
    std::vector<double> numbers;
    numbers.reserve(table.rows.size());
    bool numeric = false;
    for (const QStringList& row : table.rows) {
        const QString cell = row.value(column);
        bool ok = false;
        const double value = IsBlank(cell) ? kNaN : LeadingNumber(cell, ok);
        if (!IsBlank(cell) && !ok) return {};
        numeric = numeric || ok;
        numbers.push_back(value);
    }
    if (!numeric) numbers.clear();
    return numbers;
}

QString SelectedCellsText(const QAbstractItemModel& model, const QModelIndexList& selected) {
    if (selected.isEmpty()) return {};
    int top = selected.first().row(), bottom = top;
    int left = selected.first().column(), right = left;
    QSet<QPair<int, int>> cells;
    for (const QModelIndex& index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
        cells.insert({index.row(), index.column()});
    }
    QString text;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            if (column > left) text += QLatin1Char('\t');
            if (cells.contains({row, column})) text += model.index(row, column).data().toString();
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

TextTableModel::TextTableModel(std::shared_ptr<const TextTable> table, QObject* parent)
    : QAbstractTableModel(parent),
      table_(std::move(table)),
      numbers_(static_cast<std::size_t>(table_->titles.size())),
      numbersRead_(numbers_.size(), false) {}

const std::vector<double>& TextTableModel::NumbersOf(int column) const {
    const auto c = static_cast<std::size_t>(column);
    if (!numbersRead_[c]) {
        numbers_[c] = NumericColumn(*table_, column);
        numbersRead_[c] = true;
    }
    return numbers_[c];
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_->rows.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_->titles.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const QStringList& row = table_->rows[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) return row.value(index.column());
    if (role == kSortRole) {
        if (index.column() < static_cast<int>(numbers_.size())) {
            const std::vector<double>& numbers = NumbersOf(index.column());
            if (!numbers.empty()) return numbers[static_cast<std::size_t>(index.row())];
        }
        return row.value(index.column());
    }
    return {};
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return table_->titles.value(section);
    return section + 1;
}

OverviewFilterModel::OverviewFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(TextTableModel::kSortRole);
}

void OverviewFilterModel::setFilter(const OverviewFilter& filter) {
    filter_ = filter;
    invalidateRowsFilter();
}

int OverviewFilterModel::ColumnTitled(const QString& start) const {
    const QAbstractItemModel* source = sourceModel();
    if (source == nullptr) return -1;
    for (int column = 0; column < source->columnCount(); ++column) {
        if (source->headerData(column, Qt::Horizontal).toString().startsWith(start)) return column;
    }
    return -1;
}

bool OverviewFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QAbstractItemModel* source = sourceModel();
    const auto cell = [&](int column) {
        return source->index(sourceRow, column, sourceParent).data().toString();
    };
    if (!filter_.scenario.isEmpty()) {
        const int column =
            ColumnTitled(TableText(kOverviewPrefixTitles[OverviewColumn::Scenario].stem));
        if (column >= 0 && cell(column) != filter_.scenario) return false;
    }
    if (!filter_.threshold.isEmpty()) {
        const int column = ColumnTitled(TableText(kEventsTitles[EventsColumn::Threshold].stem));
        if (column >= 0 && ThresholdKey(cell(column)) != filter_.threshold) return false;
    }
    if (!filter_.window.isEmpty()) {
        const int column = ColumnTitled(TableText(kWindowTitles[WindowColumn::WindowSize].stem));
        if (column >= 0 && cell(column) != filter_.window) return false;
    }
    return true;
}

bool OverviewFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(TextTableModel::kSortRole);
    const QVariant b = right.data(TextTableModel::kSortRole);
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        // Cells without a number ("-") sort before every number.
        if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && !std::isnan(y);
        return x < y;
    }
    return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}

TOverviewGrid::TOverviewGrid(QWidget* parent)
    : QTableView(parent), filter_(new OverviewFilterModel(this)) {
    setModel(filter_);
    setItemDelegate(new LocalizedDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    // Column widths from the first rows: measuring thousands of cells would hold up the page.
    horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setSortIndicatorShown(true);
    setSortingEnabled(true);
}

void TOverviewGrid::setTable(TextTableModel* model) {
    model->setParent(this);
    filter_->setSourceModel(model);
    resizeColumnsToContents();
}

void TOverviewGrid::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(
            SelectedCellsText(*model(), selectionModel()->selectedIndexes()));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace kivo::gui
