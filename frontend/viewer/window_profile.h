#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "frontend/viewer/overview_tables.h"

namespace kivo::gui {

/// What the window profile plots against the window size.
enum class ProfileQuantity { Twac, Auc };

/// One window size of the moving window tables.
struct ProfileWindow {
    int days = 0;  ///< window length in days
    QString cell;  ///< the table's cell ("7", or "56 (user defined)" for the user window)
};

/// The values of one input file for one statistic, one per window of the profile.
struct ProfileLine {
    int run = 0;                 ///< index into OverviewTables::runs
    std::vector<double> values;  ///< NaN where the file has no row for that window
};

/// The window sizes of the overview moving window table, in the order the table first names
/// them (1, 2, 4, ... 100 and the user window).
std::vector<ProfileWindow> ProfileWindows(const OverviewTables& tables);

/// The statistics the profile offers: "Max", "90th", "50th" and the user percentile's label
/// as the table writes it (e.g. "95th (user defined)"), where the table has them.
QStringList ProfileStatistics(const OverviewTables& tables);

/// One line per input file that has moving window rows: the TWAC or AUC of the rows labelled
/// `statistic`, per window of `windows`.
std::vector<ProfileLine> ProfileLines(const OverviewTables& tables,
                                      const std::vector<ProfileWindow>& windows,
                                      const QString& statistic, ProfileQuantity quantity);

}  // namespace kivo::gui
