#pragma once

#include <QString>
#include <vector>

#include "frontend/viewer/overview_tables.h"

namespace kivo::gui {

/// The events of one input file above one threshold, condensed.
struct FileEventSummary {
    int run = 0;                           ///< index into OverviewTables::runs
    QString threshold;                     ///< threshold as the tables write it (1.000e-01)
    int eventCount = 0;                    ///< 0 when the file has no event above it
    double longestDuration = 0.0;          ///< days
    double highestMaxConcentration = 0.0;  ///< highest event maximum
    double largestAuc = 0.0;               ///< largest event AUC
};

/// One entry per input file and threshold (files in run order, thresholds in `thresholds`
/// order, or in the order the event summary names them when `thresholds` is empty), taken
/// from the "Max" rows of the overview event summary; no row means no event.
std::vector<FileEventSummary> SummariseEventsPerFile(const OverviewTables& tables,
                                                     const std::vector<double>& thresholds);

/// The "Events per file" table: scenario, run ID, file, threshold, number of events, longest
/// duration, highest maximum concentration and largest AUC, with the units of the event
/// summary's titles; "-" stands for the values of a file without events.
TextTable EventsPerFileTable(const OverviewTables& tables,
                             const std::vector<FileEventSummary>& summaries);

}  // namespace kivo::gui
