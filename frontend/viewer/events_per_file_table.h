#pragma once

#include <vector>

#include "frontend/core/file_event_summary.h"
#include "frontend/viewer/overview_tables.h"

namespace kivo::gui {

/// The "Events per file" table: scenario, run ID, file, threshold, number of events, longest
/// duration, highest maximum concentration and largest AUC, with the units of the event
/// summary's titles; "-" stands for the values of a file without events.
TextTable EventsPerFileTable(const OverviewTables& tables,
                             const std::vector<FileEventSummary>& summaries);

}  // namespace kivo::gui
