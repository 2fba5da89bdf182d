// Every file of a run is complete or absent, whatever ends the run: a failing entry, a file
// size limit, SIGKILL. Each final name then holds the earlier run's file or the new complete
// one, and the temporary files of a killed run are cleared by the next run in the folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/temporary_files.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;
using test::FileMap;
using test::FilesIn;

/// A TOXSWA 5.5.3 output of `hours` hourly rows from 1 Jan 1980; `badRow` (if not negative)
/// holds a concentration that is no number.
std::string Out553(int hours, int variant, int badRow = -1) {
    std::string text;
    for (int line = 0; line < 12; ++line) text += "* header\r\n";
    for (int i = 0; i < hours; ++i) {
        const std::string value =
            i == badRow ? "x" : std::to_string(((i * (variant + 3)) % 17) / 10.0);
        text += "  " + std::to_string(i / 24.0) + "  " + test::HourlyDateToken(i) +
                "  ConLiqWatLay_A  " + value + "\r\n";
    }
    return text;
}

std::vector<std::string> TemporaryFilesIn(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (IsTemporaryFileName(entry.path().string())) names.push_back(entry.path().string());
    }
    return names;
}

void CopyFiles(const FileMap& files, const fs::path& directory) {
    for (const auto& [name, bytes] : files) test::WriteFile((directory / name).string(), bytes);
}

/// How a run of the engine is started and ended.
struct Launch {
    long fileSizeLimit = -1;       // RLIMIT_FSIZE of the engine in bytes; negative: none
    double killAfterSeconds = -1;  // SIGKILL after this time; negative: runs to its end
    bool withoutRoot = false;      // as user nobody when started by root (permissions count)
};

/// Starts the engine on `settings` in `directory`, its console output into "console.txt"
/// there, and returns its exit code, or -9 when it was killed.
int RunEngine(const fs::path& directory, const std::string& settings, const Launch& launch) {
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        const int console =
            open((directory / "console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(nothing, STDIN_FILENO);
        dup2(console, STDOUT_FILENO);
        if (chdir(directory.c_str()) != 0) _exit(127);
        if (launch.fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(launch.fileSizeLimit),
                               static_cast<rlim_t>(launch.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (launch.withoutRoot && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(127);
        }
        execl(KIVO_ENGINE_PROGRAM, KIVO_ENGINE_PROGRAM, settings.c_str(), nullptr);
        _exit(127);
    }
    if (launch.killAfterSeconds >= 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(launch.killAfterSeconds));
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CompleteOrAbsentTest : public ::testing::Test {
  protected:
    CompleteOrAbsentTest() {
        fs::create_directories(dir.Path() / "in");
        fs::create_directories(dir.Path() / "out");
    }
    /// Writes a settings file of the inputs in "in" with its results in "out".
    std::string Settings(const std::string& name, const std::vector<std::string>& inputs,
                         const std::string& threshold = "0.5", const std::string& factor = "1") {
        std::string text =
            "DATA_SOURCE: toxswa_out_data_553\r\nTHRESHOLD_CONCENTRATION_LEVEL: " + threshold +
            "\r\nUSER_DEFINED_WINDOW_SIZE: 1\r\nSUBSTANCE_SELECTION: A\r\n"
            "UNIT_NAME: mg/L\r\nUNIT_FACTOR: " +
            factor + "\r\nOUTPUT_DIRECTORY: out\r\n";
        for (const std::string& input : inputs)
            text += "INPUT_FILE: in/" + input + ", segment=1\r\n";
        test::WriteFile(dir.File(name), text);
        return name;
    }
    fs::path Out() const { return dir.Path() / "out"; }
    std::string Console() const { return test::ReadFile(dir.File("console.txt")); }

    test::TempDir dir;
};

TEST_F(CompleteOrAbsentTest, ConversionFailingAtEntryKeepsTheEarlierRunsFiles) {
    const std::vector<std::string> inputs = {"a.out", "b.out", "c.out"};
    const std::string settings = Settings("run.kvo", inputs);
    for (std::size_t failing = 0; failing < inputs.size(); ++failing) {
        SCOPED_TRACE("failing entry " + std::to_string(failing + 1));
        fs::remove_all(Out());
        fs::create_directory(Out());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            test::WriteFile(dir.File("in/" + inputs[i]), Out553(24 * 40, int(i)));
        }
        ASSERT_EQ(RunEngine(dir.Path(), settings, {}), 0);
        const FileMap earlier = FilesIn(Out());
        ASSERT_EQ(earlier.size(), 3u * 4u + 3u);

        // A value near the end of the entry that cannot be read.
        test::WriteFile(dir.File("in/" + inputs[failing]), Out553(24 * 40, int(failing), 900));
        EXPECT_EQ(RunEngine(dir.Path(), settings, {}), 1);
        EXPECT_EQ(FilesIn(Out()), earlier);  // the entries before it are written alike
    }
}

// The files of a run of one input, in the order the engine writes them.
const char* const kWriteOrder[] = {"a_seg1.con",
                                   "a_seg1_events.txt",
                                   "a_seg1_event summary.txt",
                                   "a_seg1_moving window summary.txt",
                                   "Overview_Events.txt",
                                   "Overview_EventSummary.txt",
                                   "Overview_MovingWindowSummary.txt"};

TEST_F(CompleteOrAbsentTest, FileSizeLimitFailsTheRunAndKeepsTheEarlierFiles) {
    test::WriteFile(dir.File("in/a.out"), Out553(24 * 60, 0));
    const std::string settings = Settings("run.kvo", {"a.out"});
    ASSERT_EQ(RunEngine(dir.Path(), Settings("earlier.kvo", {"a.out"}, "0.1", "2"), {}), 0);
    const FileMap earlier = FilesIn(Out());
    ASSERT_EQ(RunEngine(dir.Path(), settings, {}), 0);
    const FileMap reference = FilesIn(Out());
    for (const char* name : kWriteOrder) ASSERT_NE(earlier.at(name), reference.at(name)) << name;

    // A limit just below the size of one file: the first file in writing order that is larger
    // fails, the files before it are new and the files after it the earlier run's.
    for (const char* sizeOf : {"a_seg1.con", "a_seg1_events.txt", "Overview_Events.txt"}) {
        const long limit = static_cast<long>(reference.at(sizeOf).size()) - 1;
        std::size_t failing = 0;
        while (static_cast<long>(reference.at(kWriteOrder[failing]).size()) <= limit) ++failing;
        const std::string failingName = kWriteOrder[failing];
        SCOPED_TRACE("limit " + std::to_string(limit) + ", failing " + failingName);
        CopyFiles(earlier, Out());

        EXPECT_EQ(RunEngine(dir.Path(), settings, {limit, -1}), 1);
        const std::string message = failing == 0 ? "Error while writing file \"a_seg1.con\"!"
                                                 : "Error while saving file '" + failingName + "'!";
        EXPECT_NE(Console().find(message + "\n"), std::string::npos) << Console();
        EXPECT_EQ(FilesIn(Out()).size(), earlier.size());  // no temporary file stays
        for (std::size_t i = 0; i < std::size(kWriteOrder); ++i) {
            const std::string name = kWriteOrder[i];
            EXPECT_EQ(test::ReadFile((Out() / name).string()),
                      i < failing ? reference.at(name) : earlier.at(name))
                << name;
        }
    }
}

TEST_F(CompleteOrAbsentTest, KilledRunLeavesEveryFileCompleteAndTheNextRunClearsLeftovers) {
    test::WriteFile(dir.File("in/a.out"), Out553(24 * 366 * 4, 0));
    const std::string settings = Settings("run.kvo", {"a.out"});
    ASSERT_EQ(RunEngine(dir.Path(), Settings("earlier.kvo", {"a.out"}, "0.1", "2"), {}), 0);
    const FileMap earlier = FilesIn(Out());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunEngine(dir.Path(), settings, {}), 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const FileMap reference = FilesIn(Out());

    int newFiles = 0;
    for (const double part : {0.1, 0.3, 0.5, 0.7, 0.85, 0.95}) {
        SCOPED_TRACE("killed after " + std::to_string(part * seconds) + " s");
        CopyFiles(earlier, Out());
        RunEngine(dir.Path(), settings, {-1, part * seconds});
        for (const auto& [name, bytes] : FilesIn(Out())) {
            if (IsTemporaryFileName(name)) continue;
            SCOPED_TRACE(name);
            ASSERT_EQ(reference.count(name), 1u);
            EXPECT_TRUE(bytes == earlier.at(name) || bytes == reference.at(name));
            if (bytes == reference.at(name)) ++newFiles;
        }
    }
    RecordProperty("new files after the kills", newFiles);

    // Leftovers of a killed run, and names that only look alike.
    const std::vector<std::string> leftovers = {".a_seg1.con.kivo-tmp-999999999",
                                                ".Overview_Events.txt.kivo-tmp-999999999"};
    const std::vector<std::string> others = {"a_seg1.con.kivo-tmp-999999999", ".a_seg1.con.bak",
                                             ".a_seg1.con.kivo-tmp-9x", "notes.txt"};
    for (const std::string& name : leftovers) test::WriteFile((Out() / name).string(), "part");
    for (const std::string& name : others) test::WriteFile((Out() / name).string(), "mine");
    ASSERT_EQ(RunEngine(dir.Path(), settings, {}), 0);
    for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(Out() / name)) << name;
    for (const std::string& name : others) EXPECT_TRUE(fs::exists(Out() / name)) << name;
    EXPECT_TRUE(TemporaryFilesIn(Out()).empty());
    EXPECT_EQ(test::ReadFile((Out() / "a_seg1.con").string()), reference.at("a_seg1.con"));
}

TEST_F(CompleteOrAbsentTest, OutputDirectoryWithoutSearchPermissionEndsTheRunNamingIt) {
    test::WriteFile(dir.File("in/a.out"), Out553(48, 0));
    const std::string settings = Settings("run.kvo", {"a.out"});
    // Everything but the output directory is open to the engine, run without root's rights.
    fs::permissions(dir.Path(), fs::perms::all);
    fs::permissions(Out(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
    const int exitCode = RunEngine(dir.Path(), settings, {-1, -1, true});
    fs::permissions(Out(), fs::perms::owner_all);
    if (exitCode == 127) GTEST_SKIP() << "the engine program cannot be run as user nobody";
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(Console().find("Error while writing into output directory \"out\"!\n"),
              std::string::npos)
        << Console();
    // Nothing went to the start directory instead.
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "in" || name == "out" || name == "run.kvo" || name == "console.txt")
            << name;
    }
    EXPECT_TRUE(fs::is_empty(Out()));
}

}  // namespace
}  // namespace kivo
