#pragma once

// The viewer's table models over the records of the result reader: the cells as the engine
// writes them, and the typed values that sorting and filtering use.

#include <QAbstractTableModel>
#include <QVariant>
#include <memory>
#include <vector>

#include "common/result_reader.h"
#include "frontend/viewer/overview_tables.h"
#include "frontend/viewer/table_text.h"

namespace kivo::gui {

/// The roles the viewer's table models answer besides the display text.
struct TableRole {
    enum : int {
        Sort = Qt::UserRole,  ///< the cell's value: a double (NaN for "-") or, for text, a string
        Scenario,             ///< the row's scenario (overview tables)
        Threshold,            ///< the row's threshold concentration (double)
        WindowDays,           ///< the row's window length in days (int)
        UserWindow            ///< true for the rows of the user window
    };
};

/// A cell of an events table row (column of EventsColumn) as the engine writes it.
QString CellText(const kivo::EventRecord& record, int column);
/// A cell of an event summary row (column of SummaryColumn) as the engine writes it.
QString CellText(const kivo::SummaryRecord& record, int column);
/// A cell of a moving window summary row (column of WindowColumn) as the engine writes it.
QString CellText(const kivo::WindowRecord& record, int column);

/// The value of an events table cell for sorting: a double, or the text of a text column.
QVariant CellValue(const kivo::EventRecord& record, int column);
/// The value of an event summary cell for sorting.
QVariant CellValue(const kivo::SummaryRecord& record, int column);
/// The value of a moving window summary cell for sorting.
QVariant CellValue(const kivo::WindowRecord& record, int column);

/// The row values behind the filter roles (Threshold, WindowDays, UserWindow) of a record;
/// an invalid value where the record has none.
QVariant RowValue(const kivo::EventRecord& record, int role);
QVariant RowValue(const kivo::SummaryRecord& record, int role);
QVariant RowValue(const kivo::WindowRecord& record, int role);

/// A read-only model of one series table: one row per record, the columns of the table's
/// column enum, the titles as the file writes them.
template <typename Record>
class SeriesTableModel : public QAbstractTableModel {
  public:
    explicit SeriesTableModel(std::shared_ptr<const kivo::ResultRows<Record>> table,
                              QObject* parent = nullptr)
        : QAbstractTableModel(parent), table_(std::move(table)) {}

    /// The record shown in row `row`.
    const Record& record(int row) const { return table_->rows[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(table_->rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(table_->titles.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!index.isValid()) return {};
        const Record& row = record(index.row());
        if (role == Qt::DisplayRole) return CellText(row, index.column());
        if (role == TableRole::Sort) return CellValue(row, index.column());
        return RowValue(row, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override {
        if (role != Qt::DisplayRole) return {};
        if (orientation == Qt::Vertical) return section + 1;
        return TableText(table_->titles.at(static_cast<std::size_t>(section)));
    }

  private:
    std::shared_ptr<const kivo::ResultRows<Record>> table_;
};

/// A read-only model of a table file as text, for a file that does not read as its table:
/// the first line gives the titles, every further line a row, as many columns as the longest
/// line.
class TextTableModel : public QAbstractTableModel {
  public:
    explicit TextTableModel(std::shared_ptr<const TextTable> table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    std::shared_ptr<const TextTable> table_;
    int columns_ = 0;
};

using EventsTableModel = SeriesTableModel<kivo::EventRecord>;
using SummaryTableModel = SeriesTableModel<kivo::SummaryRecord>;
using WindowTableModel = SeriesTableModel<kivo::WindowRecord>;

}  // namespace kivo::gui
