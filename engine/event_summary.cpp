/*
 * Writes the event summary table from the per-event lists that event tracking collected for each
 * threshold. For each threshold with at least one event, WriteEventSummary sorts every list in
 * place and drops the first event's interval marker. WriteThresholdRows then writes a Max row, a
 * Min row and one row per level from PercentileLevels. One RangeCheck sees every number of the
 * table, and its verdict is the return value. Because the lists are reordered, the events table,
 * which pairs them by event number, has to be written before this one.
 */
#include "engine/event_summary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/number_formats.h"
#include "common/result_tables.h"
#include "engine/conventions.h"

namespace kivo {
namespace {

// Ascending, with any NaN (from infinite concentrations in a damaged series) last, so that
// the sort stays well defined.
bool NumericLess(double a, double b) {
    // Keeps a strict weak order: NaN sorts after every number and ties with another NaN, so {NaN,
    // 2, 1} becomes {1, 2, NaN}. The NaN then reaches the Max row, where the range check fails the
    // table.
    return a < b || (!std::isnan(a) && std::isnan(b));
}

void SortAscending(std::vector<double>& values) {
    std::sort(values.begin(), values.end(), NumericLess);
}

// The first event's interval is the marker -1.0; it is no interval between events.
void DropNoEarlierEventMarks(std::vector<double>& sortedIntervals) {
    // Removes every -1.0 and keeps the rest in order; a threshold with a single event is left with
    // no intervals.
    std::erase(sortedIntervals, -1.0);
}

// One statistic of a sorted list: the last entry, the first entry or a percentile.
enum class RowKind { Max, Min, Percentile };

// Max and Min read the ends of the list, so they need a non-empty one. For level 50 over {1, 2, 3,
// 4}, the rank is 2.5, between values 2 and 3 placed at 37.5 and 62.5 percent, which gives 2.5.
double Statistic(const std::vector<double>& sorted, RowKind kind, int level) {
    switch (kind) {
        case RowKind::Max:
            return sorted.back();
        case RowKind::Min:
            return sorted.front();
        case RowKind::Percentile:
            break;
    }
    return Percentile(sorted, level);
}

// The label of a summary row: Max, Min or the percentile level's.
std::string StatisticLabel(RowKind kind, int level, bool userLevel) {
    switch (kind) {
        case RowKind::Max:
            return std::string(kMaxRowLabel);
        case RowKind::Min:
            return std::string(kMinRowLabel);
        case RowKind::Percentile:
            break;
    }
    return PercentileLabel(level, userLevel);
}

// The threshold and event count cells stay the same on every row, while the other cells are
// overwritten per row. With three levels the rows are Max, Min and the three levels in order, and
// only the last row passes true as the user-level flag.
void WriteThresholdRows(TextFileWriter& out, const TThresholdLevelAnalysis& analysis,
                        const std::string& thresholdCell, const std::vector<double>& extrema,
                        const std::vector<int>& levels, RangeCheck& fit) {
    std::array<std::string, SummaryColumn::Count> cells;
    cells[SummaryColumn::Threshold] = thresholdCell;
    cells[SummaryColumn::EventCount] = IntegerText(analysis.eventCount);
    const std::size_t rowCount = 2 + levels.size();
    for (std::size_t row = 0; row < rowCount; ++row) {
        const RowKind kind = row == 0   ? RowKind::Max
                             : row == 1 ? RowKind::Min
                                        : RowKind::Percentile;
        const int level = kind == RowKind::Percentile ? levels[row - 2] : 0;
        cells[SummaryColumn::Statistic] = StatisticLabel(kind, level, row == rowCount - 1);
        cells[SummaryColumn::MaxConcentration] =
            Scientific3(fit(Statistic(analysis.maxConcentrations, kind, level)));
        cells[SummaryColumn::Duration] = Fixed3(fit(Statistic(analysis.durations, kind, level)));
        // When no interval remains after the marker is dropped, the cell gets the no-value mark
        // and nothing is range-checked.
        cells[SummaryColumn::Interval] =
            analysis.intervals.empty() ? std::string(kNoValueCell)
                                       : Fixed3(fit(Statistic(analysis.intervals, kind, level)));
        cells[SummaryColumn::Extrema] = Fixed3(fit(Statistic(extrema, kind, level)));
        cells[SummaryColumn::Auc] = Scientific3(fit(Statistic(analysis.aucs, kind, level)));
        cells[SummaryColumn::Twac] = Scientific3(fit(Statistic(analysis.twacEvents, kind, level)));
        cells[SummaryColumn::AucBackground] =
            Scientific3(fit(Statistic(analysis.aucBackgrounds, kind, level)));
        cells[SummaryColumn::TwacBackground] =
            Scientific3(fit(Statistic(analysis.twacBackgrounds, kind, level)));
        out.WriteLine(JoinCells(cells));
    }
}

}  // namespace

bool WriteEventSummary(TextFileWriter& out, const AnalysisSettings& settings,
                       std::vector<TThresholdLevelAnalysis>& analyses) {
    RangeCheck fit;
    out.WriteLine(TitleLine(kSummaryTitles, TitleUnits(settings)));
    const std::vector<int> levels = PercentileLevels(settings.userPercentile);
    // Analyses beyond the configured thresholds, and thresholds without an analysis, are left out.
    const std::size_t count = std::min(analyses.size(), settings.thresholdLevels.size());
    for (std::size_t index = 0; index < count; ++index) {
        TThresholdLevelAnalysis& analysis = analyses[index];
        if (analysis.eventCount <= 0) continue;
        SortAscending(analysis.intervals);
        SortAscending(analysis.durations);
        SortAscending(analysis.maxConcentrations);
        std::sort(analysis.extremaCounts.begin(), analysis.extremaCounts.end());
        SortAscending(analysis.aucs);
        SortAscending(analysis.twacEvents);
        SortAscending(analysis.aucBackgrounds);
        SortAscending(analysis.twacBackgrounds);
        DropNoEarlierEventMarks(analysis.intervals);
        // The extrema counts become doubles so that Statistic serves them like the other lists.
        const std::vector<double> extrema(analysis.extremaCounts.begin(),
                                          analysis.extremaCounts.end());
        // The first-threshold flag follows the configured order, so when the first threshold has
        // no events, no written row carries it.
        WriteThresholdRows(out, analysis,
                           ThresholdCell(fit(settings.thresholdLevels[index]), index == 0), extrema,
                           levels, fit);
    }
    return fit.AllFit();
}

}  // namespace kivo
