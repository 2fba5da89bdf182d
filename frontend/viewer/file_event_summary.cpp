#include "frontend/viewer/file_event_summary.h"

#include <QHash>
#include <algorithm>

#include "common/number_formats.h"
#include "common/result_tables.h"
#include "frontend/viewer/table_text.h"

namespace kivo::gui {
namespace {

// Cells of an event summary row after the three prefix cells.
constexpr int kThresholdCell = SummaryColumn::Threshold;
constexpr int kCountCell = SummaryColumn::EventCount;
constexpr int kLabelCell = SummaryColumn::Statistic;
constexpr int kMaxConcentrationCell = SummaryColumn::MaxConcentration;
constexpr int kDurationCell = SummaryColumn::Duration;
constexpr int kAucCell = SummaryColumn::Auc;

/// The unit bracket of a title (" [µg/L]" of "Max. conc. [µg/L]"), empty when it has none.
QString BracketOf(const QString& title) {
    const qsizetype at = title.indexOf(QStringLiteral(" ["));
    return at < 0 ? QString() : title.mid(at);
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

std::vector<FileEventSummary> SummariseEventsPerFile(const OverviewTables& tables,
                                                     const std::vector<double>& thresholds) {
    QStringList keys;
    for (double threshold : thresholds) keys << ThresholdKey(threshold);
    QHash<QPair<int, QString>, const QStringList*> maxRows;
    for (std::size_t r = 0; r < tables.eventSummary.rows.size(); ++r) {
        const QStringList& row = tables.eventSummary.rows[r];
        const int run = r < tables.summaryRun.size() ? tables.summaryRun[r] : -1;
        if (run < 0 || OverviewDataCell(row, kLabelCell) != TableText(kMaxRowLabel)) continue;
        const QString key = ThresholdKey(OverviewDataCell(row, kThresholdCell));
        if (thresholds.empty() && !keys.contains(key)) keys << key;
        maxRows.insert({run, key}, &row);
    }
    std::vector<FileEventSummary> summaries;
    for (int run = 0; run < static_cast<int>(tables.runs.size()); ++run) {
        for (const QString& key : keys) {
            FileEventSummary summary;
            summary.run = run;
            summary.threshold = key;
            if (const QStringList* row = maxRows.value({run, key}, nullptr)) {
                summary.eventCount = OverviewDataCell(*row, kCountCell).toInt();
                summary.longestDuration = OverviewDataCell(*row, kDurationCell).toDouble();
                summary.highestMaxConcentration =
                    OverviewDataCell(*row, kMaxConcentrationCell).toDouble();
                summary.largestAuc = OverviewDataCell(*row, kAucCell).toDouble();
            }
            summaries.push_back(summary);
        }
    }
    return summaries;
}

TextTable EventsPerFileTable(const OverviewTables& tables,
                             const std::vector<FileEventSummary>& summaries) {
    const QStringList& titles = tables.eventSummary.titles;
    const auto title = [&titles](int cell) { return titles.value(kOverviewPrefixCells + cell); };
    TextTable table;
    table.found = tables.eventSummary.found;
    const auto stem = [](const ColumnTitle& column) { return TableText(column.stem); };
    table.titles = {stem(kOverviewPrefixTitles[OverviewColumn::Scenario]),
                    stem(kOverviewPrefixTitles[OverviewColumn::RunId]),
                    QStringLiteral("File"),
                    stem(kSummaryTitles[kThresholdCell]) + BracketOf(title(kThresholdCell)),
                    stem(kSummaryTitles[kCountCell]),
                    QStringLiteral("Longest duration [days]"),
                    QStringLiteral("Highest max. conc.") + BracketOf(title(kMaxConcentrationCell)),
                    QStringLiteral("Largest AUC") + BracketOf(title(kAucCell))};
    const QString none = TableText(kNoValueCell);
    for (const FileEventSummary& summary : summaries) {
        const OverviewRun& run = tables.runs.at(static_cast<std::size_t>(summary.run));
        const bool any = summary.eventCount > 0;
        table.rows.push_back({run.scenario, run.runId, run.fileName, summary.threshold,
                              QString::number(summary.eventCount),
                              any ? Text(Fixed3(summary.longestDuration)) : none,
                              any ? Text(Scientific3(summary.highestMaxConcentration)) : none,
                              any ? Text(Scientific3(summary.largestAuc)) : none});
    }
    return table;
}

}  // namespace kivo::gui
