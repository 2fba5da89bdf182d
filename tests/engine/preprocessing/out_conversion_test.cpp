/*
 * Checks how 4.4.3 and 5.5.3 .out files are converted into one .con file per selected segment,
 * using the shared state of the ConversionTest fixture. Each test fills state.settings with the
 * input files and their segments, the evaluation period, the substance and hour selection and the
 * unit factor. It then runs ConvertOut443Files or ConvertOut553Files and compares the rows read
 * back from "<input stem>_seg<segment>.con" with the expected date, t and value rows. Failure
 * cases compare the fatal message instead, which names the input file and the line that could not
 * be used.
 */
#include <string>
#include <vector>

#include "common/file_naming.h"
#include "engine/preprocessing/conversions.h"
#include "tests/engine/preprocessing/conversion_fixture.h"

namespace kivo::test {
namespace {

using OutConversionTest = ConversionTest;

/// Twelve header lines of a 5.5.3 file followed by `dataLines`.
std::string Out553Text(const std::string& dataLines) {
    std::string text;
    for (int line = 0; line < 12; ++line) text += "* header\r\n";
    return text + dataLines;
}

// One table row: the version picks the fixture input and the converter, and the remaining fields
// are the settings to apply and the rows expected in that segment's .con file.
struct OutCase {
    const char* name;
    int version;  // 443 or 553
    const char* hourSelection;
    const char* substance;
    int segment;
    int periodStart;  // -1: complete period
    // Read only when periodStart is 0 or more; the 5.5.3 cases show that a row whose t equals
    // periodEnd is left out.
    int periodEnd;
    float unitFactor;
    std::vector<std::string> rows;
};

// The 4.4.3 converter gets the hour selection both from the settings and as an argument, while the
// 5.5.3 converter reads only the state.
TEST_F(OutConversionTest, PicksColumnSegmentAndPeriod) {
    const OutCase cases[] = {
        {"4.4.3 FULL: ConLiqWatLayCur_ lines, substring match, t rounded to single precision",
         443,
         "FULL",
         "A",
         3,
         1,
         3,
         1.0f,
         {"01-Jan-1980-23h59\t0.99999999999\t6.000E-03",
          "01-Jan-1980-23h59\t0.99999999999\t7.1E-01", "02-Jan-1980-12h00\t1.500\t0.000E+00",
          "02-Jan-1980-12h00\t1.500\t7.2E-01"}},
        {"4.4.3 other hour: ConLiqWatLay_ lines, 11-character dates completed, factor 0.001",
         443,
         "HALF",
         "A",
         1,
         -1,
         0,
         0.001f,
         {"01-Jan-1980-00h00\t0.000\t0.0025", "01-Jan-1980-23h59\t0.99999999999\t0.001",
          "02-Jan-1980-12h00\t1.500\t0.004", "03-Jan-1980-23h59\t2.99999999999\t0.007",
          "04-Jan-1980-12h00\t3.500\t0.0015"}},
        {"4.4.3 lower-case full and empty substance: every ConLiqWatLay_ line, factor 1000",
         443,
         "full",
         "",
         2,
         0,
         1,
         1000.0f,
         {"01-Jan-1980-00h00\t0.000\t500", "01-Jan-1980-00h00\t0.000\t3000"}},
        {"5.5.3: line 13 is data, FULL ignored, ConLiqWatLayCur_ lines ignored",
         553,
         "FULL",
         "A",
         1,
         -1,
         0,
         1.0f,
         {"01-Jan-1980-00h00\t0.000\t0.100000E-02", "02-Jan-1980-00h00\t1.000\t0.300000E-02",
          "03-Jan-1980-00h00\t2.000\t0.500000E-02", "04-Jan-1980-00h00\t3.000\t0.700000E-02"}},
        {"5.5.3 empty substance, period end excluded, factor 0.001",
         553,
         "",
         "",
         3,
         1,
         3,
         0.001f,
         {"02-Jan-1980-00h00\t1.000\t1e-09", "03-Jan-1980-00h00\t2.000\t2e-09"}},
    };
    // The fixture state persists across cases, so each one clears inputFiles and resets
    // evaluationPeriod to 0, the complete period, before applying its own settings.
    for (const OutCase& c : cases) {
        SCOPED_TRACE(c.name);
        state.settings.inputFiles.clear();
        state.settings.evaluationPeriod = 0;
        if (c.periodStart >= 0) SetPeriod(c.periodStart, c.periodEnd);
        state.settings.substanceSelection = c.substance;
        state.settings.hourSelection = c.hourSelection;
        state.settings.unitFactor = c.unitFactor;
        const std::string input = c.version == 443 ? "run443.out" : "run553.out";
        AddInput(input, c.segment);
        const int result = c.version == 443 ? ConvertOut443Files(state, c.hourSelection)
                                            : ConvertOut553Files(state);
        ASSERT_EQ(result, 0);
        // The output name drops the input's last extension and appends the segment, so run443.out
        // with segment 3 gives run443_seg3.con.
        const std::string name =
            StripLastExtension(input) + "_seg" + std::to_string(c.segment) + ".con";
        EXPECT_EQ(Rows(name, input, c.segment), c.rows);
    }
}

// The values of t are 0, 2, 1, 2.5 and 1.5 with the period 0 to 2. The row at t 2 is dropped, yet
// the t 1 row after it is still written. Nothing after t 2.5 is written, so only a t past the end
// stops the reading.
TEST_F(OutConversionTest, RowAtThePeriodEndIsSkippedWithoutEndingTheFile) {
    const std::string input = output.File("unordered.out");
    // Each data line holds t, the date, the variable name and then the values; the output row puts
    // the date first, then t, then the value.
    WriteFile(input, Out553Text("0.000 01-Jan-1980-00h00 ConLiqWatLay_A 1.0\r\n"
                                "2.000 03-Jan-1980-00h00 ConLiqWatLay_A 2.0\r\n"
                                "1.000 02-Jan-1980-00h00 ConLiqWatLay_A 3.0\r\n"
                                "2.500 03-Jan-1980-12h00 ConLiqWatLay_A 4.0\r\n"
                                "1.500 02-Jan-1980-12h00 ConLiqWatLay_A 5.0\r\n"));
    SetPeriod(0, 2);
    AddInput(input, 1);
    ASSERT_EQ(ConvertOut553Files(state), 0);
    EXPECT_EQ(Rows("unordered_seg1.con", input, 1),
              (std::vector<std::string>{"01-Jan-1980-00h00\t0.000\t1.0",
                                        "02-Jan-1980-00h00\t1.000\t3.0"}));
}

// After t, date and name, the first value belongs to segment 1 and the second to segment 2. With
// factor one the value text is written unchanged, so 1.50000E-01 keeps its form.
TEST_F(OutConversionTest, FactorOneCopiesTheValueTextUnchanged) {
    const std::string input = output.File("text.out");
    WriteFile(input, Out553Text("   0.000  01-Jan-1980-00h00  ConLiqWatLay_A  1.50000E-01  "
                                "1.234E-05\t  \n"));
    // The same file is listed twice with different segments, which gives two .con files; trailing
    // spaces are trimmed, but the tab stays part of segment 2's value.
    AddInput(input, 2);
    AddInput(input, 1);
    ASSERT_EQ(ConvertOut553Files(state), 0);
    EXPECT_EQ(Rows("text_seg2.con", input, 2),
              std::vector<std::string>{"01-Jan-1980-00h00\t0.000\t1.234E-05\t"});
    EXPECT_EQ(Rows("text_seg1.con", input, 1),
              std::vector<std::string>{"01-Jan-1980-00h00\t0.000\t1.50000E-01"});
}

// The three files have two, three and fourteen comment lines, the last without a line end. Each
// still converts with result 0 and yields a .con file with no data rows, so '*' lines after the
// header are skipped rather than read as data.
TEST_F(OutConversionTest, FileEndingInItsHeaderGivesTheHeaderAlone) {
    const char* contents[] = {"* one\r\n* two\r\n", "* header\n* header\n* header\n",
                              "* header\n* header\n* header\n* header\n* header\n* header\n"
                              "* header\n* header\n* header\n* header\n* header\n* header\n"
                              "* block\n* block"};
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        const std::string input = output.File("short.out");
        WriteFile(input, content);
        // Assigning inputFiles replaces the previous iteration's entry, since every case writes
        // the same file name.
        state.settings.inputFiles = {{input, 1}};
        ASSERT_EQ(ConvertOut553Files(state), 0);
        EXPECT_TRUE(Rows("short_seg1.con", input, 1).empty());
    }
}

TEST_F(OutConversionTest, RejectsLinesWithoutAUsableValue) {
    struct BadCase {
        const char* dataLines;
        int segment;
        float unitFactor;
        const char* reason;
    };
    const BadCase cases[] = {
        {"0.000 01-Jan-1980-00h00 ConLiqWatLay_A 1.0 2.0 3.0\n", 4, 1.0f,
         "Line 13: no value for segment 4."},
        {"* unit\n0.000 01-Jan-1980-00h00 ConLiqWatLay_A 1.0\n"
         "1.000 02-Jan-1980-00h00 ConLiqWatLay_A\n",
         1, 1.0f, "Line 15: no value for segment 1."},
        {"0.000 01-Jan-1980-00h00 ConLiqWatLay_A 1.0\n", 0, 1.0f,
         "Line 13: no value for segment 0."},
        {"0.000 01-Jan-1980-00h00 ConLiqWatLay_A 1.0 x2.0\n", 2, 0.001f,
         "Line 13: the value \"x2.0\" of segment 2 is not a number."},
        // The analysis could not read these rows: the input's own line is named instead.
        {"0.000 01-Jan-1980-00h00 ConLiqWatLay_A 1.0 n/a\n", 2, 1.0f,
         "Line 13: the value \"n/a\" of segment 2 is not a number."},
        {"0.000 01-Jan-1980-00h00 ConLiqWatLay_A NaN\n", 1, 1.0f,
         "Line 13: the value \"NaN\" of segment 1 is not a number."},
        {"0.000 01-Jan-1980-00h00 ConLiqWatLay_A 1e400\n", 1, 1.0f,
         "Line 13: the value \"1e400\" of segment 1 is not a number."},
        {"0.000 01-Jan-1980-00h00 ConLiqWatLay_A 1e300\n", 1, 1e10f,
         "Line 13: the value \"1e300\" of segment 1 times the unit factor is beyond the number "
         "range."},
        {"0.000 01-Jan-1980 ConLiqWatLay_A 1.0\n", 1, 1.0f,
         "Line 13: invalid date/time \"01-Jan-1980\"."},
        {"0.000 01-Jan-1980-24h00 ConLiqWatLay_A 1.0\n", 1, 1.0f,
         "Line 13: invalid date/time \"01-Jan-1980-24h00\"."},
        {"0.000 29-Feb-1981-00h00 ConLiqWatLay_A 1.0\n", 1, 1.0f,
         "Line 13: invalid date/time \"29-Feb-1981-00h00\"."},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.reason);
        const std::string input = output.File("bad.out");
        WriteFile(input, Out553Text(c.dataLines));
        state.settings.inputFiles = {{input, c.segment}};
        state.settings.unitFactor = c.unitFactor;
        // FatalMessage runs the conversion and returns the message it ended with; the expected
        // text is the fixed prefix holding the input path followed by the case's reason.
        EXPECT_EQ(FatalMessage([&] { return ConvertOut553Files(state); }),
                  "Error while reading file \"" + input + "\"! " + c.reason);
    }
}

// With the period 1 to 3, the first line's t "\t2.000" reads as 0 and falls before the start, so
// only the t 1 row is written, keeping its trailing tab.
TEST_F(OutConversionTest, OnlyBlanksSeparateTokensAndAreTrimmed) {
    const std::string input = output.File("tabs.out");
    const std::string twoLines =
        "\t2.000 03-Jan-1980-00h00 ConLiqWatLay_A 1.0 2.0\n"  // t reads as 0
        "1.000 02-Jan-1980-00h00 ConLiqWatLay_A 1.0 2.0\t\n";
    WriteFile(input, Out553Text(twoLines));
    SetPeriod(1, 3);
    AddInput(input, 2);
    ASSERT_EQ(ConvertOut553Files(state), 0);
    EXPECT_EQ(Rows("tabs_seg2.con", input, 2),
              (std::vector<std::string>{"02-Jan-1980-00h00\t1.000\t2.0\t"}));
    // A tab after t joins t and date into one token: the variable name would become the date.
    WriteFile(input,
              Out553Text(twoLines + "2.000\t03-Jan-1980-00h00 ConLiqWatLay_A 1.0 2.0 3.0\n"));
    // The two earlier data lines are 13 and 14, so the tab-joined line is 15, and its third token,
    // the variable name, is taken as the date.
    EXPECT_EQ(FatalMessage([&] { return ConvertOut553Files(state); }),
              "Error while reading file \"" + input +
                  "\"! Line 15: invalid date/time \"ConLiqWatLay_A\".");
}

}  // namespace
}  // namespace kivo::test
