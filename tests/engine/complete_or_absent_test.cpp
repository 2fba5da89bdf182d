// Every file of a run is complete or absent, whatever ends the run: a failing entry, a file
// size limit, SIGKILL. Each final name then holds the earlier run's file or the new complete
// one, and the temporary files of a killed run are cleared by the next run in the folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/temporary_files.h"
#include "tests/engine/engine_launch.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;
using test::FileMap;
using test::FilesIn;
using test::Launch;
using test::RunEngine;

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

        EXPECT_EQ(RunEngine(dir.Path(), settings, Launch().FileSizeLimit(limit)), 1);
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
        RunEngine(dir.Path(), settings, Launch().KillAfter(part * seconds));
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
    const std::string mine = ".kivo-tmp-" + MachineTag() + "-999999999";
    const std::vector<std::string> leftovers = {".a_seg1.con" + mine,
                                                ".Overview_Events.txt" + mine};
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
    const int exitCode = RunEngine(dir.Path(), settings, Launch().WithoutRoot());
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

/// Waits up to 30 s until a file whose name starts with `prefix` appears in `directory`;
/// its path, or empty when none came.
fs::path AwaitFileStartingWith(const fs::path& directory, const std::string& prefix) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& entry : fs::directory_iterator(directory)) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0) return entry.path();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

// A file that cannot be put under its final name fails the run, naming it, whether the run
// renames it at once (one entry) or after the entries before it (two entries side by side).
TEST_F(CompleteOrAbsentTest, RenameThatFailsEndsTheRunNamingTheFile) {
    struct Case {
        const char* name;
        std::vector<std::string> inputs;
        const char* blocked;  // the final name that is a folder
        const char* message;
    };
    const Case cases[] = {
        {"series, one entry", {"a.out"}, "a_seg1.con", "Error while writing file \"a_seg1.con\"!"},
        {"table, one entry",
         {"a.out"},
         "a_seg1_events.txt",
         "Error while saving file 'a_seg1_events.txt'!"},
        {"series, second entry",
         {"a.out", "b.out"},
         "b_seg1.con",
         "Error while writing file \"b_seg1.con\"!"},
        {"table, second entry",
         {"a.out", "b.out"},
         "b_seg1_moving window summary.txt",
         "Error while saving file 'b_seg1_moving window summary.txt'!"},
        {"overview",
         {"a.out", "b.out"},
         "Overview_EventSummary.txt",
         "Error while saving file 'Overview_EventSummary.txt'!"},
    };
    test::WriteFile(dir.File("in/a.out"), Out553(24 * 40, 0));
    test::WriteFile(dir.File("in/b.out"), Out553(24 * 40, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Out());
        fs::create_directories(Out() / c.blocked);
        const std::string settings = Settings("run.kvo", c.inputs);
        EXPECT_EQ(RunEngine(dir.Path(), settings, Launch().Threads("2")), 1);
        EXPECT_NE(Console().find(std::string(c.message) + "\n"), std::string::npos) << Console();
        EXPECT_EQ(Console().find("Analysis complete."), std::string::npos) << Console();
        EXPECT_TRUE(fs::is_directory(Out() / c.blocked));
        EXPECT_TRUE(TemporaryFilesIn(Out()).empty());
    }
}

// In a shared sticky folder (as /tmp is) another user's table cannot be replaced: the run
// fails instead of leaving that user's stale table as its result.
TEST_F(CompleteOrAbsentTest, AnotherUsersTableInAStickyFolderFailsTheRun) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
    test::WriteFile(dir.File("in/a.out"), Out553(24 * 40, 0));
    const std::string settings = Settings("run.kvo", {"a.out"});
    fs::permissions(dir.Path(), fs::perms::all);
    fs::permissions(Out(), fs::perms::all | fs::perms::sticky_bit);
    test::WriteFile((Out() / "a_seg1_events.txt").string(), "stale table of root");
    const int exitCode = RunEngine(dir.Path(), settings, Launch().WithoutRoot());
    if (exitCode == 127) GTEST_SKIP() << "the engine program cannot be run as user nobody";
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(Console().find("Error while saving file 'a_seg1_events.txt'!\n"), std::string::npos)
        << Console();
    EXPECT_EQ(test::ReadFile((Out() / "a_seg1_events.txt").string()), "stale table of root");
    EXPECT_TRUE(TemporaryFilesIn(Out()).empty());
}

// The second entry's files wait under their temporary names while the first, long entry is
// still read: waits for that moment and stops the engine there; false when it was missed.
bool StopWhileSecondEntryWaits(pid_t engine, const fs::path& out, fs::path& waiting) {
    waiting = AwaitFileStartingWith(out, ".b_seg1_events.txt");
    test::PauseEngine(engine, true);
    return !waiting.empty() && fs::exists(waiting) && !fs::exists(out / "a_seg1_events.txt");
}

// A waiting file removed before its rename fails the run at that rename.
TEST_F(CompleteOrAbsentTest, TemporaryFileRemovedBeforeItsRenameFailsTheRun) {
    test::WriteFile(dir.File("in/a.out"), Out553(24 * 366 * 10, 0));
    test::WriteFile(dir.File("in/b.out"), Out553(24 * 40, 1));
    const pid_t engine = test::StartEngine(dir.Path(), Settings("run.kvo", {"a.out", "b.out"}),
                                           Launch().Threads("2"));
    fs::path waiting;
    const bool stopped = StopWhileSecondEntryWaits(engine, Out(), waiting);
    if (stopped) fs::remove(waiting);
    test::PauseEngine(engine, false);
    const int exitCode = test::WaitForEngine(engine);
    if (!stopped) GTEST_SKIP() << "the first entry ended before the second one's files waited";
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(Console().find("Error while saving file 'b_seg1_events.txt'!\n"), std::string::npos)
        << Console();
    EXPECT_TRUE(fs::exists(Out() / "a_seg1_events.txt"));
    EXPECT_FALSE(fs::exists(Out() / "b_seg1_events.txt"));
    EXPECT_TRUE(TemporaryFilesIn(Out()).empty());
}

// Two nodes of a cluster share the output folder: a run on the second node clears leftovers
// but leaves alone the files the first node's run is still writing, whose process id it
// cannot test.
TEST_F(CompleteOrAbsentTest, RunOnAnotherNodeKeepsTheFilesBeingWrittenInASharedFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for process id and host namespaces";
    if (test::RunProgram("/usr/bin/unshare", {"--pid", "--fork", "--uts", "true"}, dir.Path())
            .exitCode != 0) {
        GTEST_SKIP() << "unshare cannot make namespaces here";
    }
    test::WriteFile(dir.File("in/a.out"), Out553(24 * 366 * 10, 0));
    test::WriteFile(dir.File("in/b.out"), Out553(24 * 40, 1));
    test::WriteFile(dir.File("in/c.out"), Out553(24 * 40, 2));
    const pid_t first = test::StartEngine(dir.Path(), Settings("first.kvo", {"a.out", "b.out"}),
                                          Launch().Threads("2").OnHost("node1"));
    fs::path waiting;
    const bool stopped = StopWhileSecondEntryWaits(first, Out(), waiting);
    const int secondExit = RunEngine(dir.Path(), Settings("second.kvo", {"c.out"}),
                                     Launch().OnHost("node2").ConsoleInto("second.txt"));
    test::PauseEngine(first, false);
    const int firstExit = test::WaitForEngine(first);
    if (!stopped) GTEST_SKIP() << "the first entry ended before the second one's files waited";
    EXPECT_EQ(firstExit, 0) << Console();
    EXPECT_EQ(secondExit, 0) << test::ReadFile(dir.File("second.txt"));
    for (const char* base : {"a_seg1", "b_seg1", "c_seg1"}) {
        for (const char* suffix :
             {".con", "_events.txt", "_event summary.txt", "_moving window summary.txt"}) {
            EXPECT_TRUE(fs::exists(Out() / (std::string(base) + suffix))) << base << suffix;
        }
    }
    EXPECT_TRUE(TemporaryFilesIn(Out()).empty());
}

}  // namespace
}  // namespace kivo
