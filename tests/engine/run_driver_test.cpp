/*
 * Runs the built engine as a child process in a temporary start directory and checks its exit
 * code, console text, output files and the completion notice sent to a listening front end. Before
 * each test, EngineRunTest creates the out subdirectory and copies the series.con fixture there.
 * Settings files are written into the same directory and passed as the only argument. The notice
 * socket path comes from NoticeSocketPath("KIVO GUI - " plus the settings path), and each listener
 * is created before Run.
 */
#include "engine/run_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/completion_notice.h"
#include "tests/engine/notice_listener.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;

// Appended to both argument-count errors in CommandLineProblems.
const std::string kUsage = " Please start the program as follows: KIVO yoursettings.kvo\n";
// The tail of the console output of every successful run.
const std::string kCompleteEnd = "Analysis complete.\n\nHit any key to close.\n";

/// A start directory with the series fixture, an output directory and a settings file.
class EngineRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(directory.Path() / "out");
        fs::copy_file(test::TestDataPath("driver/series.con"), directory.File("series.con"));
    }

    // The child starts in the temporary directory, so the relative INPUT_FILE and OUTPUT_DIRECTORY
    // entries resolve there.
    test::ProcessResult Run(const std::vector<std::string>& arguments) {
        return test::RunProgram(KIVO_ENGINE_PROGRAM, arguments, directory.Path().string());
    }

    std::string WriteSettings(const std::string& name, const std::string& lines) {
        test::WriteFile(directory.File(name), lines);
        return directory.File(name);
    }

    bool OutputExists(const std::string& name) const {
        return fs::exists(directory.Path() / "out" / name);
    }

    test::TempDir directory;
};

// Lines begin with blanks and end in CR LF; they set one threshold, a window size of 7 and unit
// factor 1.
const std::string kGoodSettings =
    "  DATA_SOURCE: conc_data\r\n"
    "  THRESHOLD_CONCENTRATION_LEVEL: 1.000000e-01\r\n"
    "  USER_DEFINED_WINDOW_SIZE: 7\r\n"
    "  INPUT_FILE: series.con\r\n"
    "  OUTPUT_DIRECTORY: out\r\n"
    "  UNIT_NAME: mg/L\r\n"
    "  UNIT_FACTOR: 1.000000e+00\r\n";

// The per-file outputs take the input stem series, the overview files have fixed names, and some
// names contain spaces.
TEST_F(EngineRunTest, CompleteRunWithReadyConcentrationFiles) {
    const std::string settings = WriteSettings("run.kvo", kGoodSettings);
    test::NoticeListener frontEnd(NoticeSocketPath("KIVO GUI - " + settings));

    test::ProcessResult result = Run({settings});

    EXPECT_EQ(result.exitCode, 0);
    // No preprocessing line with ready files; relative paths count from the start directory.
    EXPECT_EQ(result.output, "Analysing file:\t\tseries.con\n" + kCompleteEnd);
    for (const char* name :
         {"series_events.txt", "series_event summary.txt", "series_moving window summary.txt",
          "Overview_Events.txt", "Overview_EventSummary.txt", "Overview_MovingWindowSummary.txt"}) {
        EXPECT_TRUE(OutputExists(name)) << name;
    }
    std::string notice;
    ASSERT_TRUE(frontEnd.Accept(notice));
    // The exact text the engine sends once analysis is complete.
    EXPECT_EQ(notice, "1425\n");
    // A second Accept finds nothing, so the run sends exactly one notice.
    EXPECT_FALSE(frontEnd.Accept(notice));  // told once
}

// Without a listener the run still exits with 0; only the tail of the console output is compared.
TEST_F(EngineRunTest, CompleteRunWithNobodyListening) {
    test::ProcessResult result = Run({WriteSettings("alone.kvo", kGoodSettings)});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.substr(result.output.size() - kCompleteEnd.size()), kCompleteEnd);
}

/// Runs the engine with a standard output whose reader has gone away; returns the exit code
/// (-1 when a signal ended it).
int RunWithClosedConsole(const std::string& settings, const std::string& workingDirectory) {
    // The read end is closed before fork, so every write the child makes to standard output goes
    // to a pipe without a reader. A failed pipe returns -2, and a failed chdir or exec returns 127
    // from the child.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -2;
    close(pipeEnds[0]);
    const pid_t child = fork();
    if (child == 0) {
        // Standard input comes from /dev/null, so no key press can reach the child.
        const int nullInput = open("/dev/null", O_RDONLY);
        dup2(nullInput, STDIN_FILENO);
        dup2(pipeEnds[1], STDOUT_FILENO);
        if (chdir(workingDirectory.c_str()) != 0) _exit(127);
        execl(KIVO_ENGINE_PROGRAM, KIVO_ENGINE_PROGRAM, settings.c_str(), nullptr);
        _exit(127);
    }
    // Once the parent closes its write end, the child holds the only writer.
    close(pipeEnds[1]);
    int status = 0;
    waitpid(child, &status, 0);
    // A run ended by a signal, such as the one a write to a broken pipe raises, gives -1, so the
    // expected 0 means the engine exited normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(EngineRunTest, ConsoleReaderGoneStopsNothing) {
    const std::string settings = WriteSettings("piped.kvo", kGoodSettings);
    EXPECT_EQ(RunWithClosedConsole(settings, directory.Path().string()), 0);
    for (const char* name : {"series_moving window summary.txt", "Overview_Events.txt",
                             "Overview_MovingWindowSummary.txt"}) {
        EXPECT_TRUE(OutputExists(name)) << name;
    }
}

// A missing input file and an absent threshold are listed together. The exit code is 1, out stays
// empty and no notice is sent.
TEST_F(EngineRunTest, BadSettingsFileStopsBeforeAnything) {
    const std::string settings = WriteSettings("bad.kvo",
                                               "  DATA_SOURCE: conc_data\r\n"
                                               "  INPUT_FILE: series.con\r\n"
                                               "  INPUT_FILE: missing.con\r\n"
                                               "  OUTPUT_DIRECTORY: out\r\n");
    test::NoticeListener frontEnd(NoticeSocketPath("KIVO GUI - " + settings));

    test::ProcessResult result = Run({settings});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "The following error(s) occurred while reading file \"" + settings +
                                 "\":\n\n"
                                 "- Warning: Input file \"missing.con\" not found\n"
                                 "- No threshold levels defined!\n\n");
    EXPECT_TRUE(fs::is_empty(directory.Path() / "out"));
    std::string notice;
    EXPECT_FALSE(frontEnd.Accept(notice));
}

// Each case exits with 1 and prints only its message; an absent settings file is named as given on
// the command line.
TEST_F(EngineRunTest, CommandLineProblems) {
    struct Case {
        std::vector<std::string> arguments;
        std::string output;
    };
    const Case cases[] = {
        {{}, "No settings file provided!" + kUsage},
        {{"run.kvo", "other.kvo"}, "Too many parameters provided!" + kUsage},
        {{"absent.kvo"}, "Settings file \"absent.kvo\" not found!\n"},
    };
    for (const Case& c : cases) {
        test::ProcessResult result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, 1) << c.output;
        EXPECT_EQ(result.output, c.output);
    }
}

}  // namespace
}  // namespace kivo
