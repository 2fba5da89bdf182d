#pragma once

#include <string>
#include <vector>

#include "frontend/core/overview_records.h"

// The window profile of the overview moving window table: its windows, statistics and the
// values per input file. Texts are the tables' (Windows-1252 bytes). Standard library only.

namespace kivo::gui {

/// What the window profile plots against the window size.
enum class ProfileQuantity { Twac, Auc };

/// One window size of the moving window tables.
struct ProfileWindow {
    int days = 0;      ///< window length in days
    std::string cell;  ///< the table's cell ("7", or "56 (user defined)" for the user window)
};

/// The values of one input file for one statistic, one per window of the profile.
struct ProfileLine {
    int run = 0;                 ///< index into OverviewRecords::runs
    std::vector<double> values;  ///< NaN where the file has no row for that window
};

/// The window sizes of the overview moving window table, in the order the table first names
/// them (1, 2, 4, ... 100 and the user window).
std::vector<ProfileWindow> ProfileWindows(const OverviewRecords& records);

/// The statistics the profile offers: "Max", "90th", "50th" and the user percentile's label
/// as the table writes it (e.g. "95th (user defined)"), where the table has them.
std::vector<std::string> ProfileStatistics(const OverviewRecords& records);

/// One line per input file that has moving window rows: the TWAC or AUC of the rows labelled
/// `statistic`, per window of `windows`.
std::vector<ProfileLine> ProfileLines(const OverviewRecords& records,
                                      const std::vector<ProfileWindow>& windows,
                                      const std::string& statistic, ProfileQuantity quantity);

}  // namespace kivo::gui
