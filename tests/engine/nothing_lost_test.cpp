// Nothing is lost when an entry of a run fails, for every data source and for a failure in
// the conversion as well as in the analysis: the files written for the entries before it are
// byte-identical to those of a run without the failing entry, and the files of an earlier run
// that the failing run does not rewrite stay untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;

/// The date/time token and t of hour i of January 1980.
std::string DateOf(int i) {
    return test::TwoDigits(1 + i / 24) + "-Jan-1980-" + test::TwoDigits(i % 24) + "h00";
}
std::string TOf(int i) {
    return std::to_string(i / 24.0);
}
/// A concentration that differs per series `variant`.
std::string ValueOf(int i, int variant) {
    return std::to_string(((i * (variant + 3)) % 17) / 10.0);
}

/// How the files of one data source look: a good file of `hours` rows, with an extra line
/// appended (a bad one, or nothing).
struct Source {
    const char* dataSource;
    const char* extension;
    std::string (*text)(int variant, int hours, const std::string& extraLine);
    std::string (*line)(int i, int variant);
};

std::string ConLine(int i, int variant) {
    return DateOf(i) + "\t" + TOf(i) + "\t" + ValueOf(i, variant) + "\r\n";
}
std::string ConText(int variant, int hours, const std::string& extra) {
    std::string text = "# series\r\n";
    for (int i = 0; i < hours; ++i) text += ConLine(i, variant);
    return text + extra;
}

std::string CwaLine(int i, int variant) {
    return " " + DateOf(i) + "  " + TOf(i) + "  1  10.00  " + ValueOf(i, variant) + "  0.0\r\n";
}
std::string CwaText(int variant, int hours, const std::string& extra) {
    std::string text = "* TOXSWA concentrations\r\n";
    for (int i = 0; i < hours; ++i) text += CwaLine(i, variant);
    return text + extra;
}

std::string Out443Line(int i, int variant) {
    return "  " + TOf(i) + "  " + DateOf(i) + "  ConLiqWatLayCur_A  " + ValueOf(i, variant) +
           "\r\n";
}
std::string Out443Text(int variant, int hours, const std::string& extra) {
    std::string text;
    for (int line = 0; line < 14; ++line) text += "* header\r\n";
    for (int i = 0; i < hours; ++i) text += Out443Line(i, variant);
    return text + extra;
}

std::string Out553Line(int i, int variant) {
    return "  " + TOf(i) + "  " + DateOf(i) + "  ConLiqWatLay_A  " + ValueOf(i, variant) + "\r\n";
}
std::string Out553Text(int variant, int hours, const std::string& extra) {
    std::string text;
    for (int line = 0; line < 12; ++line) text += "* header\r\n";
    for (int i = 0; i < hours; ++i) text += Out553Line(i, variant);
    return text + extra;
}

const Source kSources[] = {
    {"conc_data", ".con", ConText, ConLine},
    {"toxswa_data", ".cwa", CwaText, CwaLine},
    {"toxswa_out_data", ".out", Out443Text, Out443Line},
    {"toxswa_out_data_553", ".out", Out553Text, Out553Line},
};

using test::FileMap;
using test::FilesIn;

class NothingLostTest : public ::testing::Test {
  protected:
    /// Writes the settings of a run of `inputs` into `outputDirectory` and runs it.
    int Run(const Source& source, const std::vector<std::string>& inputs,
            const std::string& outputDirectory) {
        std::string settings = std::string("DATA_SOURCE: ") + source.dataSource +
                               "\r\nTHRESHOLD_CONCENTRATION_LEVEL: 0.5\r\n"
                               "USER_DEFINED_WINDOW_SIZE: 1\r\nSUBSTANCE_SELECTION: A\r\n"
                               "HOUR_SELECTION: FULL\r\nUNIT_NAME: mg/L\r\nUNIT_FACTOR: 1\r\n"
                               "OUTPUT_DIRECTORY: " +
                               outputDirectory + "\r\n";
        const bool segments = std::string(source.dataSource) != "conc_data";
        for (const std::string& input : inputs) {
            settings += "INPUT_FILE: in/" + input + (segments ? ", segment=1" : "") + "\r\n";
        }
        test::WriteFile(dir.File("run.kvo"), settings);
        return test::RunProgram(KIVO_ENGINE_PROGRAM, {"run.kvo"}, dir.Path().string()).exitCode;
    }

    test::TempDir dir;
};

TEST_F(NothingLostTest, FailingEntryKeepsEarlierFilesAndEarlierRuns) {
    for (const Source& source : kSources) {
        // The failing entry: a row that goes back in time (found by the analysis in a ready
        // series, by the conversion in a TOXSWA file) and, for the TOXSWA formats, hour 24
        // (found by the conversion).
        std::vector<std::string> badLines = {source.line(3, 2)};
        if (std::string(source.dataSource) != "conc_data") {
            std::string hour24 = source.line(48, 2);
            hour24.replace(hour24.find("03-Jan-1980-00h00"), 17, "02-Jan-1980-24h00");
            badLines.push_back(hour24);
        }
        for (const std::string& badLine : badLines) {
            SCOPED_TRACE(std::string(source.dataSource) + ", bad line " + badLine);
            fs::remove_all(dir.Path());
            fs::create_directories(dir.Path() / "in");
            for (const char* name : {"without", "with"}) fs::create_directory(dir.Path() / name);
            const std::string ext = source.extension;
            const std::vector<std::string> inputs = {"first" + ext, "second" + ext,
                                                     "failing" + ext};
            for (int variant = 0; variant < 3; ++variant) {
                test::WriteFile(dir.File("in/" + inputs[variant]),
                                source.text(variant, 48, variant == 2 ? badLine : ""));
            }
            // An earlier run of another input left its files in the output directory.
            test::WriteFile(dir.File("in/earlier" + ext), source.text(5, 48, ""));
            ASSERT_EQ(Run(source, {"earlier" + ext}, "with"), 0);
            const FileMap earlier = FilesIn(dir.Path() / "with");
            ASSERT_GE(earlier.size(), 6u);

            ASSERT_EQ(Run(source, {inputs[0], inputs[1]}, "without"), 0);
            ASSERT_EQ(Run(source, inputs, "with"), 1);

            const FileMap without = FilesIn(dir.Path() / "without");
            const FileMap with = FilesIn(dir.Path() / "with");
            for (const auto& [name, bytes] : with) {
                SCOPED_TRACE(name);
                if (without.count(name) > 0 && earlier.count(name) == 0) {
                    EXPECT_EQ(bytes, without.at(name));  // written for an entry before it
                } else if (earlier.count(name) > 0) {
                    EXPECT_EQ(bytes, earlier.at(name));  // left from the earlier run
                } else {
                    EXPECT_EQ(name.rfind("failing", 0), 0u);  // the failing entry's own
                }
            }
            // A failure found by the analysis comes after every earlier entry was analysed
            // (a failed conversion comes before any analysis): then all their files are there.
            const bool foundByAnalysis =
                badLine == badLines[0] && std::string(source.dataSource) == "conc_data";
            for (const auto& [name, bytes] : without) {
                if (foundByAnalysis && name.rfind("Overview_", 0) != 0) {
                    EXPECT_EQ(with.count(name), 1u) << name;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kivo
