/*
 * Checks the overview readers and the overview tables that join each series' result tables.
 * ReadRunId, ReadLocation and ReadWaterbody each take one header value out of a text file and give
 * "-" when the path is missing or is no regular file. ScenarioName picks the file to read from the
 * data source and the input name. The OverviewTablesTest fixture writes series inputs and their
 * three result tables into "out", then compares the overview files that WriteOverviewTables builds
 * from them, including the fatal errors when writing fails. WriteOverviewTables leaves the working
 * directory in the output directory, so the fixture restores it.
 */
#include "engine/overview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/code_tables.h"
#include "common/fatal_error.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;

TEST(OverviewReaders, RunIdLocationAndWaterbodyLines) {
    struct Case {
        const char* name;
        // Each reader takes a file path and returns the value as text, so the three readers share
        // one table of cases.
        std::string (*reader)(const std::string&);
        std::string content;
        std::string expected;
    };
    // An existing file without the wanted line gives "" for run id and location but "-" for the
    // waterbody. A run id keeps its trailing blank but loses the CR. A location keeps only its
    // first word, so "D1 (Lanna)" gives "D1".
    const std::vector<Case> cases = {
        {"run id with trailing space", ReadRunId, "x\r\n* Run ID      :  R1234 \r\nmore\r\n",
         "R1234 "},
        {"run id missing", ReadRunId, "x\n", ""},
        {"run id line too short", ReadRunId, "* Run ID\n", ""},
        {"run id line of nine characters", ReadRunId, "* Run ID:\n", ""},
        {"location with more text", ReadLocation, "* Location   :  D1 (Lanna)\n", "D1"},
        {"location of one character", ReadLocation, "* Location : X\n", "X"},
        {"location line too short", ReadLocation, "* Location\n", ""},
        {"location missing", ReadLocation, "nothing\n", ""},
        {"waterbody", ReadWaterbody, "a\nWaterbody: D4 Pond\n", "D4 Pond"},
        {"waterbody missing", ReadWaterbody, "a\n", "-"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the same file, so each reader sees only its own case's content.
        test::WriteFile(dir.File("f.txt"), c.content);
        EXPECT_EQ(c.reader(dir.File("f.txt")), c.expected);
    }
    for (auto reader : {ReadRunId, ReadLocation, ReadWaterbody}) {
        // A file that does not exist gives "-" from all three readers, unlike an existing file
        // that lacks the line.
        EXPECT_EQ(reader(dir.File("missing.txt")), "-");
    }
}

TEST(OverviewReaders, OnlyRegularFilesAndOnlyShortLinesAreRead) {
    test::TempDir dir;
    // A FIFO nobody writes to would block, /dev/zero is one endless line: both read as absent.
    ASSERT_EQ(mkfifo(dir.File("run.log").c_str(), 0600), 0);
    EXPECT_EQ(ReadWaterbody(dir.File("run.log")), "-");
    fs::create_symlink("/dev/zero", dir.File("zero.log"));
    EXPECT_EQ(ReadWaterbody(dir.File("zero.log")), "-");
    // A directory is no regular file either and reads as absent.
    EXPECT_EQ(ReadRunId(dir.Path().string()), "-");
    // A line far longer than any TOXSWA header line is passed over, the next one is found.
    test::WriteFile(dir.File("long.log"),
                    "Waterbody: " + std::string(1 << 20, 'x') + "\nWaterbody: D1 Ditch\r\n");
    // The value of the second line comes without its CR LF.
    EXPECT_EQ(ReadWaterbody(dir.File("long.log")), "D1 Ditch");
}

TEST(OverviewReaders, ScenarioFromSummaryOrLogFileBesideTheInput) {
    test::TempDir dir;
    EngineState state;
    // Inputs are named relative to startDirectory, so the .sum and .log files are looked up beside
    // the input under "runs".
    state.startDirectory = dir.Path().string();
    fs::create_directory(dir.Path() / "runs");
    test::WriteFile(dir.File("runs/D4p_pa.sum"), "* Location: D4\r\n");
    test::WriteFile(dir.File("runs/r.log"), "Waterbody: R1 Stream\r\n");

    struct Case {
        int dataSource;
        const char* input;
        const char* expected;
    };
    // For .cwa inputs the expected name joins the location from the .sum file of the same stem
    // ("D4") with a word picked by the letter before "_pa": p gives Pond, d gives Ditch, s gives
    // Stream. Without a .sum file the location part is empty, and other letters or names give "".
    // A 5.5.3 .out input takes the waterbody line of the .log file beside it, and concentration
    // data gives "-" here.
    for (const Case& c :
         {Case{toxswa_data, "runs/D4p_pa.cwa", "D4 Pond"},
          Case{toxswa_data, "runs/other_d_pa.cwa", " Ditch"},
          Case{toxswa_data, "runs/s_pa.cwa", " Stream"}, Case{toxswa_data, "runs/x_pa.cwa", ""},
          Case{toxswa_data, "a.cwa", ""}, Case{toxswa_out_data_553, "runs/r.out", "R1 Stream"},
          Case{conc_data, "runs/series.con", "-"}, Case{conc_data, "ab", "-"}}) {
        SCOPED_TRACE(c.input);
        state.settings.dataSource = c.dataSource;
        EXPECT_EQ(ScenarioName(state, c.input), c.expected);
    }
}

// Two series of ready concentration files with their result tables in "out".
class OverviewTablesTest : public ::testing::Test {
  protected:
    // The working directory is saved because WriteOverviewTables changes into the output
    // directory.
    OverviewTablesTest() : initialDirectory_(fs::current_path()) {
        fs::create_directories(dir_.Path() / "out");
        fs::create_directories(dir_.Path() / "data");
        state_.startDirectory = dir_.Path().string();
        state_.settings.dataSource = conc_data;
        state_.settings.outputDirectory = "out";
    }
    // The destructor body runs before the members are destroyed, so the working directory leaves
    // dir_ before the TempDir removes it.
    ~OverviewTablesTest() override { fs::current_path(initialDirectory_); }

    // Adds one series: an input file with an optional run id line and one data row, listed with
    // segment -1 as input and as concentration file. Its events, event summary and moving window
    // tables are written under "out" with names built from base.
    void AddSeries(const std::string& inputFile, const std::string& base,
                   const std::string& runIdLine, const std::string& events,
                   const std::string& summary, const std::string& windows) {
        test::WriteFile(dir_.File(inputFile), runIdLine + "01-Jan-1980-00h00\t0\t1\r\n");
        state_.settings.inputFiles.push_back({inputFile, -1});
        state_.ConcentrationFiles.push_back(inputFile);
        // Each table name is paired with a pointer to its content. The names are appended to the
        // state's three lists in this order.
        const std::vector<std::pair<std::string, const std::string*>> tables = {
            {base + "_events.txt", &events},
            {base + "_event summary.txt", &summary},
            {base + "_moving window summary.txt", &windows}};
        state_.EventsFiles.push_back(tables[0].first);
        state_.EventSummaryFiles.push_back(tables[1].first);
        state_.MovingWindowFiles.push_back(tables[2].first);
        for (const auto& [name, content] : tables) {
            test::WriteFile((dir_.Path() / "out" / name).string(), *content);
        }
    }
    // Reads one overview table written into "out".
    std::string Overview(const char* name) const {
        return test::ReadFile((dir_.Path() / "out" / name).string());
    }

    test::TempDir dir_;
    fs::path initialDirectory_;
    EngineState state_;
};

TEST_F(OverviewTablesTest, JoinsTablesUnderOneTitleLine) {
    // The first series lies under "data/" with run id R1, and its events table has an empty line
    // between two rows.
    AddSeries("data/a.con", "a", "* Run ID : R1\r\n", "E1\tE2\r\ne1\r\n\r\ne2\r\n", "S\r\ns1\r\n",
              "W\r\nw1\r\n");
    // The second series sits in the start directory without a run id. Its moving window table has
    // a different title line and a last row with no line end.
    AddSeries("b.con", "b", "", "E1\tE2\r\nf1\r\n", "S\r\n", "other title\r\nx1\r\nx2");
    WriteOverviewTables(state_, OutputPlace(state_));

    // Each overview starts with "Scenario", "Run ID", "Path" and the first table's title line.
    // Then comes every non-empty row, prefixed by the series' scenario, run id and input
    // directory, with "-" as the scenario for concentration data.
    EXPECT_EQ(Overview("Overview_Events.txt"),
              "Scenario\tRun ID\tPath\tE1\tE2\r\n"
              "-\tR1\tdata/\te1\r\n"
              "-\tR1\tdata/\te2\r\n"
              "-\t\t\tf1\r\n");
    EXPECT_EQ(Overview("Overview_EventSummary.txt"),
              "Scenario\tRun ID\tPath\tS\r\n-\tR1\tdata/\ts1\r\n");
    // The second series' own title line is dropped, and "x2" gets a CR LF although its table ended
    // without one.
    EXPECT_EQ(Overview("Overview_MovingWindowSummary.txt"),
              "Scenario\tRun ID\tPath\tW\r\n"
              "-\tR1\tdata/\tw1\r\n"
              "-\t\t\tx1\r\n"
              "-\t\t\tx2\r\n");
    // The working directory is left in the output directory.
    EXPECT_EQ(fs::current_path(), dir_.Path() / "out");
}

TEST_F(OverviewTablesTest, TableRemovedSinceTheAnalysisIsSkipped) {
    AddSeries("a.con", "a", "", "T\r\nr1\r\n", "T\r\n", "T\r\n");
    AddSeries("b.con", "b", "", "T\r\nr2\r\n", "T\r\n", "T\r\n");
    // With the first series' events table gone, as when that analysis is skipped, the title and
    // rows come from the second series only.
    fs::remove(dir_.Path() / "out" / "a_events.txt");
    WriteOverviewTables(state_, OutputPlace(state_));
    EXPECT_EQ(Overview("Overview_Events.txt"), "Scenario\tRun ID\tPath\tT\r\n-\t\t\tr2\r\n");
}

// An overview table that cannot be written, or an output directory removed before the
// overview tables, ends the run with one message; nothing is written anywhere else.
TEST_F(OverviewTablesTest, WriteFailuresEndTheRun) {
    struct Case {
        const char* name;
        void (*breakIt)(const fs::path& output);
        const char* message;
    };
    const Case cases[] = {
        {"overview table cannot be replaced",
         [](const fs::path& output) { fs::create_directory(output / "Overview_EventSummary.txt"); },
         "Error while saving file 'Overview_EventSummary.txt'!"},
        {"output directory removed", [](const fs::path& output) { fs::remove_all(output); },
         "Error while writing into output directory \"out\"!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left the working directory inside "out", which is removed and
        // made anew here, so every case starts from the start directory.
        fs::current_path(dir_.Path());
        fs::remove_all(dir_.Path() / "out");
        fs::create_directories(dir_.Path() / "out");
        // A fresh state keeps the series of earlier cases out of this one.
        state_ = EngineState();
        state_.startDirectory = dir_.Path().string();
        state_.settings.dataSource = conc_data;
        state_.settings.outputDirectory = "out";
        AddSeries("a.con", "a", "", "T\r\nr1\r\n", "T\r\n", "T\r\n");
        // The output is broken only after the series' own tables are in place.
        c.breakIt(dir_.Path() / "out");
        try {
            WriteOverviewTables(state_, OutputPlace(state_));
            // Reached only if WriteOverviewTables returns without throwing.
            ADD_FAILURE() << "no error reported";
        } catch (const FatalError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // No overview file may appear in the start directory, the working directory when the call
        // began.
        for (const auto& entry : fs::directory_iterator(dir_.Path())) {
            EXPECT_EQ(entry.path().filename().string().rfind("Overview", 0), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace kivo
