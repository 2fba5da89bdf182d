#pragma once

#include <string>
#include <vector>

#include "frontend/core/overview_records.h"

namespace kivo::gui {

/// The events of one input file above one threshold, condensed.
struct FileEventSummary {
    int run = 0;                           ///< index into OverviewRecords::runs
    std::string threshold;                 ///< threshold as the tables write it (1.000e-01)
    int eventCount = 0;                    ///< 0 when the file has no event above it
    double longestDuration = 0.0;          ///< days
    double highestMaxConcentration = 0.0;  ///< highest event maximum
    double largestAuc = 0.0;               ///< largest event AUC
};

/// One entry per input file and threshold (files in run order, thresholds in `thresholds`
/// order, or in the order the event summary names them when `thresholds` is empty), taken
/// from the "Max" rows of the overview event summary; no row means no event.
std::vector<FileEventSummary> SummariseEventsPerFile(const OverviewRecords& records,
                                                     const std::vector<double>& thresholds);

}  // namespace kivo::gui
