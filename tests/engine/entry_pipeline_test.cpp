// A run over several entries on several threads shows what the same run on one thread shows:
// the same console bytes, exit code and files, also when an entry fails; after a failing
// entry the later entries keep the earlier run's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;
using test::FileMap;
using test::FilesIn;

/// How one input of a case differs from an ordinary hourly series.
struct Flaw {
    int row = -1;       // the row it concerns; -1: none
    std::string value;  // replaces the concentration of the row when not empty
    std::string time;   // replaces the t of the row when not empty
};

/// A TOXSWA 5.5.3 output of `days` days of hourly rows in January 1980, values depending on
/// `variant`, with an optional flaw.
std::string Out553(int days, int variant, const Flaw& flaw = {}) {
    std::string text;
    for (int line = 0; line < 12; ++line) text += "* header\r\n";
    for (int i = 0; i < days * 24; ++i) {
        std::string value = std::to_string(((i * (variant + 3)) % 23) / 10.0);
        std::string t = std::to_string(i / 24.0);
        if (i == flaw.row && !flaw.value.empty()) value = flaw.value;
        if (i == flaw.row && !flaw.time.empty()) t = flaw.time;
        text += "  " + t + "  " + test::HourlyDateToken(i) + "  ConLiqWatLay_A  " + value + "\r\n";
    }
    return text;
}

/// A ready series of `days` days of hourly rows; `backwardRow` (if not negative) steps back.
std::string Series(int days, int variant, int backwardRow = -1) {
    std::string text = "# Date/Time\t\t\tt\t\tConcentration\r\n";
    for (int i = 0; i < days * 24; ++i) {
        const double t = (i == backwardRow ? i - 30 : i) / 24.0;
        text += test::HourlyDateToken(i) + "\t" + std::to_string(t) + "\t" +
                std::to_string(((i * (variant + 2)) % 19) / 7.0) + "\r\n";
    }
    return text;
}

/// One run of the engine on "run.kvo" in a folder that holds the inputs and the output folder.
struct RunResult {
    test::ProcessResult process;
    FileMap files;
};

RunResult RunIn(const fs::path& folder, const std::string& threads) {
    setenv("KIVO_THREADS", threads.c_str(), 1);
    RunResult result;
    result.process = test::RunProgram(KIVO_ENGINE_PROGRAM, {"run.kvo"}, folder.string());
    unsetenv("KIVO_THREADS");
    result.files = FilesIn(folder / "out");
    return result;
}

struct Case {
    const char* name;
    const char* dataSource;
    // The inputs of the earlier run and of the run compared (name and bytes).
    std::vector<std::pair<std::string, std::string>> earlier;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<std::string> entries;  // INPUT_FILE values
    int failingEntry;                  // -1: the run completes
    // The files of the entries after the failing one, which must keep the earlier content.
    std::vector<std::string> laterFiles;
};

std::vector<std::pair<std::string, std::string>> OutInputs(int count, int changed = -1,
                                                           const Flaw& flaw = {}) {
    std::vector<std::pair<std::string, std::string>> inputs;
    for (int i = 0; i < count; ++i) {
        inputs.emplace_back("in/e" + std::to_string(i) + ".out",
                            Out553(3, i + (i == changed ? 10 : 0), i == changed ? flaw : Flaw{}));
    }
    return inputs;
}

std::vector<std::string> OutEntries(int count) {
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back("in/e" + std::to_string(i) + ".out, segment=1");
    return entries;
}

std::vector<std::string> TablesOf(const std::string& base) {
    return {base + ".con", base + "_events.txt", base + "_event summary.txt",
            base + "_moving window summary.txt"};
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({"all entries complete",
                     "toxswa_out_data_553",
                     OutInputs(5, 1),
                     OutInputs(5),
                     OutEntries(5),
                     -1,
                     {}});
    cases.push_back({"conversion fails at the third entry",
                     "toxswa_out_data_553",
                     OutInputs(5),
                     OutInputs(5, 2, Flaw{40, "x", ""}),
                     OutEntries(5),
                     2,
                     {}});
    // Each later entry's files stay the earlier run's.
    for (int k = 3; k < 5; ++k) {
        for (const std::string& file : TablesOf("e" + std::to_string(k) + "_seg1")) {
            cases.back().laterFiles.push_back(file);
        }
    }
    cases.push_back({"analysis fails at the second entry: t steps back",
                     "toxswa_out_data_553",
                     OutInputs(4),
                     OutInputs(4, 1, Flaw{30, "", "0.5"}),
                     OutEntries(4),
                     1,
                     {}});
    for (int k = 2; k < 4; ++k) {
        for (const std::string& file : TablesOf("e" + std::to_string(k) + "_seg1")) {
            if (file.find(".con") == std::string::npos) cases.back().laterFiles.push_back(file);
        }
    }
    // A t token with a tab inside reads as two tokens in the series file: the series is
    // analysed from its file, whose next row then fails.
    cases.push_back({"a series row the reader splits",
                     "toxswa_out_data_553",
                     OutInputs(3),
                     OutInputs(3, 1, Flaw{10, "", "0.4\t1"}),
                     OutEntries(3),
                     1,
                     {}});
    // Two folders with inputs of one name: the later series replaces the earlier one, which
    // a one-at-a-time run then analyses twice.
    {
        // The same file listed twice: the later entry writes the series file again.
        Case twice{"two entries write one series file",
                   "toxswa_out_data_553",
                   {},
                   OutInputs(3),
                   OutEntries(3),
                   -1,
                   {}};
        twice.entries.push_back("in/e0.out, segment=1");
        cases.push_back(twice);
    }
    {
        Case ready{"ready series, the third steps back", "conc_data", {}, {}, {}, 2, {}};
        for (int i = 0; i < 5; ++i) {
            const std::string name = "in/s" + std::to_string(i) + ".con";
            ready.earlier.emplace_back(name, Series(3, i));
            ready.inputs.emplace_back(name, Series(3, i + 1, i == 2 ? 50 : -1));
            ready.entries.push_back(name);
        }
        for (int k = 3; k < 5; ++k) {
            for (const std::string& file : TablesOf("s" + std::to_string(k))) {
                if (file.find(".con") == std::string::npos) ready.laterFiles.push_back(file);
            }
        }
        cases.push_back(ready);
    }
    return cases;
}

void WriteInputs(const fs::path& folder,
                 const std::vector<std::pair<std::string, std::string>>& inputs) {
    for (const auto& [name, bytes] : inputs) {
        fs::create_directories((folder / name).parent_path());
        test::WriteFile((folder / name).string(), bytes);
    }
}

void Prepare(const fs::path& folder, const Case& c) {
    fs::create_directories(folder / "out");
    std::string settings = std::string("DATA_SOURCE: ") + c.dataSource +
                           "\r\nTHRESHOLD_CONCENTRATION_LEVEL: 0.5\r\n"
                           "THRESHOLD_CONCENTRATION_LEVEL: 1.5\r\nUSER_DEFINED_WINDOW_SIZE: 2\r\n"
                           "SUBSTANCE_SELECTION: A\r\nUNIT_NAME: mg/L\r\nUNIT_FACTOR: 1\r\n"
                           "OUTPUT_DIRECTORY: out\r\n";
    for (const std::string& entry : c.entries) settings += "INPUT_FILE: " + entry + "\r\n";
    test::WriteFile((folder / "run.kvo").string(), settings);
}

TEST(EntryPipelineTest, ThreadsGiveTheConsoleFilesAndErrorsOfOneThread) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        test::TempDir one;
        test::TempDir many;
        FileMap earlierFiles;
        for (const fs::path& folder : {one.Path(), many.Path()}) {
            Prepare(folder, c);
            // The earlier run, whose files a failing run keeps for the later entries.
            WriteInputs(folder, c.earlier.empty() ? c.inputs : c.earlier);
            ASSERT_EQ(RunIn(folder, "1").process.exitCode, 0);
            earlierFiles = FilesIn(folder / "out");
            WriteInputs(folder, c.inputs);
        }
        const RunResult single = RunIn(one.Path(), "1");
        const RunResult threaded = RunIn(many.Path(), "3");
        EXPECT_EQ(single.process.exitCode, c.failingEntry < 0 ? 0 : 1);
        EXPECT_EQ(threaded.process.exitCode, single.process.exitCode);
        EXPECT_EQ(threaded.process.output, single.process.output);
        EXPECT_EQ(threaded.files, single.files);
        for (const std::string& file : c.laterFiles) {
            EXPECT_EQ(threaded.files.at(file), earlierFiles.at(file)) << file;
        }
    }
}

}  // namespace
}  // namespace kivo
