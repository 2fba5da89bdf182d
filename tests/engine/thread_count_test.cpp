// The engine's thread count: KIVO_THREADS within a limit, else the processors the process may
// use (its affinity and cgroup quota); every count gives the same files.
#include "engine/thread_count.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/test_support.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;

// The limit is 4 per usable processor, with 0 usable counted as 1, and never more than 256. So
// usable 6 gives 24 and usable 100 gives 256. Larger requests are capped with a warning, including
// values beyond 32 bits, which are not wrapped. Unset, "0", empty, negative, trailing-garbage and
// blank-led requests fall back to the usable count, or to 1 when usable is 0, without a warning.
TEST(ThreadCount, RequestsWithinTheLimitAreTakenOthersCappedWithOneWarning) {
    struct Case {
        const char* requested;  // null: KIVO_THREADS unset
        unsigned usable;
        unsigned threads;
        bool warns;
    };
    const Case cases[] = {
        {nullptr, 6, 6, false},
        {"0", 6, 6, false},
        {"1", 6, 1, false},
        {"24", 6, 24, false},
        {"25", 6, 24, true},
        {"99999", 6, 24, true},
        {"4294967295", 6, 24, true},
        {"4294967296", 6, 24, true},
        {"99999999999999999999", 2, 8, true},
        {"300", 100, 256, true},
        {"256", 100, 256, false},
        {"", 3, 3, false},
        {"-1", 3, 3, false},
        {"2x", 3, 3, false},
        {" 2", 3, 3, false},
        {"2", 0, 2, false},
        {"5", 0, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.requested ? c.requested : "unset") + " of " +
                     std::to_string(c.usable));
        const ThreadChoice choice = ChooseThreads(c.requested, c.usable);
        EXPECT_EQ(choice.threads, c.threads);
        EXPECT_EQ(!choice.warning.empty(), c.warns) << choice.warning;
        // Every warning fits on one line.
        EXPECT_EQ(choice.warning.find('\n'), std::string::npos);
    }
    // With 2 usable processors the limit is 8, which the warning states together with its rule.
    EXPECT_EQ(ChooseThreads("99999", 2).warning,
              "Warning: KIVO_THREADS=99999 is more than 8 (4 per usable processor, at most 256); "
              "the run uses 8 threads.");
}

// The text is "quota period"; the result is quota divided by period, rounded up and capped at 256.
// For example, 150000/100000 gives 2 and 50000/100000 gives 1. A "max" quota, a missing part, a
// non-number or a zero yields no quota.
TEST(ThreadCount, CpuMaxQuotaGivesWholeProcessorsRoundedUp) {
    struct Case {
        const char* text;
        int processors;  // -1: no quota
    };
    const Case cases[] = {
        {"max 100000", -1},
        {"max 100000\n", -1},
        {"100000 100000", 1},
        {"150000 100000\n", 2},
        {"50000 100000", 1},
        {"800000 100000", 8},
        {"", -1},
        {"100000", -1},
        {"x 100000", -1},
        {"100000 0", -1},
        {"0 100000", -1},
        {"99999999999999 1", 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto processors = ProcessorsOfCpuMax(c.text);
        EXPECT_EQ(processors ? static_cast<int>(*processors) : -1, c.processors);
    }
}

// Restricts the test process to its first allowed CPU and measures, then restores the original
// mask before any assertion, so a failure cannot leave the process pinned to one CPU.
TEST(ThreadCount, UsableProcessorsFollowTheAffinityMask) {
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &original)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned usable = UsableProcessors();
    sched_setaffinity(0, sizeof original, &original);
    EXPECT_EQ(usable, 1u);
    // With the mask restored, the count may be lowered by a quota but cannot exceed the mask's
    // CPUs.
    EXPECT_LE(UsableProcessors(), static_cast<unsigned>(CPU_COUNT(&original)));
}

/// A ready series of `rows` hourly rows, long enough to be read in blocks from 16 MiB on.
std::string LongSeries(int rows) {
    // After the caption, each row holds an hourly date token, t in days (i/24) and a value
    // ((i*7)%31)/10 between 0 and 3. The date index wraps after 24*366*20 hours.
    std::string text = "# Date/Time\t\t\tt\t\tConcentration\r\n";
    text.reserve(static_cast<std::size_t>(rows) * 48);
    for (int i = 0; i < rows; ++i) {
        text += test::HourlyDateToken(i % (24 * 366 * 20)) + "\t" + std::to_string(i / 24.0) +
                "\t" + std::to_string(((i * 7) % 31) / 10.0) + "\r\n";
    }
    return text;
}

class LongSeriesRunTest : public ::testing::Test {
  protected:
    LongSeriesRunTest() {
        fs::create_directories(dir.Path() / "out");
        test::WriteFile(dir.File("long.con"), LongSeries(420000));
        // One input with threshold 1 and window 3; the same settings serve every run in these
        // tests.
        test::WriteFile(dir.File("run.kvo"),
                        "DATA_SOURCE: conc_data\r\nTHRESHOLD_CONCENTRATION_LEVEL: 1\r\n"
                        "USER_DEFINED_WINDOW_SIZE: 3\r\nUNIT_NAME: mg/L\r\nUNIT_FACTOR: 1\r\n"
                        "OUTPUT_DIRECTORY: out\r\nINPUT_FILE: long.con, segment=1\r\n");
    }
    /// Runs the engine with a shell line ("$0" stands for the program) and returns its
    /// console; its standard error goes to the file "stderr.txt".
    test::ProcessResult Run(const std::string& line) {
        // The program is passed as sh's $0, and the added redirection puts standard error into
        // stderr.txt in the directory.
        return test::RunProgram("/bin/sh", {"-c", line + " 2>stderr.txt", KIVO_ENGINE_PROGRAM},
                                dir.Path().string());
    }
    test::TempDir dir;
};

// One thread gives the reference. Then 0, the limit, one above it, 99999 and 4294967295 must give
// the same console text and output files. Only counts above the limit warn, on a single stderr
// line.
TEST_F(LongSeriesRunTest, EveryThreadCountGivesTheSameFiles) {
    ASSERT_GE(fs::file_size(dir.File("long.con")), 16u << 20);
    const test::ProcessResult reference = Run("KIVO_THREADS=1 \"$0\" run.kvo");
    ASSERT_EQ(reference.exitCode, 0) << reference.output;
    const test::FileMap files = test::FilesIn(dir.Path() / "out");
    const unsigned limit = ThreadLimit(UsableProcessors());
    for (const std::string& threads :
         {std::string("0"), std::to_string(limit), std::to_string(limit + 1), std::string("99999"),
          std::string("4294967295")}) {
        SCOPED_TRACE("KIVO_THREADS=" + threads);
        // out is recreated each time, so files left by an earlier run cannot pass the comparison.
        fs::remove_all(dir.Path() / "out");
        fs::create_directory(dir.Path() / "out");
        const test::ProcessResult run = Run("KIVO_THREADS=" + threads + " \"$0\" run.kvo");
        EXPECT_EQ(run.exitCode, 0);
        const bool capped = threads != "0" && threads != std::to_string(limit);
        const std::string warning =
            "Warning: KIVO_THREADS=" + threads + " is more than " + std::to_string(limit) + " ";
        const std::string errors = test::ReadFile(dir.File("stderr.txt"));
        EXPECT_EQ(errors.rfind(warning, 0) == 0, capped) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), capped ? 1 : 0) << errors;
        EXPECT_EQ(run.output, reference.output);
        EXPECT_EQ(test::FilesIn(dir.Path() / "out"), files);
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// Out of memory ends the run with one message naming what could not be held, on the main
// thread and on a worker alike (the address space limit also refuses the workers' stacks).
TEST_F(LongSeriesRunTest, OutOfMemoryEndsTheRunNamingTheFile) {
    // two.kvo lists the same input twice.
    test::WriteFile(dir.File("two.kvo"),
                    test::ReadFile(dir.File("run.kvo")) + "INPUT_FILE: long.con, segment=1\r\n");
    for (const char* threads : {"1", "2"}) {
        for (const char* settings : {"run.kvo", "two.kvo"}) {
            SCOPED_TRACE(std::string(settings) + " on " + threads + " threads");
            // ulimit lowers the address space limit before the engine starts, and exec makes the
            // exit code the engine's own. The message is expected on the console, with stderr
            // empty.
            const test::ProcessResult run = Run(std::string("ulimit -v 12000; KIVO_THREADS=") +
                                                threads + " exec \"$0\" " + settings);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.output.find("\nError: not enough memory to hold the concentrations of "
                                      "file \"long.con\"!\n"),
                      std::string::npos)
                << run.output;
            EXPECT_EQ(test::ReadFile(dir.File("stderr.txt")), "");
        }
    }
}
#endif

/// The most threads the process `id` had at once while it ran, sampled every millisecond.
int MostThreadsWhileRunning(pid_t id) {
    // Each millisecond it counts the entries of /proc/<id>/task until waitpid with WNOHANG reports
    // that the child has ended, which also reaps it. An iterator error ends that sample's count
    // early.
    int most = 0;
    while (waitpid(id, nullptr, WNOHANG) == 0) {
        int threads = 0;
        std::error_code error;
        for (fs::directory_iterator task("/proc/" + std::to_string(id) + "/task", error), end;
             !error && task != end; task.increment(error)) {
            ++threads;
        }
        most = std::max(most, threads);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return most;
}

// The child pins itself to one allowed CPU, which exec keeps, and unsets KIVO_THREADS so the count
// comes from the usable processors. Its console goes to console.txt, and the parent expects at
// most one thread in any sample.
TEST_F(LongSeriesRunTest, OneAllowedProcessorMeansNoWorkerThreads) {
    const pid_t child = fork();
    if (child == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        cpu_set_t all;
        sched_getaffinity(0, sizeof all, &all);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof one, &one);
        unsetenv("KIVO_THREADS");
        if (chdir(dir.Path().c_str()) != 0) _exit(127);
        if (!freopen("/dev/null", "r", stdin) || !freopen("console.txt", "w", stdout)) _exit(127);
        execl(KIVO_ENGINE_PROGRAM, KIVO_ENGINE_PROGRAM, "run.kvo", nullptr);
        _exit(127);
    }
    EXPECT_EQ(MostThreadsWhileRunning(child), 1);
    EXPECT_NE(test::ReadFile(dir.File("console.txt")).find("Analysis complete."),
              std::string::npos);
}

}  // namespace
}  // namespace kivo
