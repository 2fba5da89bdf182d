/*
 * Builds the names, title lines and cells of the result tables from the constants in
 * result_tables.h. Series file names append a suffix chosen by table kind to a result base, while
 * overview names come straight from a second array indexed the same way. Title lines join each
 * column's stem and the run's unit bracket with tabs, and the cell helpers append the user-defined
 * or zero-level mark. Both name arrays are indexed by the ResultTable value, so their order must
 * follow the enum.
 */
#include "common/result_tables.h"

#include <algorithm>

#include "common/code_tables.h"
#include "common/file_naming.h"
#include "common/number_formats.h"

namespace kivo {
namespace {

// Entries must stay in enum order Events, EventSummary, MovingWindowSummary, since IndexOf picks
// them by the enum's value.
constexpr std::array<std::string_view, 3> kSeriesTableSuffixes = {
    "_events.txt", "_event summary.txt", "_moving window summary.txt"};
constexpr std::array<std::string_view, 3> kOverviewTableNames = {
    "Overview_Events.txt", "Overview_EventSummary.txt", "Overview_MovingWindowSummary.txt"};

// Relies on the enum's default numbering from 0, which matches the three-entry arrays.
std::size_t IndexOf(ResultTable table) {
    return static_cast<std::size_t>(table);
}

}  // namespace

std::string SeriesTableName(std::string_view resultBase, ResultTable table) {
    std::string name(resultBase);
    name += kSeriesTableSuffixes[IndexOf(table)];
    return name;
}

std::string_view OverviewTableName(ResultTable table) {
    return kOverviewTableNames[IndexOf(table)];
}

std::string ResultFileBase(std::string_view concentrationFile) {
    const std::string name = FileNamePart(concentrationFile);
    // Drops the last four characters without checking what they are: "a.con" gives "a", and "x.co"
    // gives empty.
    if (name.size() <= 4) return {};
    return name.substr(0, name.size() - 4);
}

std::string EntryResultBase(std::string_view inputFile, int dataSource, int segment) {
    std::string base = StripLastExtension(FileNamePart(inputFile));
    // Only TOXSWA sources get the segment suffix, so run1.out with segment 1 gives run1_seg1.
    if (IsToxswaSource(dataSource)) base += "_seg" + std::to_string(segment);
    return base;
}

std::string TitleText(const ColumnTitle& title, const UnitBrackets& units) {
    std::string text(title.stem);
    // A title gets at most one bracket; TitleUnit::None adds nothing.
    if (title.unit == TitleUnit::Concentration) text += units.concentration;
    if (title.unit == TitleUnit::Auc) text += units.auc;
    return text;
}

std::string TitleLine(std::span<const ColumnTitle> titles, const UnitBrackets& units) {
    std::string line;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (i > 0) line += '\t';
        line += TitleText(titles[i], units);
    }
    return line;
}

std::string JoinCells(std::span<const std::string> cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += '\t';
        line += cells[i];
    }
    return line;
}

std::span<const ColumnTitle> TitlesOf(ResultTable table) {
    switch (table) {
        case ResultTable::Events:
            return kEventsTitles;
        case ResultTable::EventSummary:
            return kSummaryTitles;
        case ResultTable::MovingWindowSummary:
            break;
    }
    // Reached for MovingWindowSummary and also for any value outside the enum.
    return kWindowTitles;
}

std::vector<int> PercentileLevels(int userPercentile) {
    // The user level is appended last even when it equals a fixed level, so 90 would appear twice.
    return {10, 25, 50, 75, 90, userPercentile};
}

std::string PercentileLabel(int level, bool userDefined) {
    std::string label = std::to_string(level) + "th";
    if (userDefined) label += kUserDefinedMark;
    return label;
}

std::string ThresholdCell(double threshold, bool firstThreshold) {
    std::string cell = Scientific3(threshold);
    if (firstThreshold) cell += kZeroLevelMark;
    return cell;
}

std::string WindowSizeCell(int days, bool userWindow) {
    std::string cell = IntegerText(days);
    if (userWindow) cell += kUserDefinedMark;
    return cell;
}

std::array<int, kWindowCount> WindowSizes(int userWindowSize) {
    std::array<int, kWindowCount> sizes{};
    std::copy(kFixedWindowDays.begin(), kFixedWindowDays.end(), sizes.begin());
    // Fills the last slot, still zero after the ten fixed lengths are copied.
    sizes[kWindowCount - 1] = userWindowSize;
    return sizes;
}

std::string FixedWindowListText() {
    std::string text;
    // Stops before the last length so it can be joined with " and ", giving "1,2,...,50 and 100".
    for (std::size_t i = 0; i + 1 < kFixedWindowDays.size(); ++i) {
        if (i > 0) text += ',';
        text += IntegerText(kFixedWindowDays[i]);
    }
    return text + " and " + IntegerText(kFixedWindowDays.back());
}

}  // namespace kivo
