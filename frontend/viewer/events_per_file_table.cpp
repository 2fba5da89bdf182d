/*
 * Builds the text table of event summaries per file, one row per summary. Each row joins the run's
 * scenario, run id and file to the summary's threshold, event count, longest duration, highest
 * maximum concentration and largest AUC. Column titles come from the overview and summary title
 * tables, with units from the summary records.
 */
#include "frontend/viewer/events_per_file_table.h"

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
    return TableText(TitleText(kSummaryTitles[column], tables.summaryRecords.units));
}

}  // namespace

TextTable EventsPerFileTable(const OverviewTables& tables,
                             const std::vector<FileEventSummary>& summaries) {
    const kivo::UnitBrackets& units = tables.summaryRecords.units;
    TextTable table;
    // The table counts as found exactly when the event summary was found.
    table.found = tables.eventSummary.found;
    table.titles = {TableText(kOverviewPrefixTitles[OverviewColumn::Scenario].stem),
                    TableText(kOverviewPrefixTitles[OverviewColumn::RunId].stem),
                    QStringLiteral("File"),
                    SummaryTitle(tables, SummaryColumn::Threshold),
                    SummaryTitle(tables, SummaryColumn::EventCount),
                    QStringLiteral("Longest duration [days]"),
                    QStringLiteral("Highest max. conc.") + TableText(units.concentration),
                    QStringLiteral("Largest AUC") + TableText(units.auc)};
    // Cells of files without events show the table's no-value text instead of zeros.
    const QString none = TableText(kNoValueCell);
    for (const FileEventSummary& summary : summaries) {
        // summary.run must index an entry of tables.runs.
        const OverviewRun& run = tables.runs.at(static_cast<std::size_t>(summary.run));
        const bool any = summary.eventCount > 0;
        // The caption tells apart files of one name in different folders.
        const std::string& file = run.caption.empty() ? run.fileName : run.caption;
        // The count column always shows the number, 0 included; the three value columns are filled
        // only for files with at least one event.
        table.rows.push_back({TableText(run.scenario), TableText(run.runId), Text(file),
                              TableText(summary.threshold), QString::number(summary.eventCount),
                              any ? Text(Fixed3(summary.longestDuration)) : none,
                              any ? Text(Scientific3(summary.highestMaxConcentration)) : none,
                              any ? Text(Scientific3(summary.largestAuc)) : none});
    }
    return table;
}

}  // namespace kivo::gui
