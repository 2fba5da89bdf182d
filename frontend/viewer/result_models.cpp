/*
 * Turns the result reader's event, summary and moving window records into what the viewer's table
 * models answer for each cell and row. It also models a table file read as plain text. CellText
 * gives each column's display string, formatted through IntegerText, Fixed3 or Scientific3.
 * CellValue gives the same column as a double for numeric sorting, with NaN for an absent optional
 * value, or as the cell text for text columns. RowValue answers the filter roles for a whole row.
 * TextTableModel shares its table and fixes its column count once, at construction.
 */
#include "frontend/viewer/result_models.h"

#include <algorithm>
#include <limits>

#include "common/number_formats.h"
#include "common/result_tables.h"

namespace kivo::gui {
namespace {

using kivo::EventRecord;
using kivo::SummaryRecord;
using kivo::WindowRecord;

// The sort value of a cell that shows the no-value mark, so such rows sort as numbers (NaN) and
// not as invalid values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QString Text(const std::string& text) {
    return TableText(text);
}

// The threshold key, followed by the zero-level mark only when the threshold is flagged as the
// zero level.
QString ThresholdText(const kivo::ThresholdValue& threshold) {
    return TableText(threshold.key) + (threshold.zeroLevel ? TableText(kZeroLevelMark) : QString());
}

// An absent value shows the no-value mark; a present one goes through Fixed3 like the other
// fixed-point columns.
QString OptionalFixed3(const std::optional<double>& value) {
    return value ? Text(Fixed3(*value)) : TableText(kNoValueCell);
}

QVariant OptionalValue(const std::optional<double>& value) {
    return value.value_or(kNaN);
}

}  // namespace

// A column index outside EventsColumn falls to the default and gives an empty string, so such a
// column shows blank cells.
QString CellText(const EventRecord& r, int column) {
    switch (column) {
        case EventsColumn::Threshold:
            return ThresholdText(r.threshold);
        case EventsColumn::EventNumber:
            return Text(IntegerText(r.eventNumber));
        case EventsColumn::Start:
            return Text(r.start);
        case EventsColumn::T:
            return Text(Fixed3(r.t));
        case EventsColumn::MaxConcentration:
            return Text(Scientific3(r.maxConcentration));
        case EventsColumn::Duration:
            return Text(Fixed3(r.duration));
        case EventsColumn::Interval:
            return OptionalFixed3(r.interval);
        case EventsColumn::Extrema:
            return Text(IntegerText(r.extremaCount));
        case EventsColumn::Auc:
            return Text(Scientific3(r.auc));
        case EventsColumn::TwacEvent:
            return Text(Scientific3(r.twacEvent));
        case EventsColumn::TwacBackground:
            return Text(Scientific3(r.twacBackground));
        default:
            return {};
    }
}

// The Extrema column here goes through Fixed3, not IntegerText as in the events table, and
// Statistic shows the record's label text as stored.
QString CellText(const SummaryRecord& r, int column) {
    switch (column) {
        case SummaryColumn::Threshold:
            return ThresholdText(r.threshold);
        case SummaryColumn::EventCount:
            return Text(IntegerText(r.eventCount));
        case SummaryColumn::Statistic:
            return Text(r.statistic.text);
        case SummaryColumn::MaxConcentration:
            return Text(Scientific3(r.maxConcentration));
        case SummaryColumn::Duration:
            return Text(Fixed3(r.duration));
        case SummaryColumn::Interval:
            return OptionalFixed3(r.interval);
        case SummaryColumn::Extrema:
            return Text(Fixed3(r.extremaCount));
        case SummaryColumn::Auc:
            return Text(Scientific3(r.auc));
        case SummaryColumn::Twac:
            return Text(Scientific3(r.twac));
        case SummaryColumn::AucBackground:
            return Text(Scientific3(r.aucBackground));
        case SummaryColumn::TwacBackground:
            return Text(Scientific3(r.twacBackground));
        default:
            return {};
    }
}

// The window size column shows the record's own size text, which can differ from a bare day count,
// not the day count itself.
QString CellText(const WindowRecord& r, int column) {
    switch (column) {
        case WindowColumn::WindowSize:
            return Text(r.sizeText);
        case WindowColumn::Statistic:
            return Text(r.statistic.text);
        case WindowColumn::Auc:
            return Text(Scientific3(r.auc));
        case WindowColumn::Twac:
            return Text(Scientific3(r.twac));
        default:
            return {};
    }
}

// Counts are cast to double so every numeric column sorts through one type. Threshold sorts by its
// numeric value, not by the key it shows. Start stays text, so those rows sort by the string as
// written.
QVariant CellValue(const EventRecord& r, int column) {
    switch (column) {
        case EventsColumn::Threshold:
            return r.threshold.value;
        case EventsColumn::EventNumber:
            return static_cast<double>(r.eventNumber);
        case EventsColumn::Start:
            return Text(r.start);
        case EventsColumn::T:
            return r.t;
        case EventsColumn::MaxConcentration:
            return r.maxConcentration;
        case EventsColumn::Duration:
            return r.duration;
        case EventsColumn::Interval:
            return OptionalValue(r.interval);
        case EventsColumn::Extrema:
            return static_cast<double>(r.extremaCount);
        case EventsColumn::Auc:
            return r.auc;
        case EventsColumn::TwacEvent:
            return r.twacEvent;
        case EventsColumn::TwacBackground:
            return r.twacBackground;
        default:
            return {};
    }
}

QVariant CellValue(const SummaryRecord& r, int column) {
    switch (column) {
        case SummaryColumn::Threshold:
            return r.threshold.value;
        case SummaryColumn::EventCount:
            return static_cast<double>(r.eventCount);
        case SummaryColumn::Statistic:
            return Text(r.statistic.text);
        case SummaryColumn::MaxConcentration:
            return r.maxConcentration;
        case SummaryColumn::Duration:
            return r.duration;
        case SummaryColumn::Interval:
            return OptionalValue(r.interval);
        case SummaryColumn::Extrema:
            return r.extremaCount;
        case SummaryColumn::Auc:
            return r.auc;
        case SummaryColumn::Twac:
            return r.twac;
        case SummaryColumn::AucBackground:
            return r.aucBackground;
        case SummaryColumn::TwacBackground:
            return r.twacBackground;
        default:
            return {};
    }
}

// Window size sorts by the day count, not the cell text, so a window of 7 days sorts before one of
// 56 days.
QVariant CellValue(const WindowRecord& r, int column) {
    switch (column) {
        case WindowColumn::WindowSize:
            return static_cast<double>(r.days);
        case WindowColumn::Statistic:
            return Text(r.statistic.text);
        case WindowColumn::Auc:
            return r.auc;
        case WindowColumn::Twac:
            return r.twac;
        default:
            return {};
    }
}

// Event rows answer only the Threshold role; every other role gives an invalid QVariant, which the
// header describes as "none".
QVariant RowValue(const EventRecord& record, int role) {
    return role == TableRole::Threshold ? QVariant(record.threshold.value) : QVariant();
}

QVariant RowValue(const SummaryRecord& record, int role) {
    return role == TableRole::Threshold ? QVariant(record.threshold.value) : QVariant();
}

// Window rows answer WindowDays and UserWindow and carry no threshold, so a threshold filter gets
// an invalid value for them.
QVariant RowValue(const WindowRecord& record, int role) {
    if (role == TableRole::WindowDays) return record.days;
    if (role == TableRole::UserWindow) return record.userWindow;
    return {};
}

// The column count is the largest of the title count and every row's length, so cells past the
// title line still show. Example: 3 titles and rows of 4 and 5 cells give 5 columns.
TextTableModel::TextTableModel(std::shared_ptr<const TextTable> table, QObject* parent)
    : QAbstractTableModel(parent), table_(std::move(table)) {
    qsizetype columns = table_->titles.size();
    for (const QStringList& row : table_->rows) columns = std::max(columns, row.size());
    columns_ = static_cast<int>(columns);
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_->rows.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    // Display and Sort both return the raw string, so text tables sort as text. QStringList::value
    // gives an empty string for a column past the end of a short row.
    if (!index.isValid() || (role != Qt::DisplayRole && role != TableRole::Sort)) return {};
    return table_->rows[static_cast<std::size_t>(index.row())].value(index.column());
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Vertical headers number the rows from 1.
    if (orientation == Qt::Vertical) return section + 1;
    // A column past the end of the title line gets an empty title through value().
    return table_->titles.value(section);
}

}  // namespace kivo::gui
