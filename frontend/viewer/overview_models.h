#pragma once

// The models of the "All files" grids over the records of the overview tables: the cells as
// the tables write them, typed values for sorting and the row values the filter row tests.

#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "frontend/core/file_event_summary.h"
#include "frontend/viewer/overview_tables.h"
#include "frontend/viewer/result_models.h"

namespace kivo::gui {

/// The text of a source cell (OverviewColumn) of an overview row.
QString SourceCellText(const kivo::RowSource& source, int column);

/// The title of the File column of the overview events grid.
QString FileColumnTitle();

/// A read-only model of an overview table: the scenario, run ID and path cells, in the events
/// grid the file of the row (its full path as tooltip), then the series columns.
template <typename Record>
class OverviewTableModel : public QAbstractTableModel {
  public:
    using Rows = kivo::ResultRows<kivo::OverviewRecord<Record>>;

    /// A model of `rows`, whose rows belong to the runs `runOfRow` names; both are part of
    /// `tables`. `fileColumn` adds the File column after the path.
    OverviewTableModel(std::shared_ptr<const OverviewTables> tables, const Rows& rows,
                       const std::vector<int>& runOfRow, bool fileColumn, QObject* parent = nullptr)
        : QAbstractTableModel(parent),
          tables_(std::move(tables)),
          rows_(rows),
          runOfRow_(runOfRow),
          fileColumn_(fileColumn) {}

    /// The record of row `row`.
    const Record& record(int row) const { return rows_.rows[Index(row)].record; }
    /// The input file (index into the runs) of row `row`, -1 when it is not known.
    int runOf(int row) const { return Index(row) < runOfRow_.size() ? runOfRow_[Index(row)] : -1; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid() || rows_.titles.empty()) return 0;
        return static_cast<int>(rows_.titles.size()) + (fileColumn_ ? 1 : 0);
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!index.isValid()) return {};
        const kivo::OverviewRecord<Record>& row = rows_.rows[Index(index.row())];
        const int column = index.column();
        if (role == TableRole::Scenario) return TableText(row.source.scenario);
        if (role != Qt::DisplayRole && role != TableRole::Sort && role != Qt::ToolTipRole) {
            return RowValue(row.record, role);
        }
        if (column < OverviewColumn::Count) {
            return role == Qt::ToolTipRole ? QVariant() : SourceCellText(row.source, column);
        }
        if (fileColumn_ && column == PrefixColumns() - 1) return FileCell(index.row(), role);
        if (role == Qt::ToolTipRole) return {};
        const int seriesColumn = column - PrefixColumns();
        return role == Qt::DisplayRole ? QVariant(CellText(row.record, seriesColumn))
                                       : CellValue(row.record, seriesColumn);
    }
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override {
        if (role != Qt::DisplayRole) return {};
        if (orientation == Qt::Vertical) return section + 1;
        if (fileColumn_ && section == PrefixColumns() - 1) return FileColumnTitle();
        const int title = fileColumn_ && section >= PrefixColumns() ? section - 1 : section;
        return TableText(rows_.titles.at(static_cast<std::size_t>(title)));
    }

  private:
    static std::size_t Index(int row) { return static_cast<std::size_t>(row); }
    int PrefixColumns() const { return OverviewColumn::Count + (fileColumn_ ? 1 : 0); }
    QVariant FileCell(int row, int role) const {
        const int run = runOf(row);
        if (run < 0) return role == Qt::ToolTipRole ? QVariant() : QVariant(QString());
        const OverviewRun& file = tables_->runs[static_cast<std::size_t>(run)];
        return QString::fromStdString(role == Qt::ToolTipRole ? file.path + file.fileName
                                                              : file.fileName);
    }

    std::shared_ptr<const OverviewTables> tables_;
    const Rows& rows_;
    const std::vector<int>& runOfRow_;
    bool fileColumn_;
};

using OverviewEventsModel = OverviewTableModel<kivo::EventRecord>;
using OverviewSummaryModel = OverviewTableModel<kivo::SummaryRecord>;
using OverviewWindowsModel = OverviewTableModel<kivo::WindowRecord>;

/// The "Events per file" grid: the rows of EventsPerFileTable, sorted and filtered by the
/// summaries they are made of.
class EventsPerFileModel : public QAbstractTableModel {
  public:
    EventsPerFileModel(std::shared_ptr<const OverviewTables> tables,
                       std::vector<FileEventSummary> summaries, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    QVariant Value(const FileEventSummary& summary, int column) const;

    std::shared_ptr<const OverviewTables> tables_;
    std::vector<FileEventSummary> summaries_;
    std::vector<double> thresholds_;  ///< per summary, its threshold as a number
    TextTable text_;
};

}  // namespace kivo::gui
