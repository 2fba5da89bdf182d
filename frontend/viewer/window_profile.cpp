#include "frontend/viewer/window_profile.h"

#include <QHash>
#include <limits>

#include "common/result_tables.h"
#include "frontend/viewer/table_text.h"

namespace kivo::gui {
namespace {

// Cells of a moving window row after the three prefix cells.
constexpr int kWindowCell = WindowColumn::WindowSize;
constexpr int kLabelCell = WindowColumn::Statistic;
constexpr int kAucCell = WindowColumn::Auc;
constexpr int kTwacCell = WindowColumn::Twac;

// The fixed statistics the profile offers, in the order offered; the user percentile follows.
QStringList FixedStatistics() {
    return {TableText(kMaxRowLabel), TableText(PercentileLabel(90, false)),
            TableText(PercentileLabel(50, false))};
}

}  // namespace

std::vector<ProfileWindow> ProfileWindows(const OverviewTables& tables) {
    std::vector<ProfileWindow> windows;
    QStringList seen;
    for (const QStringList& row : tables.movingWindows.rows) {
        const QString cell = OverviewDataCell(row, kWindowCell);
        if (cell.isEmpty() || seen.contains(cell)) continue;
        seen << cell;
        const int days = cell.section(QLatin1Char(' '), 0, 0).toInt();
        if (days > 0) windows.push_back({days, cell});
    }
    return windows;
}

QStringList ProfileStatistics(const OverviewTables& tables) {
    QStringList statistics;
    QString user;
    const QStringList fixed = FixedStatistics();
    for (const QStringList& row : tables.movingWindows.rows) {
        const QString label = OverviewDataCell(row, kLabelCell);
        if (label.endsWith(TableText(kUserDefinedMark))) user = label;
        if (!statistics.contains(label) && fixed.contains(label)) statistics << label;
        if (!user.isEmpty() && statistics.size() == fixed.size()) break;
    }
    QStringList ordered;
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
    const int valueCell = quantity == ProfileQuantity::Twac ? kTwacCell : kAucCell;
    std::vector<int> lineOfRun(tables.runs.size(), -1);
    std::vector<ProfileLine> lines;
    for (std::size_t r = 0; r < tables.movingWindows.rows.size(); ++r) {
        const int run = r < tables.windowsRun.size() ? tables.windowsRun[r] : -1;
        if (run < 0) continue;
        const QStringList& row = tables.movingWindows.rows[r];
        int& line = lineOfRun[static_cast<std::size_t>(run)];
        if (line < 0) {
            line = static_cast<int>(lines.size());
            lines.push_back({run, std::vector<double>(windows.size(),
                                                      std::numeric_limits<double>::quiet_NaN())});
        }
        if (OverviewDataCell(row, kLabelCell) != statistic) continue;
        const int w = windowIndex.value(OverviewDataCell(row, kWindowCell), -1);
        bool ok = false;
        const double value = OverviewDataCell(row, valueCell).toDouble(&ok);
        if (w >= 0 && ok)
            lines[static_cast<std::size_t>(line)].values[static_cast<std::size_t>(w)] = value;
    }
    return lines;
}

}  // namespace kivo::gui
