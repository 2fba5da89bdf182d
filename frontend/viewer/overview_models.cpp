/*
 * SourceCellText and FileColumnTitle serve the OverviewTableModel template. EventsPerFileModel
 * keeps the shared tables, the per-file summaries and the text table built from them. data indexes
 * text_ rows and summaries_ by the same row number. Display text comes from the text table, sort
 * values from the summaries' numbers, and filter roles from the run's scenario and the parsed
 * threshold.
 */
#include "frontend/viewer/overview_models.h"

#include <limits>

#include "common/result_tables.h"
#include "frontend/viewer/event_values.h"
#include "frontend/viewer/events_per_file_table.h"

namespace kivo::gui {
namespace {

// NaN marks a cell with no number, which OverviewFilterModel sorts before every number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// The columns of the "Events per file" table.
struct PerFileColumn {
    // These column indexes select cells of the EventsPerFileTable rows, and Value relies on their
    // order.
    enum : int { Scenario, RunId, File, Threshold, EventCount, Duration, MaxConcentration, Auc };
};

}  // namespace

QString SourceCellText(const kivo::RowSource& source, int column) {
    switch (column) {
        case OverviewColumn::Scenario:
            return TableText(source.scenario);
        case OverviewColumn::RunId:
            return TableText(source.runId);
        case OverviewColumn::Path:
            return TableText(source.path);
        // Any column other than the source ones gets an empty string.
        default:
            return {};
    }
}

QString FileColumnTitle() {
    return QStringLiteral("File");
}

EventsPerFileModel::EventsPerFileModel(std::shared_ptr<const OverviewTables> tables,
                                       std::vector<FileEventSummary> summaries, QObject* parent)
    : QAbstractTableModel(parent),
      tables_(std::move(tables)),
      summaries_(std::move(summaries)),
      text_(EventsPerFileTable(*tables_, summaries_)) {
    thresholds_.reserve(summaries_.size());
    for (const FileEventSummary& summary : summaries_) {
        // The threshold is parsed from its table text, so filtering and sorting use the number the
        // cell shows. Text that does not parse becomes NaN, which never equals a chosen threshold,
        // so the filter drops that row.
        thresholds_.push_back(ParseTableNumber(TableText(summary.threshold)).value_or(kNaN));
    }
}

int EventsPerFileModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(text_.rows.size());
}

int EventsPerFileModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(text_.titles.size());
}

QVariant EventsPerFileModel::Value(const FileEventSummary& summary, int column) const {
    // A file with no events sorts its count as 0 and its other numeric columns as NaN, placing
    // them first.
    const bool any = summary.eventCount > 0;
    switch (column) {
        case PerFileColumn::EventCount:
            return static_cast<double>(summary.eventCount);
        case PerFileColumn::Duration:
            return any ? summary.longestDuration : kNaN;
        case PerFileColumn::MaxConcentration:
            return any ? summary.highestMaxConcentration : kNaN;
        case PerFileColumn::Auc:
            return any ? summary.largestAuc : kNaN;
        default:
            return {};
    }
}

QVariant EventsPerFileModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const FileEventSummary& summary = summaries_[row];
    // The run index is range-checked by at().
    const OverviewRun& run = tables_->runs.at(static_cast<std::size_t>(summary.run));
    switch (role) {
        case Qt::DisplayRole:
            return text_.rows[row].value(index.column());
        case Qt::ToolTipRole:
            // Only the File column has a tooltip: the run's path and file name joined as stored.
            return index.column() == PerFileColumn::File
                       ? QString::fromStdString(run.path + run.fileName)
                       : QVariant();
        case TableRole::Scenario:
            return TableText(run.scenario);
        case TableRole::Threshold:
            return thresholds_[row];
        case TableRole::Sort:
            // The threshold sorts as a number, and columns from EventCount on sort by Value.
            // Scenario, run ID and file sort by their text.
            if (index.column() == PerFileColumn::Threshold) return thresholds_[row];
            if (index.column() >= PerFileColumn::EventCount) return Value(summary, index.column());
            return text_.rows[row].value(index.column());
        default:
            return {};
    }
}

QVariant EventsPerFileModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Vertical headers number rows from 1.
    if (orientation == Qt::Vertical) return section + 1;
    return text_.titles.value(section);
}

}  // namespace kivo::gui
