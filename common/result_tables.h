#pragma once

// What the engine writes and the front end reads: the names of the result files, the columns
// of each table with their titles, the labels of the summary rows and the window lengths.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// ----- File names -----

/// The three tables the analysis writes per series; the overview joins each kind into one.
enum class ResultTable { Events, EventSummary, MovingWindowSummary };

/// The three kinds in the order they are written and shown.
inline constexpr std::array<ResultTable, 3> kResultTables = {
    ResultTable::Events, ResultTable::EventSummary, ResultTable::MovingWindowSummary};

/// The file name of a series table: its result base and the table's suffix
/// ("ditch_seg5" gives "ditch_seg5_events.txt", "ditch_seg5_event summary.txt" and
/// "ditch_seg5_moving window summary.txt").
std::string SeriesTableName(std::string_view resultBase, ResultTable table);

/// The file name of an overview table ("Overview_Events.txt", "Overview_EventSummary.txt",
/// "Overview_MovingWindowSummary.txt").
std::string_view OverviewTableName(ResultTable table);

/// The names of the overview tables as messages sum them up.
inline constexpr std::string_view kOverviewNamePattern = "Overview_*.txt";

/// The base of a series' result files: its name without directory and without the last four
/// characters (the ".con"); empty for a name of four characters or fewer.
std::string ResultFileBase(std::string_view concentrationFile);

/// The result base under which the viewer looks for the tables of an input file: for the
/// TOXSWA sources the base of its converted series (run1.out, segment 1 gives run1_seg1), for
/// a concentration file its name without directory and last extension, which is the
/// analysis' base when that extension has three letters.
std::string EntryResultBase(std::string_view inputFile, int dataSource, int segment);

// ----- Column titles -----

/// The unit a column title ends with.
enum class TitleUnit { None, Concentration, Auc };

/// A column title: its fixed text and the unit bracket that follows it.
struct ColumnTitle {
    std::string_view stem;
    TitleUnit unit = TitleUnit::None;
};

/// The unit brackets of a run's titles: " [mg/L]" and " [h*mg/L]" for the named units, else
/// the forms with unit and factor.
struct UnitBrackets {
    std::string concentration;
    std::string auc;
};

/// A column's title with the run's unit brackets ("Max.conc. [mg/L]").
std::string TitleText(const ColumnTitle& title, const UnitBrackets& units);

/// A table's title line: its titles with the run's unit brackets, joined by tabs.
std::string TitleLine(std::span<const ColumnTitle> titles, const UnitBrackets& units);

/// The cells of a table line, joined by tabs as the tables write them.
std::string JoinCells(std::span<const std::string> cells);

/// Columns of the events table, one row per event of every threshold.
struct EventsColumn {
    enum : int {
        Threshold,
        EventNumber,
        Start,
        T,
        MaxConcentration,
        Duration,
        Interval,
        Extrema,
        Auc,
        TwacEvent,
        TwacBackground,
        Count
    };
};

/// Columns of the event summary: per threshold with events its Max and Min rows and one row
/// per percentile level.
struct SummaryColumn {
    enum : int {
        Threshold,
        EventCount,
        Statistic,
        MaxConcentration,
        Duration,
        Interval,
        Extrema,
        Auc,
        Twac,
        AucBackground,
        TwacBackground,
        Count
    };
};

/// Columns of the moving window summary: per window length its Max and Min rows and one row
/// per percentile level.
struct WindowColumn {
    enum : int { WindowSize, Statistic, Auc, Twac, Count };
};

/// The cells an overview table puts in front of every row of a series table.
struct OverviewColumn {
    enum : int { Scenario, RunId, Path, Count };
};

inline constexpr std::array<ColumnTitle, EventsColumn::Count> kEventsTitles = {{
    {"Threshold conc.", TitleUnit::Concentration},
    {"Event no."},
    {"Start date & time"},
    {"t [days]"},
    {"Max.conc.", TitleUnit::Concentration},
    {"Duration [days]"},
    {"Interval [days]"},
    {"No. extrema"},
    {"AUC", TitleUnit::Auc},
    {"TWAC-event", TitleUnit::Concentration},
    {"TWAC-background", TitleUnit::Concentration},
}};

inline constexpr std::array<ColumnTitle, SummaryColumn::Count> kSummaryTitles = {{
    {"Threshold conc.", TitleUnit::Concentration},
    {"No. events"},
    {"Percentile"},
    {"Max. conc.", TitleUnit::Concentration},
    {"Duration [days]"},
    {"Interval [days]"},
    {"No. extrema"},
    {"AUC", TitleUnit::Auc},
    {"TWAC", TitleUnit::Concentration},
    {"AUC-background", TitleUnit::Auc},
    {"TWAC-background", TitleUnit::Concentration},
}};

inline constexpr std::array<ColumnTitle, WindowColumn::Count> kWindowTitles = {{
    {"Window size [days]"},
    {"Percentile"},
    {"AUC", TitleUnit::Auc},
    {"TWAC", TitleUnit::Concentration},
}};

inline constexpr std::array<ColumnTitle, OverviewColumn::Count> kOverviewPrefixTitles = {{
    {"Scenario"},
    {"Run ID"},
    {"Path"},
}};

/// The titles of a series table of the given kind.
std::span<const ColumnTitle> TitlesOf(ResultTable table);

// ----- Cells -----

/// The cell of a value that does not exist: the interval of a first event, the interval
/// statistics of a threshold with one event.
inline constexpr std::string_view kNoValueCell = "-";

/// The label of the summary row of the largest values.
inline constexpr std::string_view kMaxRowLabel = "Max";
/// The label of the summary row of the smallest values.
inline constexpr std::string_view kMinRowLabel = "Min";
/// What follows the user's percentile label and the user window's size.
inline constexpr std::string_view kUserDefinedMark = " (user defined)";
/// What follows the first threshold of the list.
inline constexpr std::string_view kZeroLevelMark = " (zero level)";

/// The percentile levels of the summary rows after Max and Min: 10, 25, 50, 75, 90 and the
/// user percentile.
std::vector<int> PercentileLevels(int userPercentile);

/// "10th" ... "90th"; the user level gets "th (user defined)".
std::string PercentileLabel(int level, bool userDefined);

/// The threshold in scientific-3, with " (zero level)" for the first threshold of the list.
std::string ThresholdCell(double threshold, bool firstThreshold);

/// The window size cell: the days, with " (user defined)" for the user window.
std::string WindowSizeCell(int days, bool userWindow);

// ----- Window lengths -----

/// The windows of the moving window summary: the fixed lengths and the user window.
inline constexpr int kWindowCount = 11;

/// The fixed window lengths in days, in the order of the summary.
inline constexpr std::array<int, kWindowCount - 1> kFixedWindowDays = {1,  2,  4,  7,  14,
                                                                       21, 28, 42, 50, 100};

/// The window lengths in days: the fixed ones and the user window size last.
std::array<int, kWindowCount> WindowSizes(int userWindowSize);

/// The fixed window lengths as settings files list them: "1,2,4,7,14,21,28,42,50 and 100".
std::string FixedWindowListText();

}  // namespace kivo
