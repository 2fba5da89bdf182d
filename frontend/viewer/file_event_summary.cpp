/*
 * Condenses the "Max" rows of the overview event summary into one entry per run and threshold, and
 * turns those entries into the "Events per file" text table. SummariseEventsPerFile first indexes
 * the Max rows by run index and threshold key. It then walks every run against every key, so a run
 * without a row still gets an entry with zero events. EventsPerFileTable maps each entry back to
 * its run for the scenario, run ID and file columns. Thresholds are matched by the text
 * ThresholdKey gives them, so two doubles with the same key count as one threshold.
 */
#include "frontend/viewer/file_event_summary.h"

#include <QHash>
#include <algorithm>

#include "common/number_formats.h"
#include "common/result_tables.h"
#include "frontend/viewer/table_text.h"

namespace kivo::gui {
namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

/// A column title of the event summary as the events per file repeat it, with the unit of the
/// summary's titles.
QString SummaryTitle(const OverviewTables& tables, int column) {
    // Formats the summary title at `column` with the summary's unit brackets, so these columns
    // read as they do in the event summary.
    return TableText(TitleText(kSummaryTitles[column], tables.summaryRecords.units));
}

}  // namespace

std::vector<FileEventSummary> SummariseEventsPerFile(const OverviewTables& tables,
                                                     const std::vector<double>& thresholds) {
    // When thresholds are given, the key list is fixed here in their order; otherwise it is filled
    // below from the rows, in the order each key is first seen.
    QStringList keys;
    for (double threshold : thresholds) keys << ThresholdKey(threshold);
    QHash<QPair<int, QString>, const kivo::SummaryRecord*> maxRows;
    const auto& rows = tables.summaryRecords.rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const kivo::SummaryRecord& row = rows[r].record;
        // summaryRun maps a summary row to its run; a row beyond that list or with a negative run
        // belongs to no file and is skipped, as is every statistic other than Max.
        const int run = r < tables.summaryRun.size() ? tables.summaryRun[r] : -1;
        if (run < 0 || row.statistic.kind != kivo::StatisticLabel::Kind::Max) continue;
        const QString key = ThresholdKey(row.threshold);
        // Each key is added once; with given thresholds, rows of other thresholds are still
        // indexed but never looked up.
        if (thresholds.empty() && !keys.contains(key)) keys << key;
        // insert replaces an earlier entry, so of two Max rows for one run and key the later one
        // is used.
        maxRows.insert({run, key}, &row);
    }
    std::vector<FileEventSummary> summaries;
    // Example: 3 runs and keys {a, b} give 6 entries, ordered run 0/a, run 0/b, run 1/a, and so
    // on.
    for (int run = 0; run < static_cast<int>(tables.runs.size()); ++run) {
        for (const QString& key : keys) {
            FileEventSummary summary;
            summary.run = run;
            summary.threshold = key;
            // Without a Max row the zero defaults stay, and the table shows them as no events.
            if (const kivo::SummaryRecord* row = maxRows.value({run, key}, nullptr)) {
                summary.eventCount = row->eventCount;
                summary.longestDuration = row->duration;
                summary.highestMaxConcentration = row->maxConcentration;
                summary.largestAuc = row->auc;
            }
            summaries.push_back(summary);
        }
    }
    return summaries;
}

TextTable EventsPerFileTable(const OverviewTables& tables,
                             const std::vector<FileEventSummary>& summaries) {
    const kivo::UnitBrackets& units = tables.summaryRecords.units;
    TextTable table;
    table.found = tables.eventSummary.found;
    table.titles = {TableText(kOverviewPrefixTitles[OverviewColumn::Scenario].stem),
                    TableText(kOverviewPrefixTitles[OverviewColumn::RunId].stem),
                    QStringLiteral("File"),
                    SummaryTitle(tables, SummaryColumn::Threshold),
                    SummaryTitle(tables, SummaryColumn::EventCount),
                    QStringLiteral("Longest duration [days]"),
                    QStringLiteral("Highest max. conc.") + TableText(units.concentration),
                    QStringLiteral("Largest AUC") + TableText(units.auc)};
    const QString none = TableText(kNoValueCell);
    for (const FileEventSummary& summary : summaries) {
        // at() throws for a run index outside runs, so the summaries must come from these same
        // tables.
        const OverviewRun& run = tables.runs.at(static_cast<std::size_t>(summary.run));
        // At a count of zero or below, the placeholder replaces the zero defaults of duration,
        // maximum and AUC; the count itself is still written.
        const bool any = summary.eventCount > 0;
        // The caption tells apart files of one name in different folders.
        const QString file = run.caption.isEmpty() ? run.fileName : run.caption;
        table.rows.push_back({run.scenario, run.runId, file, summary.threshold,
                              QString::number(summary.eventCount),
                              any ? Text(Fixed3(summary.longestDuration)) : none,
                              any ? Text(Scientific3(summary.highestMaxConcentration)) : none,
                              any ? Text(Scientific3(summary.largestAuc)) : none});
    }
    return table;
}

}  // namespace kivo::gui
