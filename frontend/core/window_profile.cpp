/*
 * Derives the window profile from the rows of the overview moving window table. ProfileWindows
 * gathers the distinct window cells in first-seen order, and ProfileStatistics gathers the
 * statistic labels on offer. ProfileLines takes those windows and one chosen label and builds one
 * value vector per run. ProfileLines must get the windows ProfileWindows returned, so that value
 * positions match window positions. It reads windowsRun as running parallel to windowRecords.rows.
 */
#include "frontend/core/window_profile.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "common/result_tables.h"

namespace kivo::gui {
namespace {

// The fixed statistics the profile offers, in the order offered; the user percentile follows.
std::vector<std::string> FixedStatistics() {
    return {std::string(kMaxRowLabel), PercentileLabel(90, false), PercentileLabel(50, false)};
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

std::vector<ProfileWindow> ProfileWindows(const OverviewRecords& records) {
    std::vector<ProfileWindow> windows;
    std::set<std::string> seen;
    for (const auto& row : records.windowRecords.rows) {
        const std::string& cell = row.record.sizeText;
        // Only the first row of each cell counts: a cell whose first row has no positive day count
        // is marked seen and then left out for good.
        if (!seen.insert(cell).second) continue;
        if (row.record.days > 0) windows.push_back({row.record.days, cell});
    }
    return windows;
}

std::vector<std::string> ProfileStatistics(const OverviewRecords& records) {
    std::vector<std::string> statistics;
    std::string user;
    const std::vector<std::string> fixed = FixedStatistics();
    for (const auto& row : records.windowRecords.rows) {
        const kivo::StatisticLabel& statistic = row.record.statistic;
        const std::string& label = statistic.text;
        // When several rows carry a user-defined label, the last one read before the loop stops is
        // kept.
        if (statistic.userDefined) user = label;
        if (!Contains(statistics, label) && Contains(fixed, label)) statistics.push_back(label);
        // The scan stops early once all three fixed labels and a user label have turned up.
        if (!user.empty() && statistics.size() == fixed.size()) break;
    }
    std::vector<std::string> ordered;
    // The result follows the fixed order whatever order the table used, with the user label last.
    for (const std::string& label : fixed) {
        if (Contains(statistics, label)) ordered.push_back(label);
    }
    if (!user.empty()) ordered.push_back(user);
    return ordered;
}

std::vector<ProfileLine> ProfileLines(const OverviewRecords& records,
                                      const std::vector<ProfileWindow>& windows,
                                      const std::string& statistic, ProfileQuantity quantity) {
    std::map<std::string, int> windowIndex;
    for (int w = 0; w < static_cast<int>(windows.size()); ++w) {
        // If two windows share a cell, the later index wins.
        windowIndex.insert_or_assign(windows[static_cast<std::size_t>(w)].cell, w);
    }
    const auto& rows = records.windowRecords.rows;
    std::vector<int> lineOfRun(records.runs.size(), -1);
    std::vector<ProfileLine> lines;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Rows beyond the end of windowsRun, or with a negative run, belong to no run and are
        // skipped.
        const int run = r < records.windowsRun.size() ? records.windowsRun[r] : -1;
        if (run < 0) continue;
        const kivo::WindowRecord& row = rows[r].record;
        int& line = lineOfRun[static_cast<std::size_t>(run)];
        // A run's line is created at its first row of any statistic, before the label test. So a
        // run with rows but none labelled `statistic` still gets a line of all NaN. Lines appear
        // in the order runs first occur.
        if (line < 0) {
            line = static_cast<int>(lines.size());
            lines.push_back({run, std::vector<double>(windows.size(),
                                                      std::numeric_limits<double>::quiet_NaN())});
        }
        if (row.statistic.text != statistic) continue;
        const auto w = windowIndex.find(row.sizeText);
        if (w == windowIndex.end()) continue;
        // A later row for the same run and window overwrites the earlier value.
        lines[static_cast<std::size_t>(line)].values[static_cast<std::size_t>(w->second)] =
            quantity == ProfileQuantity::Twac ? row.twac : row.auc;
    }
    return lines;
}

}  // namespace kivo::gui
