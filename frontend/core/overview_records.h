#pragma once

#include <string>
#include <vector>

#include "common/result_reader.h"

// The records of the three overview tables of a run, each row joined to the input file it
// came from. Standard library only.

namespace kivo::gui {

/// One input file of the run with the scenario and run ID its overview rows carry.
struct OverviewRun {
    std::string scenario;  ///< as the tables write it (Windows-1252 bytes)
    std::string runId;     ///< as the tables write it (Windows-1252 bytes)
    std::string path;  ///< directory part of the input file, with its trailing separator (UTF-8)
    std::string fileName;  ///< input file name without directory (UTF-8)
    std::string caption;   ///< the viewer's caption of the file (UTF-8), empty when not given
    /// The name the overview page gives the file in UTF-8: its caption, else "scenario, run ID,
    /// file name" without the parts that are not known.
    std::string Label() const;
};

/// The records of the three overview tables, which give the numbers, each record joined to the
/// input file it came from.
struct OverviewRecords {
    kivo::OverviewEventsTable eventRecords;
    kivo::OverviewSummaryTable summaryRecords;
    kivo::OverviewWindowTable windowRecords;
    std::vector<OverviewRun> runs;  ///< one per input file, in the settings' order
    std::vector<int> eventsRun;     ///< per event record: index into runs, -1 when unknown
    std::vector<int> summaryRun;    ///< per summary record
    std::vector<int> windowsRun;    ///< per window record
};

/// The key of a threshold concentration as the tables write it (1.000e-01 for 0.1).
std::string ThresholdKey(double threshold);

/// Joins the records of the three tables to `inputFiles` (full paths in UTF-8, in the run's
/// order). The rows of one input file follow each other; a new file begins where the prefix
/// cells change or where a table starts over (the 1-day window's "Max" row, a threshold seen
/// before, an event number not above the last). The moving window table, which has rows for
/// every file of at least a day, fixes each file's scenario and run ID; the rows of the event
/// tables then go to the next file with the same prefix.
void JoinOverviewRows(OverviewRecords& records, const std::vector<std::string>& inputFiles);

}  // namespace kivo::gui
