/*
 * Tests RunAnalysis, which for each series in ConcentrationFiles writes an events table, an event
 * summary and a moving window summary into the output directory. The tables are named from the
 * series' file name stem, and their names are recorded in EngineState in list order. The fixture
 * builds a start directory with "out", captures the console and restores the working directory,
 * since the tests change it and RunAnalysis changes it while running. Further cases check comment
 * lines, an unterminated last row, converted series, and FatalError messages for time going back,
 * a missing series, an unwritable table and a removed output directory. Two golden runs start the
 * engine program and compare its tables with reviewed files, one of them reading long series on
 * two threads.
 */
#include "engine/analysis_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/code_tables.h"
#include "common/concentration_series.h"
#include "common/fatal_error.h"
#include "engine/console.h"
#include "engine/overview.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;

// A run's surroundings: a start directory with an "out" directory, the console captured
// (no keys to read) and the working directory restored afterwards.
class AnalysisLoopTest : public ::testing::Test {
  protected:
    // The working directory is recorded before anything else so the destructor can restore it. The
    // output directory "out" is given relative to startDirectory, and the first of the two
    // thresholds is the one the events table labels "(zero level)".
    AnalysisLoopTest() : initialDirectory_(fs::current_path()) {
        fs::create_directory(dir_.Path() / "out");
        SetConsoleStreams(&console_, &keys_);
        state_.startDirectory = dir_.Path().string();
        state_.settings.dataSource = conc_data;
        state_.settings.outputDirectory = "out";
        state_.settings.thresholdLevels = {1.0, 2.5};
        state_.settings.unitName = "mg/L";
    }
    // Undoes the console redirection and restores the working directory even when RunAnalysis
    // threw or a test moved into "out".
    ~AnalysisLoopTest() override {
        SetConsoleStreams(nullptr, nullptr);
        fs::current_path(initialDirectory_);
    }

    // Writes the series under the start directory and adds its name, unchanged, to both the
    // settings' input list and ConcentrationFiles.
    void AddSeries(const std::string& name, const std::string& content) {
        test::WriteFile(dir_.File(name), content);
        state_.settings.inputFiles.push_back({name, -1});
        state_.ConcentrationFiles.push_back(name);
    }
    std::string Result(const std::string& name) const {
        return test::ReadFile((dir_.Path() / "out" / name).string());
    }
    // Splits the captured console text on LF.
    std::vector<std::string> ConsoleLines() const {
        std::vector<std::string> lines;
        std::istringstream in(console_.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    test::TempDir dir_;
    fs::path initialDirectory_;
    std::ostringstream console_;
    std::istringstream keys_;
    EngineState state_;
};

// A header comment, then hourly rows whose t column grows by one twenty-fourth per hour, with
// concentrations 0, 2, 3, 2, 0.
const char* kHourlySeries =
    "# Date/Time\t\t\tt\t\tConcentration\r\n"
    "01-Jan-1980-00h00\t0.0000000\t0\r\n"
    "01-Jan-1980-01h00\t0.0416667\t2\r\n"
    "01-Jan-1980-02h00\t0.0833333\t3\r\n"
    "01-Jan-1980-03h00\t0.1250000\t2\r\n"
    "01-Jan-1980-04h00\t0.1666667\t0\r\n";

TEST_F(AnalysisLoopTest, TwoSeriesGetTheirOwnTablesInListOrder) {
    AddSeries("first.con", kHourlySeries);
    AddSeries("second.con", "01-Jan-1980-00h00\t0\t5\n02-Jan-1980-00h00\t1\t0\n");
    EXPECT_EQ(RunAnalysis(state_), 0);

    EXPECT_EQ(ConsoleLines().at(0), "Analysing file:\t\tfirst.con");
    EXPECT_EQ(state_.EventsFiles,
              (std::vector<std::string>{"first_events.txt", "second_events.txt"}));
    EXPECT_EQ(state_.EventSummaryFiles,
              (std::vector<std::string>{"first_event summary.txt", "second_event summary.txt"}));
    EXPECT_EQ(state_.MovingWindowFiles,
              (std::vector<std::string>{"first_moving window summary.txt",
                                        "second_moving window summary.txt"}));
    EXPECT_EQ(fs::current_path(), initialDirectory_);

    const std::string events = Result("first_events.txt");
    // For threshold 1.0, the rows 01:00 to 03:00 (2, 3, 2) form one event: 3.000e+00 is their
    // peak, 7.000e+00 equals 2+3+2, 2.333e+00 equals 7/3, and 0.125 equals 0.1666667 - 0.0416667.
    EXPECT_NE(events.find("\r\n1.000e+00 (zero level)\t1\t1980-01-01 01:00:00\t0.042\t3.000e+00"
                          "\t0.125\t-\t1\t7.000e+00\t2.333e+00\t5.556e-02\r\n"),
              std::string::npos);
    // Above 2.5 lies only the 3 at 02:00, so the second threshold's event starts at t 0.083.
    EXPECT_NE(events.find("\r\n2.500e+00\t1\t1980-01-01 02:00:00\t0.083\t3.000e+00"),
              std::string::npos);
    // Here the start time cell holds the date alone.
    EXPECT_NE(Result("second_events.txt").find("\r\n1.000e+00 (zero level)\t1\t1980-01-01\t0.000"),
              std::string::npos);
    EXPECT_FALSE(Result("second_event summary.txt").empty());
    EXPECT_FALSE(Result("second_moving window summary.txt").empty());
    const auto lines = ConsoleLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Analysing file:\t\tsecond.con"), lines.end());
}

TEST_F(AnalysisLoopTest, CommentsAndMissingLastLineEndChangeNothing) {
    // The variant adds a comment line before the 02:00 row and drops the final CR LF, yet all
    // three tables must match byte for byte.
    std::string variant = kHourlySeries;
    variant.insert(variant.find("01-Jan-1980-02h00"), "# a remark\r\n");
    variant.erase(variant.size() - 2);
    AddSeries("plain.con", kHourlySeries);
    AddSeries("variant.con", variant);
    RunAnalysis(state_);
    EXPECT_EQ(Result("plain_events.txt"), Result("variant_events.txt"));
    EXPECT_EQ(Result("plain_event summary.txt"), Result("variant_event summary.txt"));
    EXPECT_EQ(Result("plain_moving window summary.txt"),
              Result("variant_moving window summary.txt"));
}

TEST_F(AnalysisLoopTest, EventRunningAtALastRowWithoutLineEndIsClosed) {
    // Rows at 01:00 and 02:00 are above 1.0 when the input ends: 5.000e+00 equals 2+3, 2.500e+00
    // equals 5/2, and 0.042 equals 0.0833333 - 0.0416667.
    AddSeries("open.con",
              "01-Jan-1980-00h00\t0\t0\r\n01-Jan-1980-01h00\t0.0416667\t2\r\n"
              "01-Jan-1980-02h00\t0.0833333\t3");
    RunAnalysis(state_);
    EXPECT_NE(Result("open_events.txt")
                  .find("\r\n1.000e+00 (zero level)\t1\t1980-01-01 01:00:00\t0.042\t3.000e+00"
                        "\t0.042\t-\t0\t5.000e+00\t2.500e+00\t4.167e-02\r\n"),
              std::string::npos);
}

// The console shows the path as given, while result names take only the file name stem.
TEST_F(AnalysisLoopTest, SettingsSeriesIsReadInPlaceAndNamedByItsFileName) {
    fs::create_directory(dir_.Path() / "data");
    AddSeries("data/series.con", kHourlySeries);
    RunAnalysis(state_);
    EXPECT_EQ(ConsoleLines().at(0), "Analysing file:\t\tdata/series.con");
    EXPECT_EQ(state_.EventsFiles.at(0), "series_events.txt");
    EXPECT_TRUE(fs::exists(dir_.Path() / "out" / "series_event summary.txt"));
}

TEST_F(AnalysisLoopTest, ConvertedSeriesLiesInTheOutputDirectory) {
    // For converted data, the settings' input list names the source run and segment while
    // ConcentrationFiles names the converted file, which lies in "out". The run starts with "out"
    // as the working directory, and the console still shows the path from the start directory.
    state_.settings.dataSource = toxswa_data;
    state_.settings.inputFiles.push_back({"runs/ditch.cwa", 5});
    state_.ConcentrationFiles.push_back("ditch_seg5.con");
    test::WriteFile((dir_.Path() / "out" / "ditch_seg5.con").string(), kHourlySeries);
    fs::current_path(dir_.Path() / "out");
    RunAnalysis(state_);
    EXPECT_EQ(ConsoleLines().at(0), "Analysing file:\t\tout/ditch_seg5.con");
    for (const char* name : {"ditch_seg5_events.txt", "ditch_seg5_event summary.txt",
                             "ditch_seg5_moving window summary.txt"}) {
        EXPECT_TRUE(fs::exists(dir_.Path() / "out" / name)) << name;
    }
}

// Each table then holds only its title line, because its first CR LF is its last two bytes; the
// warning lines are counted by their prefix.
TEST_F(AnalysisLoopTest, CommentOnlySeriesGivesTitleLinesAndElevenWarnings) {
    AddSeries("empty.con", "# nothing here\r\n#\r\n");
    RunAnalysis(state_);
    EXPECT_EQ(Result("empty_events.txt").find("\r\n"), Result("empty_events.txt").size() - 2);
    EXPECT_EQ(Result("empty_event summary.txt").find("\r\n"),
              Result("empty_event summary.txt").size() - 2);
    const auto lines = ConsoleLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.rfind("WARNING! No data found", 0) == 0;
                            }),
              11);
}

TEST_F(AnalysisLoopTest, RowGoingBackInTimeEndsTheRunEqualTimesPass) {
    AddSeries("steady.con",
              "01-Jan-1980-00h00\t0\t5\n01-Jan-1980-00h00\t0\t0\n01-Jan-1980-01h00\t1\t4\n");
    AddSeries("backwards.con", "# comment\n01-Jan-1980-03h00\t3\t5\n01-Jan-1980-02h00\t2.5\t0\n");
    try {
        RunAnalysis(state_);
        FAIL() << "no error reported";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(),
                     "Error while reading file \"backwards.con\"! Line 3: t 2.5 is below t 3 of "
                     "the row before.");
    }
    EXPECT_FALSE(Result("steady_events.txt").empty());
    EXPECT_FALSE(fs::exists(dir_.Path() / "out" / "backwards_events.txt"));
}

// The missing series fails before any table is written, so "out" stays empty.
TEST_F(AnalysisLoopTest, MissingSeriesEndsTheRunWithoutResults) {
    state_.settings.inputFiles.push_back({"gone.con", -1});
    state_.ConcentrationFiles.push_back("gone.con");
    try {
        RunAnalysis(state_);
        FAIL() << "no error reported";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), "Error while reading file \"gone.con\"!");
    }
    EXPECT_TRUE(fs::is_empty(dir_.Path() / "out"));
}

TEST_F(AnalysisLoopTest, UnwritableResultFileIsReportedByName) {
    AddSeries("blocked.con", kHourlySeries);
    // A directory with the summary's name makes that save fail; the events table written before it
    // remains, and the working directory is restored.
    fs::create_directory(dir_.Path() / "out" / "blocked_event summary.txt");
    try {
        RunAnalysis(state_);
        FAIL() << "no error reported";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), "Error while saving file 'blocked_event summary.txt'!");
    }
    EXPECT_FALSE(Result("blocked_events.txt").empty());
    EXPECT_EQ(fs::current_path(), initialDirectory_);
}

TEST_F(AnalysisLoopTest, OutputDirectoryRemovedEndsTheRunNamingIt) {
    AddSeries("a.con", kHourlySeries);
    // The output directory is removed while it is the working directory. Afterwards the start
    // directory holds only the one entry the series' file makes, so nothing was recreated or left
    // behind.
    fs::current_path(dir_.Path() / "out");
    fs::remove(dir_.Path() / "out");
    try {
        RunAnalysis(state_);
        FAIL() << "no error reported";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), "Error while writing into output directory \"out\"!");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1);
}

// Two ready series (daily and six-hourly), three thresholds, user percentile 80 and user
// window 3 days, run by the engine program; every table and the console output are compared
// with reviewed files.
TEST(AnalysisGoldenRun, EngineWritesReviewedTables) {
    test::TempDir dir;
    fs::copy(test::TestDataPath("analysis/input"), dir.Path(), fs::copy_options::recursive);
    fs::create_directory(dir.Path() / "results");

    const test::ProcessResult run =
        test::RunProgram(KIVO_ENGINE_PROGRAM, {"settings.kvo"}, dir.Path().string());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, test::ReadFile(test::TestDataPath("analysis/expected/console.txt")));

    std::vector<std::string> expectedNames;
    for (const auto& entry : fs::directory_iterator(test::TestDataPath("analysis/expected"))) {
        const std::string name = entry.path().filename().string();
        if (name == "console.txt") continue;
        expectedNames.push_back(name);
        EXPECT_EQ(test::ReadFile((dir.Path() / "results" / name).string()),
                  test::ReadFile(entry.path().string()))
            << name;
    }
    // Nine reviewed tables besides console.txt, and the results directory must hold exactly as
    // many files.
    EXPECT_EQ(expectedNames.size(), 9u);
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.Path() / "results"),
                                                     fs::directory_iterator())),
              expectedNames.size());
}

// Ready series long enough to be read in blocks on two threads: the run id of one comes from
// a comment line in its middle, the other has none and gets an empty cell, as a reading of
// their lines gives.
TEST(AnalysisGoldenRun, LongReadySeriesGiveTheRunIdOfTheirLines) {
    test::TempDir dir;
    const int days = 25000;  // 600,000 hourly rows, about 20 MB
    std::string firstHalf;
    std::string secondHalf;
    for (int day = 0; day < days; ++day) {
        // Keeps the first 12 characters of the token and appends the hour and "h00" to them; t is
        // the day plus hour/24, and every fifth hour has 0.5, above the 0.4 threshold.
        const std::string date = test::HourlyDateToken(24 * day).substr(0, 12);
        std::string& rows = day < days / 2 ? firstHalf : secondHalf;
        for (int hour = 0; hour < 24; ++hour) {
            rows += date + test::TwoDigits(hour) + "h00\t" + std::to_string(day + hour / 24.0) +
                    "\t" + (hour % 5 == 0 ? "0.5" : "0") + "\n";
        }
    }
    const std::string header = "# Date/Time\tt\tConcentration\n";
    // Both files hold the same rows; only a.con has the run id comment between its halves.
    test::WriteFile(dir.File("a.con"), header + firstHalf + "# * Run ID : R9\n" + secondHalf);
    test::WriteFile(dir.File("b.con"), header + firstHalf + secondHalf);
    test::WriteFile(dir.File("settings.kvo"),
                    "DATA_SOURCE: conc_data\r\nEVALUATION_PERIOD: complete\r\n"
                    "THRESHOLD_CONCENTRATION_LEVEL: 0.4\r\nUSER_DEFINED_PERCENTILE: 80\r\n"
                    "USER_DEFINED_WINDOW_SIZE: 3\r\nINPUT_FILE: a.con\r\nINPUT_FILE: b.con\r\n"
                    "OUTPUT_DIRECTORY: results\r\nUNIT_NAME: mg/L\r\nUNIT_FACTOR: 1\r\n");
    fs::create_directory(dir.Path() / "results");
    ::setenv("KIVO_THREADS", "2", 1);
    const test::ProcessResult run =
        test::RunProgram(KIVO_ENGINE_PROGRAM, {"settings.kvo"}, dir.Path().string());
    ::unsetenv("KIVO_THREADS");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::istringstream overview(
        test::ReadFile((dir.Path() / "results" / "Overview_EventSummary.txt").string()));
    std::vector<std::string> runIdCells;
    std::string line;
    std::getline(overview, line);  // the title
    // After the title, the run id is the second tab-separated cell of each row.
    while (std::getline(overview, line)) {
        const std::size_t first = line.find('\t');
        runIdCells.push_back(line.substr(first + 1, line.find('\t', first + 1) - first - 1));
    }
    // The rows split evenly between the two series, a.con's first in list order.
    ASSERT_EQ(runIdCells.size() % 2, 0u);
    const auto rowsPerSeries = static_cast<long>(runIdCells.size() / 2);
    const std::string runIdOfA = ReadRunId(dir.File("a.con"));
    EXPECT_EQ(runIdOfA, "D : R9");  // from column 10 of the line, as for a TOXSWA file
    // Every row of a.con has its run id, and every row of b.con has an empty cell.
    EXPECT_EQ(std::count(runIdCells.begin(), runIdCells.begin() + rowsPerSeries, runIdOfA),
              rowsPerSeries);
    EXPECT_EQ(std::count(runIdCells.begin() + rowsPerSeries, runIdCells.end(), ""), rowsPerSeries);
}

}  // namespace
}  // namespace kivo
