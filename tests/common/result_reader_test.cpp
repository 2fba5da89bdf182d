/*
 * Tests the result table readers in two ways: parsed records are written back with the engine's
 * own cell formats and compared byte for byte, and hand-made table texts are fed to the parse
 * functions. The LineOf overloads and Rewritten rebuild a table's text from the rows of a
 * ReadResult. ExpectRoundTrip requires no error, no warnings and equality with the file on disk.
 * Further tests check typed cell values, unit brackets taken from the titles, the single error
 * naming file, line and problem, rows kept before an error, line-end warnings, overview tables and
 * paths that cannot be read.
 */
#include "common/result_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/number_formats.h"
#include "engine/conventions.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;

// ----- Writing records again as the engine writes them -----

std::string Interval(const std::optional<double>& interval, bool betweenEvents) {
    // A missing interval becomes the no-value cell. Event intervals use IntervalText, while
    // summary intervals use the fixed three-decimal form.
    if (!interval) return std::string(kNoValueCell);
    return betweenEvents ? IntervalText(*interval) : Fixed3(*interval);
}

std::string Threshold(const ThresholdValue& threshold) {
    return ThresholdCell(threshold.value, threshold.zeroLevel);
}

std::string LineOf(const EventRecord& r) {
    // Cells follow the column order of the events title, so a field read into the wrong member
    // makes the rewritten line differ from the file.
    const std::string cells[] = {Threshold(r.threshold),
                                 IntegerText(r.eventNumber),
                                 r.start,
                                 Fixed3(r.t),
                                 Scientific3(r.maxConcentration),
                                 Fixed3(r.duration),
                                 Interval(r.interval, true),
                                 IntegerText(r.extremaCount),
                                 Scientific3(r.auc),
                                 Scientific3(r.twacEvent),
                                 Scientific3(r.twacBackground)};
    return JoinCells(cells);
}

std::string LineOf(const SummaryRecord& r) {
    // In summary rows extremaCount is written with three decimals (0.500 for 0.5, as in
    // CellsReadIntoTheirTypes), unlike the whole-number count in event rows.
    const std::string cells[] = {
        Threshold(r.threshold),          IntegerText(r.eventCount),    r.statistic.text,
        Scientific3(r.maxConcentration), Fixed3(r.duration),           Interval(r.interval, false),
        Fixed3(r.extremaCount),          Scientific3(r.auc),           Scientific3(r.twac),
        Scientific3(r.aucBackground),    Scientific3(r.twacBackground)};
    return JoinCells(cells);
}

std::string LineOf(const WindowRecord& r) {
    // Window size and percentile label come first, then the two values in scientific form.
    const std::string cells[] = {WindowSizeCell(r.days, r.userWindow), r.statistic.text,
                                 Scientific3(r.auc), Scientific3(r.twac)};
    return JoinCells(cells);
}

template <typename Record>
std::string LineOf(const OverviewRecord<Record>& row) {
    // Overview rows put the scenario, run id and path cells before the series record, joined by
    // tabs like the record cells.
    return row.source.scenario + '\t' + row.source.runId + '\t' + row.source.path + '\t' +
           LineOf(row.record);
}

/// The table written again from its records: the title line and one line per record.
template <typename Table>
std::string Rewritten(const ReadResult<Table>& read) {
    std::string text;
    // A table read without a title line rewrites to empty text, so it can only match an empty
    // file.
    if (read.table.titles.empty()) return text;
    // Every line, the last one included, gets CR LF, as in the engine's files.
    text += JoinCells(read.table.titles) + "\r\n";
    for (const auto& row : read.table.rows) text += LineOf(row) + "\r\n";
    return text;
}

template <typename Table>
void ExpectRoundTrip(const ReadResult<Table>& read, const std::string& path) {
    // Stops on a read error, since the table would then hold only the rows before it.
    ASSERT_TRUE(read.ok()) << read.error->Text();
    // The streamed message is evaluated only when the check fails, that is when the list is not
    // empty, so front() is reached only then.
    EXPECT_TRUE(read.warnings.empty()) << read.warnings.front().Text();
    EXPECT_EQ(Rewritten(read), test::ReadFile(path)) << path;
}

// The engine's tables read back and written again with the engine's formats give the same
// bytes: every cell is read into the right field with the right type.
TEST(ResultReader, TablesTheEngineWritesReadBackCellForCell) {
    // Runs the engine on a copy of the analysis input in a temporary directory, writing into a
    // fresh results folder. Exit code 0 is required before any table is read.
    test::TempDir dir;
    fs::copy(test::TestDataPath("analysis/input"), dir.Path(), fs::copy_options::recursive);
    fs::create_directory(dir.Path() / "results");
    ASSERT_EQ(test::RunProgram(KIVO_ENGINE_PROGRAM, {"settings.kvo"}, dir.Path().string()).exitCode,
              0);
    const std::string results = dir.File("results");
    int tables = 0;
    // Each of the two series gives three tables; the counter confirms all six were checked.
    for (const char* series : {"alpha", "beta"}) {
        const std::string base = results + "/" + series;
        const SeriesResults read = ReadSeriesResults(base);
        ExpectRoundTrip(read.events, SeriesTableName(base, ResultTable::Events));
        ExpectRoundTrip(read.summary, SeriesTableName(base, ResultTable::EventSummary));
        ExpectRoundTrip(read.windows, SeriesTableName(base, ResultTable::MovingWindowSummary));
        EXPECT_EQ(read.events.table.units.concentration, " [mg/L]");
        EXPECT_EQ(read.events.table.units.auc, " [h*mg/L]");
        tables += 3;
    }
    // The overview files sit directly in the results directory under fixed names, independent of
    // the series bases.
    const OverviewResults overview = ReadOverviewResults(results);
    const auto path = [&](ResultTable table) {
        return results + "/" + std::string(OverviewTableName(table));
    };
    ExpectRoundTrip(overview.events, path(ResultTable::Events));
    ExpectRoundTrip(overview.summary, path(ResultTable::EventSummary));
    ExpectRoundTrip(overview.windows, path(ResultTable::MovingWindowSummary));
    // The first moving-window row's source cells must be read into runId and path, not shifted
    // into the record.
    EXPECT_EQ(overview.windows.table.rows.front().source.runId, "R7");
    EXPECT_EQ(overview.windows.table.rows.front().source.path, "series/");
    EXPECT_EQ(tables, 6);
}

TEST(ResultReader, GoldenTablesOfTheToxswaSourcesReadBack) {
    // Stored golden outputs of three TOXSWA sources, read back from the test data without running
    // the engine.
    for (const char* base :
         {"toxswa/golden/cwa/golden_d_pa_seg2", "toxswa/golden/out443/golden_443_seg1",
          "toxswa/golden/out553/golden_553_seg2"}) {
        const std::string path = test::TestDataPath(base);
        const SeriesResults read = ReadSeriesResults(path);
        ExpectRoundTrip(read.events, SeriesTableName(path, ResultTable::Events));
        ExpectRoundTrip(read.summary, SeriesTableName(path, ResultTable::EventSummary));
        ExpectRoundTrip(read.windows, SeriesTableName(path, ResultTable::MovingWindowSummary));
    }
}

// ----- Typed values -----

const std::string kEventsTitle =
    "Threshold conc. [mg/L]\tEvent no.\tStart date & time\tt [days]\tMax.conc. [mg/L]\t"
    "Duration [days]\tInterval [days]\tNo. extrema\tAUC [h*mg/L]\tTWAC-event [mg/L]\t"
    "TWAC-background [mg/L]\r\n";
const std::string kSummaryTitle =
    "Threshold conc. [mg/L]\tNo. events\tPercentile\tMax. conc. [mg/L]\tDuration [days]\t"
    "Interval [days]\tNo. extrema\tAUC [h*mg/L]\tTWAC [mg/L]\tAUC-background [h*mg/L]\t"
    "TWAC-background [mg/L]\r\n";
const std::string kWindowTitle = "Window size [days]\tPercentile\tAUC [h*mg/L]\tTWAC [mg/L]\r\n";
// One events row whose threshold carries the zero-level mark and whose interval cell is "-", which
// reads as no value.
const std::string kEventRow =
    "1.000e-03 (zero level)\t1\t1985-03-01 10:00:00\t0.417\t1.600e-02\t0.958\t-\t1\t"
    "1.285e-01\t5.586e-03\t6.376e-04\r\n";

TEST(ResultReader, CellsReadIntoTheirTypes) {
    // The second row gives its interval as 1.5E16, so a capital exponent letter must be accepted.
    const ReadResult<EventsTable> events = ParseEventsTable(
        kEventsTitle + kEventRow +
            "5.000e-03\t2\t06:00:00\t0.250\t1.600e-02\t0.417\t1.5E16\t0\t9.715e-02\t9.715e-03\t"
            "6.000e-04\r\n",
        "e.txt");
    ASSERT_TRUE(events.ok()) << events.error->Text();
    ASSERT_EQ(events.table.rows.size(), 2u);
    const EventRecord& first = events.table.rows[0];
    EXPECT_EQ(first.line, 2);
    EXPECT_EQ(first.threshold.value, 0.001);
    // The key keeps the threshold cell text without the zero-level suffix, beside the parsed
    // value.
    EXPECT_EQ(first.threshold.key, "1.000e-03");
    EXPECT_TRUE(first.threshold.zeroLevel);
    EXPECT_EQ(first.start, "1985-03-01 10:00:00");
    EXPECT_EQ(first.duration, 0.958);
    EXPECT_FALSE(first.interval.has_value());
    const EventRecord& second = events.table.rows[1];
    EXPECT_FALSE(second.threshold.zeroLevel);
    EXPECT_EQ(second.eventNumber, 2);
    EXPECT_EQ(second.interval, 1.5e16);

    const ReadResult<SummaryTable> summary = ParseSummaryTable(
        kSummaryTitle +
            "1.000e-01 (zero level)\t1\tMax\t7.500e+00\t5.000\t-\t2.000\t1.320e+01\t2.900e+00\t"
            "6.800e+00\t1.360e+00\r\n"
            "1.000e-01 (zero level)\t1\t95th (user defined)\t7.500e+00\t5.000\t1.000\t0.500\t"
            "1.320e+01\t2.900e+00\t6.800e+00\t1.360e+00\r\n",
        "s.txt");
    ASSERT_TRUE(summary.ok()) << summary.error->Text();
    // "Max" gives kind Max. "95th (user defined)" gives kind Percentile with 95 and the user flag
    // set.
    EXPECT_EQ(summary.table.rows[0].statistic.kind, StatisticLabel::Kind::Max);
    EXPECT_FALSE(summary.table.rows[0].interval.has_value());
    const StatisticLabel& user = summary.table.rows[1].statistic;
    EXPECT_EQ(user.kind, StatisticLabel::Kind::Percentile);
    EXPECT_EQ(user.percentile, 95);
    EXPECT_TRUE(user.userDefined);
    EXPECT_EQ(summary.table.rows[1].extremaCount, 0.5);

    const ReadResult<WindowTable> windows = ParseWindowTable(
        kWindowTitle + "7\tMin\t3.500e+00\t5.000e-01\r\n56 (user defined)\t10th\t1\t2\r\n",
        "w.txt");
    ASSERT_TRUE(windows.ok()) << windows.error->Text();
    EXPECT_EQ(windows.table.rows[0].days, 7);
    EXPECT_FALSE(windows.table.rows[0].userWindow);
    EXPECT_EQ(windows.table.rows[0].statistic.kind, StatisticLabel::Kind::Min);
    EXPECT_EQ(windows.table.rows[1].days, 56);
    EXPECT_TRUE(windows.table.rows[1].userWindow);
    EXPECT_EQ(windows.table.rows[1].statistic.percentile, 10);
    EXPECT_FALSE(windows.table.rows[1].statistic.userDefined);
}

TEST(ResultReader, UnitBracketsComeFromTheTitles) {
    const std::string title =
        "Window size [days]\tPercentile\tAUC [Unit: h*kg; Factor: 2]\tTWAC [Unit: kg; Factor: "
        "2]\r\n";
    // A title line alone gives an empty table. The unit brackets are the title text after the
    // column names, leading space included.
    const ReadResult<WindowTable> read = ParseWindowTable(title, "w.txt");
    ASSERT_TRUE(read.ok()) << read.error->Text();
    EXPECT_EQ(read.table.units.auc, " [Unit: h*kg; Factor: 2]");
    EXPECT_EQ(read.table.units.concentration, " [Unit: kg; Factor: 2]");
    EXPECT_TRUE(read.table.rows.empty());
}

// ----- Malformed files -----

enum class Kind { Events, Summary, Windows, OverviewEvents };

// line is the expected error line (0 when the problem concerns the whole file), and what is a
// fragment that the error text must contain.
struct MalformedCase {
    const char* name;
    Kind kind;
    std::string text;
    long line;
    const char* what;
};

/// Reads `text` as a table of `kind`, giving its error.
std::optional<ReadProblem> ErrorOf(Kind kind, const std::string& text) {
    std::optional<ReadProblem> error;
    // A generic lambda, so one helper can take the differing ReadResult types and keep only their
    // error.
    const auto take = [&error](const auto& read) { error = read.error; };
    switch (kind) {
        case Kind::Events:
            take(ParseEventsTable(text, "t.txt"));
            break;
        case Kind::Summary:
            take(ParseSummaryTable(text, "t.txt"));
            break;
        case Kind::Windows:
            take(ParseWindowTable(text, "t.txt"));
            break;
        case Kind::OverviewEvents:
            take(ParseOverviewEvents(text, "t.txt"));
            break;
    }
    return error;
}

TEST(ResultReader, AMalformedFileGivesOneErrorNamingFileLineAndProblem) {
    // The event row without its trailing CR LF, so that splitting it gives exactly eleven cells.
    const std::string row = kEventRow.substr(0, kEventRow.size() - 2);
    // Gives the event row with the cell at one column index swapped. For example,
    // replaced(EventsColumn::Duration, "0.958 days") keeps the other ten cells and adds CR LF
    // again.
    const auto replaced = [&row](std::size_t column, const std::string& cell) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        // Splits at each tab; the cell after the last tab is pushed after the loop.
        for (std::size_t tab; (tab = row.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(row.substr(start, tab - start));
        cells.push_back(row.substr(start));
        cells[column] = cell;
        return JoinCells(cells) + "\r\n";
    };
    // Expected lines are 0 for an empty file, 1 for title problems, and otherwise the row's own
    // line, e.g. 3 for the short row that follows the title and one good row.
    const std::vector<MalformedCase> cases = {
        {"empty file", Kind::Events, "", 0, "empty"},
        {"too few titles", Kind::Windows, "Window size [days]\tPercentile\r\n", 1,
         "2 titles, not 4"},
        {"title of another table", Kind::Summary, kEventsTitle, 1, "should be"},
        {"two units", Kind::Events,
         std::string(kEventsTitle)
             .replace(kEventsTitle.find("Max.conc. [mg/L]"), 16, "Max.conc. [\xb5g/L]"),
         1, "\"Max.conc. [\xb5g/L]\" should be \"Max.conc. [mg/L]\""},
        {"row cut short", Kind::Events, kEventsTitle + kEventRow + "1.000e-03\t2\r\n", 3,
         "2 cells, not 11"},
        {"text for a number", Kind::Events, kEventsTitle + replaced(EventsColumn::T, "abc"), 2,
         "\"abc\" of column \"t [days]\" is no number"},
        {"infinite value", Kind::Events, kEventsTitle + replaced(EventsColumn::Auc, "inf"), 2,
         "no number"},
        {"number with trailing text", Kind::Events,
         kEventsTitle + replaced(EventsColumn::Duration, "0.958 days"), 2, "no number"},
        {"fraction for a count", Kind::Events,
         kEventsTitle + replaced(EventsColumn::EventNumber, "1.5"), 2, "no whole number"},
        {"threshold without number", Kind::Events,
         kEventsTitle + replaced(EventsColumn::Threshold, " (zero level)"), 2, "no threshold"},
        {"no start", Kind::Events, kEventsTitle + replaced(EventsColumn::Start, ""), 2, "empty"},
        {"unknown row label", Kind::Windows, kWindowTitle + "7\tMean\t1\t2\r\n", 2, "no row label"},
        {"percentile without th", Kind::Windows, kWindowTitle + "7\t95\t1\t2\r\n", 2,
         "no row label"},
        {"window size in words", Kind::Windows, kWindowTitle + "seven\tMax\t1\t2\r\n", 2,
         "no window size"},
        {"overview without source titles", Kind::OverviewEvents, kEventsTitle, 1,
         "Scenario, Run ID and Path"},
        {"overview row without source cells", Kind::OverviewEvents,
         "Scenario\tRun ID\tPath\t" + kEventsTitle + kEventRow, 2, "11 cells, not 14"},
    };
    // Every malformed text must give an error naming t.txt at the expected line; its message need
    // only contain the case's fragment.
    for (const MalformedCase& c : cases) {
        const std::optional<ReadProblem> error = ErrorOf(c.kind, c.text);
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_EQ(error->file, "t.txt") << c.name;
        EXPECT_EQ(error->line, c.line) << c.name;
        EXPECT_NE(error->what.find(c.what), std::string::npos) << c.name << ": " << error->what;
    }
}

TEST(ResultReader, RowsBeforeTheErrorAreKept) {
    const ReadResult<EventsTable> read =
        ParseEventsTable(kEventsTitle + kEventRow + kEventRow + "x\r\n" + kEventRow, "t.txt");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error->Text(), "t.txt, line 4: the row has 1 cells, not 11");
    EXPECT_EQ(read.table.rows.size(), 2u);
}

TEST(ResultReader, PassedOverLineEndsAndBlankLinesAreWarnings) {
    // Builds CR LF text with an empty line between the two rows, then cuts each CR so that every
    // line ends in LF alone.
    std::string lineFeeds = kEventsTitle + kEventRow + "\r\n" + kEventRow;
    for (std::size_t at; (at = lineFeeds.find("\r\n")) != std::string::npos;)
        lineFeeds.erase(at, 1);
    lineFeeds.pop_back();  // no line end after the last line
    const ReadResult<EventsTable> read = ParseEventsTable(lineFeeds, "t.txt");
    ASSERT_TRUE(read.ok()) << read.error->Text();
    EXPECT_EQ(read.table.rows.size(), 2u);
    EXPECT_EQ(read.table.rows[1].line, 4);
    std::vector<std::string> warnings;
    for (const ReadProblem& warning : read.warnings) warnings.push_back(warning.Text());
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"t.txt, line 1: the line ends in LF alone, not in CR LF",
                                        "t.txt, line 3: blank line passed over",
                                        "t.txt, line 4: the last line has no line end"}));
}

TEST(ResultReader, OverviewsOfRunsWithoutTitlesOrSeries) {
    // Empty overview text is an empty table with no error, unlike an empty series table, which
    // fails with "empty".
    const ReadResult<OverviewEventsTable> empty = ParseOverviewEvents("", "o.txt");
    EXPECT_TRUE(empty.ok());
    EXPECT_TRUE(empty.warnings.empty());
    EXPECT_TRUE(empty.table.titles.empty());
    // The first series table had no title line: the overview names only the source columns.
    const ReadResult<OverviewEventsTable> untitled =
        ParseOverviewEvents("Scenario\tRun ID\tPath\t\r\n-\tR1\t/in/\t" + kEventRow, "o.txt");
    ASSERT_TRUE(untitled.ok()) << untitled.error->Text();
    ASSERT_EQ(untitled.warnings.size(), 1u);
    EXPECT_EQ(untitled.warnings[0].line, 1);
    ASSERT_EQ(untitled.table.rows.size(), 1u);
    EXPECT_EQ(untitled.table.rows[0].source.path, "/in/");
    EXPECT_EQ(untitled.table.rows[0].record.eventNumber, 1);
}

TEST(ResultReader, FilesThatCannotBeRead) {
    test::TempDir dir;
    const ReadResult<EventsTable> missing = ReadEventsTable(dir.File("absent_events.txt"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error->line, 0);
    EXPECT_EQ(missing.error->Text(),
              dir.File("absent_events.txt") + ": the file does not exist or is no regular file");
    // A directory is no regular file, so it fails too.
    EXPECT_FALSE(ReadWindowTable(dir.Path().string()).ok());  // a directory
    // In an empty directory every overview table fails to read, and the summary error names its
    // fixed file name.
    const OverviewResults overview = ReadOverviewResults(dir.Path().string());
    EXPECT_FALSE(overview.events.ok());
    EXPECT_NE(overview.summary.error->file.find("Overview_EventSummary.txt"), std::string::npos);
}

}  // namespace
}  // namespace kivo
