// The all-files part of the report: the window profile, the matrix of max TWAC per file and
// window length, and the events per file.

#include <algorithm>
#include <cmath>

#include "common/number_formats.h"
#include "common/result_tables.h"
#include "frontend/core/file_event_summary.h"
#include "frontend/core/window_profile.h"
#include "frontend/report/report_sections.h"
#include "frontend/viewer/events_per_file_table.h"
#include "frontend/viewer/result_table.h"
#include "frontend/viewer/table_text.h"
#include "frontend/viewer/window_profile_chart.h"

namespace kivo::report {
namespace {

// Picks which statistic's rows ProfileLines reads: the one labelled kMaxRowLabel.
const std::string kMaxStatistic(kMaxRowLabel);
/// Files the first page names one by one; the matrix shows them all.
constexpr std::size_t kMaxHighlightFiles = 20;

// One line per run, with labels kept in the same order as view.lines and looked up by each line's
// run index. `at` throws on an index with no run. rac is 0 without a RAC, and every use checks
// hasRac first.
gui::ProfileView MaxTwacProfile(const ReportRequest& request, const gui::OverviewTables& overview) {
    gui::ProfileView view;
    view.windows = gui::ProfileWindows(overview);
    view.lines =
        gui::ProfileLines(overview, view.windows, kMaxStatistic, gui::ProfileQuantity::Twac);
    for (const gui::ProfileLine& line : view.lines) {
        view.labels << QString::fromStdString(
            overview.runs.at(static_cast<std::size_t>(line.run)).Label());
    }
    view.hasRac = request.rac.has_value();
    view.rac = request.rac.value_or(0.0);
    return view;
}

// The x axis is logarithmic, with one tick per window length. NaN values are left out of a line.
// The RAC, when given, is drawn as a level, and the points above it get rings.
Chart ProfileChart(const gui::ProfileView& view, const QString& bracket, const QLocale& locale) {
    Chart chart;
    chart.title = Utf8(QStringLiteral("Window profile: max. TWAC") + bracket);
    chart.xTitle = std::string(kWindowTitles[WindowColumn::WindowSize].stem);
    chart.yTitle = Utf8(QStringLiteral("Max. TWAC") + bracket);
    chart.logX = true;
    double high = view.hasRac ? view.rac : 0.0;
    for (const gui::ProfileWindow& window : view.windows) {
        chart.xTicks.push_back({static_cast<double>(window.days), std::to_string(window.days)});
    }
    for (std::size_t i = 0; i < view.lines.size(); ++i) {
        ChartLine line{Utf8(view.labels.value(static_cast<int>(i))), {}, true};
        const auto& values = view.lines[i].values;
        for (std::size_t w = 0; w < values.size() && w < view.windows.size(); ++w) {
            if (std::isnan(values[w])) continue;
            line.points.push_back({static_cast<double>(view.windows[w].days), values[w]});
            high = std::max(high, values[w]);
        }
        chart.lines.push_back(std::move(line));
    }
    const auto [shortest, longest] =
        std::minmax_element(view.windows.begin(), view.windows.end(),
                            [](const auto& a, const auto& b) { return a.days < b.days; });
    // Padding by 1.3 spaces the ends equally on a log scale: windows 1 to 365 give 0.77 to 474.5.
    // With no windows the range is 1 to 100.
    chart.xLow = view.windows.empty() ? 1.0 : shortest->days / 1.3;
    chart.xHigh = view.windows.empty() ? 100.0 : longest->days * 1.3;
    chart.yLow = 0.0;
    // 10% headroom over the highest value or the RAC; 1 when nothing is above 0.
    chart.yHigh = high > 0.0 ? high * 1.1 : 1.0;
    if (view.hasRac) {
        chart.levels.push_back(
            {view.rac, Utf8(QStringLiteral("RAC ") + locale.toString(view.rac, 'e', 3)), true});
        for (const QPointF& point : gui::PointsAboveRac(view))
            chart.rings.push_back({point.x(), point.y()});
    }
    return chart;
}

// One row per profile line: four columns that identify the file, then one column per window. marks
// stays aligned with cells, and the four identifying columns are never marked.
Table MatrixTable(const gui::ProfileView& view, const gui::OverviewTables& overview,
                  const QString& bracket, const QLocale& locale) {
    Table table;
    table.id = "matrix";
    table.caption = Utf8(
        QStringLiteral("Max. TWAC") + bracket + QStringLiteral(" per file and window size [days]") +
        (view.hasRac ? QStringLiteral("; cells above the RAC are marked") : QString()));
    // "No." is the number of the file's own section ("File 3: ...").
    table.titles = {"No.", "Scenario", "Run ID", "File"};
    for (const gui::ProfileWindow& window : view.windows)
        table.titles.push_back(Utf8(gui::TableText(window.cell)));
    for (const gui::ProfileLine& line : view.lines) {
        const gui::OverviewRun& run = overview.runs.at(static_cast<std::size_t>(line.run));
        std::vector<std::string> cells = {std::to_string(line.run + 1),
                                          Utf8(gui::TableText(run.scenario).trimmed()),
                                          Utf8(gui::TableText(run.runId).trimmed()), run.fileName};
        std::vector<bool> marks(cells.size(), false);
        for (double value : line.values) {
            const bool known = !std::isnan(value);
            // The value was read from a cell the engine wrote with this format, so the text
            // is that cell's.
            cells.push_back(
                known ? Utf8(gui::LocalizedCellText(gui::TableText(Scientific3(value)), locale))
                      : std::string(kNoValueCell));
            // Only values strictly above the RAC are marked; missing values never are.
            marks.push_back(known && view.hasRac && value > view.rac);
        }
        table.rows.push_back(std::move(cells));
        table.marked.push_back(std::move(marks));
    }
    return table;
}

}  // namespace

// Needs both the moving-window and the event-summary overview tables; if either is missing, the
// section holds only a note. Otherwise it holds the profile chart, the matrix and the
// events-per-file table, in that order.
Section AllFilesSection(const ReportRequest& request, const gui::OverviewTables& overview) {
    Section section{"All files", 1, {}};
    if (!overview.movingWindows.found || !overview.eventSummary.found) {
        section.blocks.emplace_back(Paragraph{
            "The output folder holds no overview tables (Overview_*.txt): nothing to compare.",
            true});
        return section;
    }
    const QString bracket = gui::TableText(overview.windowRecords.units.concentration);
    const gui::ProfileView view = MaxTwacProfile(request, overview);
    section.blocks.emplace_back(ProfileChart(view, bracket, request.locale));
    section.blocks.emplace_back(MatrixTable(view, overview, bracket, request.locale));
    const gui::TextTable perFile = gui::EventsPerFileTable(
        overview, gui::SummariseEventsPerFile(overview, request.settings.thresholdLevels));
    section.blocks.emplace_back(
        TableOf(perFile, "Events per file", "eventsPerFile", request.locale));
    return section;
}

// Needs only the moving-window tables. Without a RAC it gives one line naming the file with the
// highest value in its first window column. Starting from −1 counts only values of 0 or more, and
// it gives no line when every value is missing. With a RAC it gives a heading line, then one line
// per file with its longest window above the RAC, or "none".
std::vector<std::string> Highlights(const ReportRequest& request,
                                    const gui::OverviewTables& overview) {
    std::vector<std::string> lines;
    if (!overview.movingWindows.found) return lines;
    const gui::ProfileView view = MaxTwacProfile(request, overview);
    const QString bracket = gui::TableText(overview.windowRecords.units.concentration);
    const auto number = [&request](double value) {
        return gui::LocalizedCellText(gui::TableText(Scientific3(value)), request.locale);
    };
    if (!view.hasRac) {
        double highest = -1.0;
        QString label;
        for (std::size_t i = 0; i < view.lines.size(); ++i) {
            const auto& values = view.lines[i].values;
            if (!values.empty() && !std::isnan(values.front()) && values.front() > highest) {
                highest = values.front();
                label = view.labels.value(static_cast<int>(i));
            }
        }
        if (highest >= 0.0) {
            lines.push_back(Utf8(QStringLiteral("Highest 1-day max. TWAC: ") + number(highest) +
                                 bracket + QStringLiteral(" (") + label + QStringLiteral(")")));
        }
        return lines;
    }
    lines.push_back(Utf8(QStringLiteral("RAC ") + number(view.rac) + bracket +
                         QStringLiteral(": the longest window whose max. TWAC lies above it")));
    for (std::size_t i = 0; i < view.lines.size(); ++i) {
        // After 20 files the rest are summed up: 25 files give 20 lines and "and 5 more files".
        if (i == kMaxHighlightFiles) {
            lines.push_back(Utf8(QStringLiteral("and %1 more files: see the max. TWAC matrix")
                                     .arg(view.lines.size() - i)));
            break;
        }
        QString longest;
        int longestDays = 0;
        for (std::size_t w = 0; w < view.lines[i].values.size() && w < view.windows.size(); ++w) {
            const double value = view.lines[i].values[w];
            // Compares by days rather than column order, so the longest window wins whatever the
            // columns' order.
            if (!std::isnan(value) && value > view.rac && view.windows[w].days > longestDays) {
                longestDays = view.windows[w].days;
                longest = QStringLiteral("%1 days").arg(longestDays);
            }
        }
        lines.push_back(Utf8(view.labels.value(static_cast<int>(i)) + QStringLiteral(": ") +
                             (longest.isEmpty() ? QStringLiteral("none") : longest)));
    }
    return lines;
}

// Copies the titles as they are and localises each cell's text; no cell is marked here.
Table TableOf(const gui::TextTable& text, const std::string& caption, const std::string& id,
              const QLocale& locale) {
    Table table;
    table.caption = caption;
    table.id = id;
    for (const QString& title : text.titles) table.titles.push_back(Utf8(title));
    table.rows.reserve(text.rows.size());
    for (const QStringList& row : text.rows) {
        std::vector<std::string> cells;
        cells.reserve(static_cast<std::size_t>(row.size()));
        for (const QString& cell : row) cells.push_back(Utf8(gui::LocalizedCellText(cell, locale)));
        table.rows.push_back(std::move(cells));
    }
    return table;
}

}  // namespace kivo::report
