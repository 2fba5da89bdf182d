// Every kind of malformed input of the README's "Malformed input" table, run through the
// engine program with standard input closed: the exact message and the exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/test_support.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// How a successful run's console output ends; the exit-0 cases expect just this tail.
const std::string kComplete = "Analysis complete.\n\nHit any key to close.\n";

/// Two days of hourly rows of a series file, starting at t 0.
std::string HourlyRows(int hours = 48) {
    std::string rows = "# Date/Time\t\t\tt\t\tConcentration\r\n";
    for (int i = 0; i < hours; ++i) {
        const int day = 1 + i / 24, hour = i % 24;
        rows += (day < 10 ? "0" : "") + std::to_string(day) + "-Jan-1980-" +
                (hour < 10 ? "0" : "") + std::to_string(hour) + "h00\t" + std::to_string(i / 24.0) +
                "\t" + (i % 5 == 0 ? "0.5" : "0.01") + "\r\n";
    }
    return rows;
}

/// A .cwa file with rows of segments 1 and 2, then `tail`.
std::string CwaText(const std::string& tail = "") {
    std::string text = "* TOXSWA concentrations\r\n";
    for (int i = 0; i < 48; ++i) {
        const int day = 1 + i / 24, hour = i % 24;
        // A single "0" pad is enough because 48 hours cover only days 1 and 2.
        const std::string date = "0" + std::to_string(day) + "-Jan-1980-" + (hour < 10 ? "0" : "") +
                                 std::to_string(hour) + "h00";
        for (int segment = 1; segment <= 2; ++segment) {
            text += " " + date + "  " + std::to_string(i / 24.0) + "  " + std::to_string(segment) +
                    "  10.00  " + (i % 5 == 0 ? "5.0E-01" : "1.0E-02") + "  0.0\r\n";
        }
    }
    return text + tail;
}

/// A TOXSWA 5.5.3 .out file: twelve header lines, then hourly lines of substance A with
/// three segment values, then `tail`.
std::string OutText(const std::string& tail = "") {
    std::string text;
    for (int line = 0; line < 12; ++line) text += "* header\r\n";
    for (int i = 0; i < 48; ++i) {
        const int day = 1 + i / 24, hour = i % 24;
        text += "  " + std::to_string(i / 24.0) + "  0" + std::to_string(day) + "-Jan-1980-" +
                (hour < 10 ? "0" : "") + std::to_string(hour) + "h00  ConLiqWatLay_A  " +
                (i % 5 == 0 ? "0.5" : "0.01") + "  0.2  0.3\r\n";
    }
    return text + tail;
}

std::string Settings(const std::string& dataSource, const std::string& inputLines,
                     const std::string& more = "") {
    return "DATA_SOURCE: " + dataSource +
           "\r\nTHRESHOLD_CONCENTRATION_LEVEL: 0.1\r\nOUTPUT_DIRECTORY: out\r\n"
           "SUBSTANCE_SELECTION: A\r\nUNIT_NAME: mg/L\r\nUNIT_FACTOR: 1\r\n" +
           inputLines + more;
}

std::string ConcSettings(const std::string& more = "") {
    return Settings("conc_data", "INPUT_FILE: s.con\r\n", more);
}

std::string Report(const std::string& lines) {
    // The settings-error report: a heading naming run.kvo, a blank line, one "- " line per problem
    // and a closing newline.
    return "The following error(s) occurred while reading file \"run.kvo\":\n\n" + lines + "\n";
}

struct MalformedCase {
    const char* name;
    std::string settings;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    int exitCode;
    std::string outputEnd;  // the end of the console output: the message and what follows
};

// Each case gives the settings text, the files to create under the run folder, the expected exit
// code and the expected end of the console output. Settings problems come back together in one
// Report with exit 1. Series problems name the file and, when a row is at fault, its line. Exit-0
// cases only need to finish: a byte order mark, a 0x1A byte that ends a series before its garbage
// row, or the same input listed twice.
std::vector<MalformedCase> Cases() {
    const std::string series = HourlyRows();
    // row is a line at t 2 (day 3, 00h00) with no concentration or line end; cases either complete
    // it or leave it cut off.
    const std::string row = "03-Jan-1980-00h00\t2\t";
    // Strings with a NUL byte use the s suffix, because a plain literal turned into std::string
    // would stop at the NUL. 2 << 20 is 2,097,152, so the 2 MB cases check that long lines are
    // read whole. With CR-only line ends the settings form one line, so DATA_SOURCE takes in the
    // rest. Segment 2 of p1/3.out clashes with segment 2 of p2 and of p3, each reported against
    // input 1. Segment 3, one file reached by two paths, and names differing only in case all
    // pass.
    return {
        // Settings files.
        {"settings truncated mid-line",
         ConcSettings("THRESHOLD_CONCENTRATION_LEV"),
         {{"s.con", series}},
         1,
         Report("- Line 8 is not a setting (no colon): \"THRESHOLD_CONCENTRATION_LEV\"\n")},
        {"settings with CR-only line ends",
         "DATA_SOURCE: conc_data\rTHRESHOLD_CONCENTRATION_LEVEL: 0.1\rINPUT_FILE: s.con\r",
         {{"s.con", series}},
         1,
         Report("- Unknown analysis type \"conc_data\rTHRESHOLD_CONCENTRATION_LEVEL: 0.1\r"
                "INPUT_FILE: s.con\"\n- No threshold levels defined!\n"
                "- No input files defined!\n")},
        {"NUL byte in an input file name",
         Settings("conc_data", "INPUT_FILE: s.con\0.con\r\n"s),
         {{"s.con", series}},
         1,
         Report("- Input file name in line 7 holds a byte that no file name can hold\n"
                "- No input files defined!\n")},
        {"NUL byte in the output directory",
         ConcSettings("OUTPUT_DIRECTORY: out\0x\r\n"s),
         {{"s.con", series}},
         1,
         Report("- Output directory name in line 8 holds a byte that no file name can hold\n")},
        {"unit factor beyond single precision",
         ConcSettings("UNIT_FACTOR: 1e39\r\n"),
         {{"s.con", series}},
         1,
         Report("- Invalid unit factor \"1e39\"\n")},
        {"unit factor that is no number",
         ConcSettings("UNIT_FACTOR: abc\r\nUNIT_FACTOR: 1,000\r\nUNIT_FACTOR: 1e-50\r\n"),
         {{"s.con", series}},
         1,
         Report("- Invalid unit factor \"abc\"\n- Invalid unit factor \"1,000\"\n"
                "- Invalid unit factor \"1e-50\"\n")},
        {"threshold beyond the number range",
         ConcSettings("THRESHOLD_CONCENTRATION_LEVEL: -1e999\r\n"),
         {{"s.con", series}},
         1,
         Report("- Invalid threshold concentration level \"-1e999\"\n")},
        {"byte order mark before the settings",
         "\xEF\xBB\xBF" + ConcSettings(),
         {{"s.con", series}},
         0,
         kComplete},
        {"input that is a temporary file of an unfinished run",
         Settings("conc_data", "INPUT_FILE: out/.s.con.kivo-tmp-12\r\n"),
         {{"out/.s.con.kivo-tmp-12", series}},
         1,
         Report("- Input file \"out/.s.con.kivo-tmp-12\" is a temporary file of an unfinished "
                "run\n")},
        {"input that is a directory",
         Settings("conc_data", "INPUT_FILE: out\r\n"),
         {},
         1,
         Report("- Warning: Input file \"out\" not found\n")},
        {"output directory that is a regular file",
         ConcSettings("OUTPUT_DIRECTORY: s.con\r\n"),
         {{"s.con", series}},
         1,
         Report("- Warning: Output directory \"s.con\" not found\n")},
        {"settings line of 2 MB",
         ConcSettings("UNIT_NAME: " + std::string(2 << 20, 'u') + "\r\n"),
         {{"s.con", series}},
         0,
         kComplete},
        // Series files of DATA_SOURCE conc_data.
        {"series truncated mid-line",
         ConcSettings(),
         {{"s.con", series + row}},
         1,
         "Error while reading file \"s.con\"! Line 50: incomplete row \"03-Jan-1980-00h00\".\n"},
        {"series truncated mid-number",
         ConcSettings(),
         {{"s.con", series + row + "1.5e"}},
         1,
         "Error while reading file \"s.con\"! Line 50: invalid concentration \"1.5e\".\n"},
        {"NUL byte in a series",
         ConcSettings(),
         {{"s.con", series + row + "0.5\0\r\n"s}},
         1,
         "Error while reading file \"s.con\"! Line 50: invalid concentration \"0.5\\0\".\n"},
        {"0x1A byte ends a series",
         ConcSettings(),
         {{"s.con", series + "\x1A" + row + "garbage\r\n"}},
         0,
         kComplete},
        {"series with CR-only line ends",
         ConcSettings(),
         {{"s.con", "01-Jan-1980-00h00\t0\t0.5\r01-Jan-1980-01h00\t0.0416667\tx\r"}},
         1,
         "Error while reading file \"s.con\"! Line 1: invalid concentration \"x\".\n"},
        {"series comment line of 2 MB",
         ConcSettings(),
         {{"s.con", "#" + std::string(2 << 20, '-') + "\r\n" + series}},
         0,
         kComplete},
        {"concentration beyond the double range",
         ConcSettings(),
         {{"s.con", series + row + "1e400\r\n"}},
         1,
         "Error while reading file \"s.con\"! Line 50: invalid concentration \"1e400\".\n"},
        {"subnormal concentration",
         ConcSettings(),
         {{"s.con", series + row + "4.9e-324\r\n"}},
         0,
         kComplete},
        {"rows out of time order",
         ConcSettings(),
         {{"s.con", series + "01-Jan-1980-00h00\t0.5\t0.1\r\n"}},
         1,
         "Error while reading file \"s.con\"! Line 50: t 0.5 is below t 1.958333 of the row "
         "before.\n"},
        {"hour 24 in a series",
         ConcSettings(),
         {{"s.con", series + "02-Jan-1980-24h00\t2\t0.1\r\n"}},
         1,
         "Error while reading file \"s.con\"! Line 50: invalid date/time \"02-Jan-1980-24h00\".\n"},
        {"29 February of a non-leap year",
         ConcSettings(),
         {{"s.con", "29-Feb-1981-00h00\t0\t0.1\r\n"}},
         1,
         "Error while reading file \"s.con\"! Line 1: invalid date/time \"29-Feb-1981-00h00\".\n"},
        {"byte order mark before a series",
         ConcSettings(),
         {{"s.con", "\xEF\xBB\xBF" + series.substr(series.find('\n') + 1)}},
         0,
         kComplete},
        {"sums beyond the number range",
         ConcSettings(),
         {{"s.con",
           "01-Jan-1980-00h00\t0\t1e308\r\n01-Jan-1980-01h00\t0.0416667\t1e308\r\n"
           "01-Jan-1980-02h00\t0.0833333\t1e308\r\n"}},
         1,
         "Error while reading file \"s.con\"! The sums of its concentrations are beyond the "
         "number range.\n"},
        {"same input listed twice",
         Settings("conc_data", "INPUT_FILE: s.con\r\nINPUT_FILE: s.con\r\n"),
         {{"s.con", series}},
         0,
         kComplete},
        {"inputs whose results would share a name",
         Settings("toxswa_out_data_553",
                  "INPUT_FILE: p1/3.out, segment=2\r\nINPUT_FILE: p2/3.out, segment=2\r\n"
                  "INPUT_FILE: p2/3.out, segment=3\r\nINPUT_FILE: p3/3.out, segment=2\r\n"),
         {{"p1/3.out", OutText()}, {"p2/3.out", OutText()}, {"p3/3.out", OutText()}},
         1,
         Report("- Input files 1 and 2 would write the same result files \"3_seg2_*\"\n"
                "- Input files 1 and 4 would write the same result files \"3_seg2_*\"\n")},
        {"series of one name in two folders",
         Settings("conc_data", "INPUT_FILE: p1/s.con\r\nINPUT_FILE: p2/s.con\r\n"),
         {{"p1/s.con", series}, {"p2/s.con", series}},
         1,
         Report("- Input files 1 and 2 would write the same result files \"s_*\"\n")},
        {"same input by two paths",
         Settings("toxswa_out_data_553",
                  "INPUT_FILE: p1/3.out, segment=2\r\nINPUT_FILE: ./p1/../p1/3.out, segment=2\r\n"),
         {{"p1/3.out", OutText()}},
         0,
         kComplete},
        {"names that differ in letter case only",
         Settings("conc_data", "INPUT_FILE: p1/s.con\r\nINPUT_FILE: p2/S.con\r\n"),
         {{"p1/s.con", series}, {"p2/S.con", series}},
         0,
         kComplete},
        {"output name that is an input",
         Settings("conc_data", "INPUT_FILE: s.con\r\nINPUT_FILE: out/s_events.txt\r\n"),
         {{"s.con", series}, {"out/s_events.txt", series}},
         1,
         "Error while writing file \"s_events.txt\"! It is an input file of this run and stays "
         "unchanged.\n"},
        // TOXSWA .cwa files.
        {".cwa truncated mid-line",
         Settings("toxswa_data", "INPUT_FILE: r.cwa, segment=1\r\n"),
         {{"r.cwa", CwaText(" 03-Jan-1980-00h00  2.000  1  10.00")}},
         1,
         "Error while reading file \"r.cwa\"! Line 98: too few fields.\n"},
        {"hour 24 in a .cwa date",
         Settings("toxswa_data", "INPUT_FILE: r.cwa, segment=1\r\n"),
         {{"r.cwa", CwaText(" 02-Jan-1980-24h00  2.000  1  10.00  1.0E-02  0.0\r\n")}},
         1,
         "Error while reading file \"r.cwa\"! Line 98: invalid date/time \"02-Jan-1980-24h00\".\n"},
        {"converted value beyond the double range",
         Settings("toxswa_data", "INPUT_FILE: r.cwa, segment=1\r\n", "UNIT_FACTOR: 1000\r\n"),
         {{"r.cwa", CwaText(" 03-Jan-1980-00h00  2.000  1  10.00  1.0E+306  0.0\r\n")}},
         1,
         "Error while reading file \"r.cwa\"! Line 98: the concentration \"1.0E+306\" times the "
         "unit factor is beyond the number range.\n"},
        {".cwa input overwritten by its own series",
         Settings("toxswa_data",
                  "INPUT_FILE: r.cwa, segment=1\r\nINPUT_FILE: out/r_seg1.con, segment=1\r\n"),
         {{"r.cwa", CwaText()}, {"out/r_seg1.con", CwaText()}},
         1,
         "Error while writing file \"r_seg1.con\"! It is an input file of this run and stays "
         "unchanged.\n"},
        {"byte order mark before a .cwa",
         Settings("toxswa_data", "INPUT_FILE: r.cwa, segment=1\r\n"),
         {{"r.cwa", "\xEF\xBB\xBF" + CwaText().substr(CwaText().find('\n') + 1)}},
         0,
         kComplete},
        {"backward time in a .cwa",
         Settings("toxswa_data", "INPUT_FILE: r.cwa, segment=1\r\n"),
         {{"r.cwa", CwaText(" 01-Jan-1980-05h00  0.208333  1  10.00  1.0E-02  0.0\r\n")}},
         1,
         "Error while reading file \"r.cwa\"! Line 98: t 0.208333 is below t 1.958333 of the "
         "row before.\n"},
        // TOXSWA .out files.
        {"byte order mark before a .out",
         Settings("toxswa_out_data_553", "INPUT_FILE: r.out, segment=1\r\n"),
         {{"r.out", "\xEF\xBB\xBF" + OutText()}},
         0,
         kComplete},
        {"backward time in a .out",
         Settings("toxswa_out_data_553", "INPUT_FILE: r.out, segment=1\r\n"),
         {{"r.out", OutText("  0.500000  01-Jan-1980-12h00  ConLiqWatLay_A  0.5  0.2  0.3\r\n")}},
         1,
         "Error while reading file \"r.out\"! Line 61: t 0.5 is below t 1.958333 of the row "
         "before.\n"},
        {"requested segment missing",
         Settings("toxswa_out_data_553", "INPUT_FILE: r.out, segment=12\r\n"),
         {{"r.out", OutText()}},
         1,
         "Error while reading file \"r.out\"! Line 13: no value for segment 12.\n"},
        {".out truncated mid-number",
         Settings("toxswa_out_data_553", "INPUT_FILE: r.out, segment=1\r\n"),
         {{"r.out", OutText("  2.000000  03-Jan-1980-00h00  ConLiqWatLay_A  1.5E")}},
         1,
         "Error while reading file \"r.out\"! Line 61: the value \"1.5E\" of segment 1 is not a "
         "number.\n"},
        {"NaN in a .out with factor 1",
         Settings("toxswa_out_data_553", "INPUT_FILE: r.out, segment=1\r\n"),
         {{"r.out", OutText("  2.000000  03-Jan-1980-00h00  ConLiqWatLay_A  NaN  0.2  0.3\r\n")}},
         1,
         "Error while reading file \"r.out\"! Line 61: the value \"NaN\" of segment 1 is not a "
         "number.\n"},
        {".out line of 2 MB",
         Settings("toxswa_out_data_553", "INPUT_FILE: r.out, segment=1\r\n"),
         {{"r.out", OutText("* " + std::string(2 << 20, '*') + "\r\n")}},
         0,
         kComplete},
    };
}

TEST(MalformedInput, ExactMessageAndExitCode) {
    for (const MalformedCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // The settings name out as the output directory, so it is created before the run.
        fs::create_directory(dir.Path() / "out");
        test::WriteFile(dir.File("run.kvo"), c.settings);
        for (const auto& [name, bytes] : c.files) {
            // Creates folders such as p1 or out for nested names before writing the file.
            fs::create_directories(fs::path(dir.File(name)).parent_path());
            test::WriteFile(dir.File(name), bytes);
        }

        // Runs the engine with run.kvo as its argument from inside the temporary folder, so
        // relative names in the settings resolve there.
        const test::ProcessResult result =
            test::RunProgram(KIVO_ENGINE_PROGRAM, {"run.kvo"}, dir.Path().string());

        EXPECT_EQ(result.exitCode, c.exitCode);
        const std::string& output = result.output;
        // Takes the last outputEnd.size() characters, clamped so substr stays in range when the
        // output is shorter.
        const std::size_t tail = std::min(output.size(), c.outputEnd.size());
        EXPECT_EQ(output.substr(output.size() - tail), c.outputEnd);
        // A settings report ends the run before any file is written.
        if (c.outputEnd.rfind("The following error(s)", 0) == 0) {
            // Any file found in out must be one of the case's own inputs placed there, so the run
            // wrote nothing.
            for (const auto& [name, bytes] : test::FilesIn(dir.Path() / "out")) {
                EXPECT_TRUE(std::any_of(c.files.begin(), c.files.end(), [&](const auto& file) {
                    return file.first == "out/" + name;
                })) << name;
            }
        }
        // Inputs are never changed by a run.
        for (const auto& [name, bytes] : c.files) EXPECT_EQ(test::ReadFile(dir.File(name)), bytes);
    }
}

TEST(MalformedInput, MissingOrDirectorySettingsFile) {
    test::TempDir dir;
    // A folder named folder.kvo checks that a directory is reported just like an absent file: exit
    // 1 and no report heading.
    fs::create_directory(dir.Path() / "folder.kvo");
    for (const char* name : {"absent.kvo", "folder.kvo"}) {
        const test::ProcessResult result =
            test::RunProgram(KIVO_ENGINE_PROGRAM, {name}, dir.Path().string());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output, "Settings file \""s + name + "\" not found!\n");
    }
}

}  // namespace
}  // namespace kivo
