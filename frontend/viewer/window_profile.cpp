/*
 * Collects from the overview's moving window rows what the window profile plots: the distinct
 * window sizes, the statistics on offer, and one line per input file holding one value per window
 * for a chosen statistic and quantity. The order of the windows that ProfileWindows returns is the
 * value order that ProfileLines fills. ProfileLines matches each row to a window through the row's
 * size text.
 */
#include "frontend/viewer/window_profile.h"

#include <QHash>
#include <limits>

#include "common/result_tables.h"
#include "frontend/viewer/table_text.h"

namespace kivo::gui {
namespace {

// The fixed statistics the profile offers, in the order offered; the user percentile follows.
QStringList FixedStatistics() {
    return {TableText(kMaxRowLabel), TableText(PercentileLabel(90, false)),
            TableText(PercentileLabel(50, false))};
}

}  // namespace

std::vector<ProfileWindow> ProfileWindows(const OverviewTables& tables) {
    std::vector<ProfileWindow> windows;
    QStringList seen;
    for (const auto& row : tables.windowRecords.rows) {
        const QString cell = TableText(row.record.sizeText);
        // Sizes are deduplicated by cell text, since the rows of many files repeat the same
        // windows. A cell without a positive day count is skipped but still counts as seen.
        if (seen.contains(cell)) continue;
        seen << cell;
        if (row.record.days > 0) windows.push_back({row.record.days, cell});
    }
    return windows;
}

QStringList ProfileStatistics(const OverviewTables& tables) {
    QStringList statistics;
    QString user;
    const QStringList fixed = FixedStatistics();
    for (const auto& row : tables.windowRecords.rows) {
        const kivo::StatisticLabel& statistic = row.record.statistic;
        const QString label = TableText(statistic.text);
        // If the rows name more than one user-defined label, the one kept is the last met before
        // the loop stops.
        if (statistic.userDefined) user = label;
        if (!statistics.contains(label) && fixed.contains(label)) statistics << label;
        // Stops early once the user label and every fixed statistic have been found.
        if (!user.isEmpty() && statistics.size() == fixed.size()) break;
    }
    QStringList ordered;
    // The result follows the fixed order whatever order the rows use, and the user label goes
    // last.
    for (const QString& label : fixed) {
        if (statistics.contains(label)) ordered << label;
    }
    if (!user.isEmpty()) ordered << user;
    return ordered;
}

std::vector<ProfileLine> ProfileLines(const OverviewTables& tables,
                                      const std::vector<ProfileWindow>& windows,
                                      const QString& statistic, ProfileQuantity quantity) {
    QHash<QString, int> windowIndex;
    for (int w = 0; w < static_cast<int>(windows.size()); ++w) {
        windowIndex.insert(windows[static_cast<std::size_t>(w)].cell, w);
    }
    const auto& rows = tables.windowRecords.rows;
    // Maps a run index to its line index; it stays -1 until that run's first row.
    std::vector<int> lineOfRun(tables.runs.size(), -1);
    std::vector<ProfileLine> lines;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A row without a run entry, or with a negative run, belongs to no file and is skipped.
        const int run = r < tables.windowsRun.size() ? tables.windowsRun[r] : -1;
        if (run < 0) continue;
        const kivo::WindowRecord& row = rows[r].record;
        int& line = lineOfRun[static_cast<std::size_t>(run)];
        // A line is created on a run's first row whatever that row's statistic, so a file with no
        // row for the chosen statistic still gets a line of NaNs.
        if (line < 0) {
            line = static_cast<int>(lines.size());
            lines.push_back({run, std::vector<double>(windows.size(),
                                                      std::numeric_limits<double>::quiet_NaN())});
        }
        if (TableText(row.statistic.text) != statistic) continue;
        const int w = windowIndex.value(TableText(row.sizeText), -1);
        if (w < 0) continue;
        // Example: windows 1, 2 and 4, and run 0 having only a "Max" row for 2 days, give that run
        // values NaN, x, NaN. A later row for the same window overwrites the earlier value.
        lines[static_cast<std::size_t>(line)].values[static_cast<std::size_t>(w)] =
            quantity == ProfileQuantity::Twac ? row.twac : row.auc;
    }
    return lines;
}

}  // namespace kivo::gui
