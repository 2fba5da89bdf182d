/*
 * Condenses the overview event summary into one entry per input file and threshold. The "Max" rows
 * are first indexed by run and threshold key, then every run is paired with every key, copying
 * that row's count, duration, maximum and AUC, or leaving the zeros when no row matches. Given
 * thresholds fix the key order; otherwise keys come from the rows in the order first seen.
 */
#include "frontend/core/file_event_summary.h"

#include <algorithm>
#include <map>
#include <utility>

namespace kivo::gui {

std::vector<FileEventSummary> SummariseEventsPerFile(const OverviewRecords& records,
                                                     const std::vector<double>& thresholds) {
    std::vector<std::string> keys;
    for (double threshold : thresholds) keys.push_back(ThresholdKey(threshold));
    std::map<std::pair<int, std::string>, const kivo::SummaryRecord*> maxRows;
    const auto& rows = records.summaryRecords.rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const kivo::SummaryRecord& row = rows[r].record;
        // A row beyond the end of summaryRun gets -1 and, like any row of a negative run, is
        // skipped.
        const int run = r < records.summaryRun.size() ? records.summaryRun[r] : -1;
        if (run < 0 || row.statistic.kind != kivo::StatisticLabel::Kind::Max) continue;
        const std::string& key = row.threshold.key;
        if (thresholds.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
        }
        // For a duplicate run and key, the last Max row wins.
        maxRows.insert_or_assign({run, key}, &row);
    }
    std::vector<FileEventSummary> summaries;
    for (int run = 0; run < static_cast<int>(records.runs.size()); ++run) {
        for (const std::string& key : keys) {
            FileEventSummary summary;
            summary.run = run;
            summary.threshold = key;
            if (const auto found = maxRows.find({run, key}); found != maxRows.end()) {
                const kivo::SummaryRecord* row = found->second;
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

}  // namespace kivo::gui
