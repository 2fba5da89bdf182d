/*
 * Exercises the concentration series reader: date/time tokens and their serial day numbers, month
 * abbreviations, the row reader over a ConcentrationStream, whole-file reading across block
 * borders, exact number conversion, and CountStepsPerDay. Each fixture test writes its bytes into
 * a fresh temporary folder and reads them back. Failures are checked by catching FatalError and
 * comparing its full message, file name and line number included.
 */
#include "common/concentration_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <random>

#include "common/fatal_error.h"
#include "common/text_lines.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

// Only FatalError is caught, and any other exception passes through. A call that throws nothing
// gives "(no error)", so it fails the comparison.
std::string FatalMessage(const std::function<void()>& action) {
    try {
        action();
    } catch (const FatalError& error) {
        return error.what();
    }
    return "(no error)";
}

// Shortest round-trip text, so reading the file must give back exactly the same double.
std::string ShortestText(double value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Day 0 is 30 Dec 1899 00h00, and the fraction is the time of day. For example, 1 Mar 1900 is 61:
// 1 for 31 Dec, 31 days of January, and 28 of February. 29 Dec 18h00 is -1 + 0.75 = -0.25.
TEST(DateTimeToken, Serials) {
    const std::pair<const char*, double> cases[] = {
        {"31-Dec-1899-00h00", 1.0},
        {"30-Dec-1899-00h00", 0.0},
        {"01-Jan-1900-00h00", 2.0},
        {"01-Mar-1900-00h00", 61.0},  // 1900 is no leap year
        {"01-Jan-1980-06h00", 29221.25},
        {"01-Jan-1980-00h00", 29221.0},
        {"29-Feb-2000-23h59", 36585.0 + 1439.0 / 1440.0},
        {"01-JAN-1990-12h00", 32874.5},
        {"01-jan-1990-12h00", 32874.5},
        {"01-jAn-1990-12h00", 32874.5},
        {"15/Sep/1985/18:30", 31305.0 + 18.5 / 24.0},  // separators are not examined
        {"01-Jan-1980-06h00:00", 29221.25},            // longer tokens are read by position
        {"29-Dec-1899-18h00", -0.25},
    };
    // Doubles are compared exactly, so each serial must equal its expression bit for bit.
    for (const auto& [token, serial] : cases) EXPECT_EQ(ParseDateTimeToken(token), serial) << token;
}

TEST(DateTimeToken, MalformedTokensNameFileLineAndToken) {
    // These cover a one-digit day, an unknown month, a day beyond its month (including 29 Feb
    // 1900), hour 24, minute 60, non-digits, year 0 and the empty token.
    const char* tokens[] = {
        "1-Jan-1980-00h00",  "01-Jax-1980-00h00",
        "32-Jan-1980-00h00", "00-Jan-1980-00h00",
        "30-Feb-1980-00h00", "29-Feb-1900-00h00",
        "31-Apr-1980-00h00", "01-Jan-1980-24h00",
        "01-Jan-1980-00h60", "xx-Jan-1980-00h00",
        "01-Jan-abcd-00h00", "01-Jan-1980-00h-1",
        "01-Jan-0000-00h00", "",
    };
    for (const char* token : tokens) {
        EXPECT_EQ(FatalMessage([&] { ParseDateTimeToken(token, "x.con", 25); }),
                  std::string("Error while reading file \"x.con\"! Line 25: invalid date/time \"") +
                      token + "\".")
            << token;
    }
    // Without a file name and line, the message carries only the token.
    EXPECT_EQ(FatalMessage([] { ParseDateTimeToken("32-Jan-1980-00h00"); }),
              "Invalid date/time \"32-Jan-1980-00h00\".");
}

TEST(DateTimeToken, MonthNumbersOfAbbreviationsInAnyLetterCase) {
    // Only exactly three letters count. "ja\0" here is a C string, so the text is just "ja".
    const std::pair<const char*, int> cases[] = {
        {"jan", 1}, {"Feb", 2},  {"MAY", 5}, {"dEc", 12}, {"", 0},
        {"ja", 0},  {"janu", 0}, {"xyz", 0}, {"ja\0", 0},
    };
    for (const auto& [text, month] : cases) {
        EXPECT_EQ(MonthNumber(text), month) << text;
    }
    // The explicit length makes the NUL part of the text, so four characters give 0.
    EXPECT_EQ(MonthNumber(std::string_view("jan\0", 4)), 0);
    // 1980 is a leap year: 29221 plus the 335 days from January through November gives 29556.
    EXPECT_EQ(ParseDateTimeToken("01-Dec-1980-00h00"), 29556.0);
}

class SeriesFileTest : public ::testing::Test {
  protected:
    // The default name is shared, so a second Write in one test without a name replaces the first
    // file.
    std::string Write(const std::string& bytes, const std::string& name = "series.con") {
        const std::string path = dir_.File(name);
        test::WriteFile(path, bytes);
        return path;
    }
    test::TempDir dir_;
};

TEST_F(SeriesFileTest, RowsCommentsAndTokenLayout) {
    const std::string path = Write(
        "# header line one\r\n"
        "#\r\n"
        "01-Jan-1980-00h00\t0\t0.0015\r\n"
        "  # a comment between rows 01-Jan-1980-01h00 9 9\r\n"
        "01-Jan-1980-01h00 0.0416666666666667\t1.5E-5\n"
        "01-Jan-1980-02h00\r\n0.08333333\r\n+2e1\r\n"  // line ends between tokens mean nothing
        "01-Jan-1980-03h00\tabc\t-3\r\n"               // t that is no number reads as 0
        "01-Jan-1980-04h00\t0.1667days\t.5\r\n"
        "#last comment without line end");
    ConcentrationStream in(path);
    ASSERT_TRUE(in.IsOpen());
    std::string token;
    TTimeConcentration row;
    std::vector<int> results;
    std::vector<TTimeConcentration> rows;
    int result = 0;
    // As this loop shows, 0 means a row was read, 2 a comment line, and 1 that no row is left.
    while ((result = ReadConcentrationRow(in, token, row)) != 1) {
        results.push_back(result);
        if (result == 0) rows.push_back(row);
    }
    // The order is two header comments, then a row, then the indented comment with its ignored
    // tokens. Four rows follow, one of them spread over three lines, and then the last comment,
    // which has no line end.
    EXPECT_EQ(results, (std::vector<int>{2, 2, 0, 2, 0, 0, 0, 0, 2}));
    ASSERT_EQ(rows.size(), 5u);
    const TTimeConcentration expected[] = {
        {0.0, 0.0015, 29221.0},
        {0.0416666666666667, 1.5e-5, 29221.0 + 1.0 / 24.0},
        {0.08333333, 20.0, 29221.0 + 2.0 / 24.0},
        {0.0, -3.0, 29221.0 + 3.0 / 24.0},
        {0.1667, 0.5, 29221.0 + 4.0 / 24.0},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].t, expected[i].t) << i;
        EXPECT_EQ(rows[i].concentration, expected[i].concentration) << i;
        EXPECT_EQ(rows[i].dateTime, expected[i].dateTime) << i;
    }
    // The record stays unchanged once no row is left.
    EXPECT_EQ(row.concentration, 0.5);
    // Once the data runs out, the stream reports failure and its end, and later calls keep
    // returning 1.
    EXPECT_TRUE(in.Failed());
    EXPECT_TRUE(in.ReachedEnd());
    EXPECT_EQ(ReadConcentrationRow(in, token, row), 1);
}

TEST_F(SeriesFileTest, EndOfTextByteEndsTheData) {
    // Without the stop at 0x1A, the trailing words would be read as a broken row and throw.
    const std::string path = Write("01-Jan-1980-00h00\t0\t1\r\n\x1A garbage that is never read");
    EXPECT_EQ(ReadConcentrationFile(path).size(), 1u);
}

TEST_F(SeriesFileTest, TokenEndingAtTheBlockEndWithNothingAfterIt) {
    // The value "0.5" ends exactly at byte 131072; the next block brings no byte for the
    // reader: a 1A byte first (then more text), or the end of the file.
    const std::size_t blockBytes = 1 << 17;
    // The row prefix is 20 bytes: 17 for the date, then tab, "0", tab. The comment line fills the
    // rest of the block, so "0.5" takes its last three bytes.
    const std::string row = "01-Jan-1980-00h00\t0\t";
    std::string bytes = "#" + std::string(blockBytes - row.size() - 3 - 3, '-') + "\r\n";
    bytes += row + "0.5";
    ASSERT_EQ(bytes.size(), blockBytes);
    for (const std::string& tail :
         {std::string("\x1A") + std::string(140000, '7'), std::string()}) {
        const auto rows = ReadConcentrationFile(Write(bytes + tail));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].concentration, 0.5);
    }
    // A number of 130 KB that ends exactly at the end of the file still makes a row.
    const std::string longNumber = "0." + std::string(130000, '2');
    const auto rows = ReadConcentrationFile(Write(row + longNumber));
    ASSERT_EQ(rows.size(), 1u);
    // The 130002-character text still rounds to the double nearest 2/9.
    EXPECT_DOUBLE_EQ(rows[0].concentration, 0.2222222222222222);
}

TEST_F(SeriesFileTest, MalformedRowsNameFileLineAndText) {
    const std::string row1 = "01-Jan-1980-00h00\t0\t1\r\n";
    const std::pair<std::string, std::string> cases[] = {
        {row1 + "01-Jan-1980-01h00\t0.04", "Line 2: incomplete row \"01-Jan-1980-01h00\"."},
        {row1 + "01-Jan-1980-01h00",  //
         "Line 2: incomplete row \"01-Jan-1980-01h00\"."},
        {row1 + "01-Jan-1980-01h00\t0.04\tabc\r\n", "Line 2: invalid concentration \"abc\"."},
        {row1 + "01-Jan-1980-01h00\t0.04\r\n1.5x\r\n", "Line 3: invalid concentration \"1.5x\"."},
        {row1 + "01-Jan-1980-01h00\t0.04\tinf\r\n", "Line 2: invalid concentration \"inf\"."},
        {row1 + "01-Jan-1980-01h00\t0.04\tnan\r\n", "Line 2: invalid concentration \"nan\"."},
        {row1 + "01-Jan-1980-01h00\t0.04\t1e999\r\n", "Line 2: invalid concentration \"1e999\"."},
        {row1 + "01-Jan-1980-01h00\t0.04\t1e99999\r\n",
         "Line 2: invalid concentration \"1e99999\"."},
        {row1 + "01-Jan-1980-01h00\t0.04\t#1\r\n", "Line 2: invalid concentration \"#1\"."},
        {row1 + "01-Jan-1980-01h00\t0.04\t--1\r\n", "Line 2: invalid concentration \"--1\"."},
        {row1 + "0.04\t1\r\n", "Line 2: invalid date/time \"0.04\"."},
        // Control and 8-bit bytes belong to the token they stand in.
        {row1 + "01-Jan-1980-01h00\t0.04\t1.5\x01x\r\n",
         "Line 2: invalid concentration \"1.5\x01x\"."},
        {row1 + "01-J\xB5n-1980-01h00\t0.04\t1\r\n",
         "Line 2: invalid date/time \"01-J\xB5n-1980-01h00\"."},
    };
    for (const auto& [bytes, detail] : cases) {
        const std::string path = Write(bytes);
        EXPECT_EQ(FatalMessage([&] { ReadConcentrationFile(path, "bad.con"); }),
                  "Error while reading file \"bad.con\"! " + detail)
            << bytes;
    }
}

TEST_F(SeriesFileTest, TinyConcentrationReadsAsItsNearestDouble) {
    // Exponents beyond every floating type read as zero too (a fuzzing finding).
    const std::string path = Write(
        "01-Jan-1980-00h00\t0\t1e-320\r\n01-Jan-1980-01h00\t0\t1e-400\r\n"
        "01-Jan-1980-02h00\t0\t-1.5E-40000000000000000000000000000000\r\n"
        "01-Jan-1980-03h00\t0.5e-99999\t0.0001e-99999\r\n");
    const auto rows = ReadConcentrationFile(path);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_GT(rows[0].concentration, 0.0);
    EXPECT_LT(rows[0].concentration, 1e-300);
    EXPECT_EQ(rows[1].concentration, 0.0);
    EXPECT_EQ(rows[2].concentration, 0.0);
    EXPECT_TRUE(std::signbit(rows[2].concentration));
    EXPECT_EQ(rows[3].t, 0.0);
    EXPECT_EQ(rows[3].concentration, 0.0);
}

TEST_F(SeriesFileTest, NumbersReadExactlyAsFromChars) {
    // Every way of writing the same kinds of numbers must give the correctly rounded double.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "0.0",
                                      "1.",
                                      ".5",
                                      "-.5",
                                      "+7",
                                      "1e5",
                                      "1E+05",
                                      "2.5e-3",
                                      "-1.5E-5",
                                      "0.00250000011874363",
                                      "1e22",
                                      "1e23",
                                      "1e-22",
                                      "1e-23",
                                      "9007199254740993",
                                      "123456789012345678901234567890",
                                      "0.1000000000000000055511151231257827",
                                      "4.9e-324",
                                      "1.7976931348623157e308",
                                      "000000000000000000000123.5"};
    std::mt19937_64 random(12345);
    for (int i = 0; i < 3000; ++i) {
        // Shifting out 11 bits leaves 53 random bits, which a double holds exactly; the scale runs
        // from 2^-100 to 2^19.
        const double value =
            std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 120) - 100);
        char text[64];
        texts.emplace_back(text, std::to_chars(text, text + sizeof text, value).ptr);
        // Fixed text with 0..17 decimals and scientific text with 0..16 round the value. The
        // expected double comes from each text, so that rounding does not matter.
        texts.emplace_back(text,
                           std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                         static_cast<int>(random() % 18))
                               .ptr);
        texts.emplace_back(
            text, std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                                static_cast<int>(random() % 17))
                      .ptr);
    }
    std::string bytes;
    for (const auto& text : texts) bytes += "01-Jan-1980-00h00\t" + text + "\t" + text + "\r\n";
    const auto rows = ReadConcentrationFile(Write(bytes));
    ASSERT_EQ(rows.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        double expected = 0.0;
        // std::from_chars rejects a leading '+', so the reference conversion skips it.
        const std::size_t skip = text[0] == '+' ? 1 : 0;
        std::from_chars(text.data() + skip, text.data() + text.size(), expected);
        EXPECT_EQ(rows[i].concentration, expected) << text;
        EXPECT_EQ(rows[i].t, expected) << text;
    }
}

TEST_F(SeriesFileTest, LargeFileAcrossBlockBorders) {
    // About 3 MiB: tokens and line ends meet the block borders at many places.
    std::string bytes = "# header\r\n";
    std::vector<TTimeConcentration> expected;
    const int rowCount = 120000;
    for (int i = 0; i < rowCount; ++i) {
        // A comment line comes before every thousandth row, giving 120 comments; the last one
        // comes before the final row.
        if (i % 1000 == 999)
            bytes += "# comment " + std::string(static_cast<std::size_t>(i % 37), '-') + "\r\n";
        const double t = i / 24.0;
        const double concentration = 1e-3 * (i % 1013) / 7.0;
        const int hour = i % 24;
        bytes += std::string("01-Jan-1980-") + (hour < 10 ? "0" : "") + std::to_string(hour) +
                 "h00\t" + ShortestText(t) + "\t" + ShortestText(concentration) + "\r\n";
        // Every date is 1 Jan 1980 at hour i % 24, so the serial is 29221 plus that hour over 24.
        expected.push_back({t, concentration, 29221.0 + hour / 24.0});
    }
    const std::string path = Write(bytes);
    const auto rows = ReadConcentrationFile(path);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].t, expected[i].t) << i;
        ASSERT_EQ(rows[i].concentration, expected[i].concentration) << i;
        ASSERT_EQ(rows[i].dateTime, expected[i].dateTime) << i;
    }

    // Line numbers stay right deep into the file.
    const std::size_t lastLineStart = bytes.rfind("01-Jan", bytes.size() - 3);
    const std::string broken = bytes.substr(0, lastLineStart) + "01-Jan-1980-00h00\t1\tbad\r\n";
    const long lastLine = 1 + rowCount + rowCount / 1000;
    const std::string brokenPath = Write(broken, "broken.con");
    EXPECT_EQ(FatalMessage([&] { ReadConcentrationFile(brokenPath, "broken.con"); }),
              "Error while reading file \"broken.con\"! Line " + std::to_string(lastLine) +
                  ": invalid concentration \"bad\".");
}

// All rows share one date and have t = i × stepDays; the optional comment goes after the second
// row.
std::string RegularSeries(int rows, double stepDays, const std::string& tailComment = "") {
    std::string bytes = "# KIVO CONCENTRATION FILE\r\n#\r\n";
    for (int i = 0; i < rows; ++i) {
        bytes += "01-Jan-1980-00h00\t" + ShortestText(i * stepDays) + "\t0.5\r\n";
        if (i == 1) bytes += tailComment;
    }
    return bytes;
}

TEST_F(SeriesFileTest, CountStepsPerDay) {
    // As these cases show, rows after the first are counted while t stays within one day of it,
    // and the first row beyond a day stops the count. Comments are skipped, and an empty or
    // comment-only file gives 0.
    const std::pair<std::string, int> cases[] = {
        {RegularSeries(100, 0.25), 4},                      // 0.25 .. 1.0 counted, 1.25 stops
        {RegularSeries(200, 1.0 / 24.0), 24},               //
        {RegularSeries(10, 1.0, "# between rows\r\n"), 1},  //
        {RegularSeries(3, 0.25), 2},                        // shorter than a day
        {RegularSeries(1, 0.25), 0},                        //
        {"# only\r\n# comments\r\n", 0},                    //
        {"", 0},                                            //
        {"01-Jan-1980-00h00\t0\t1\r\n"                      //
         "01-Jan-1980-12h00\t0.5\t1\r\n"                    //
         "01-Jan-1980-00h00\t1.00000000000001\t1\r\n",      // the value as read decides
         1},
    };
    for (const auto& [bytes, count] : cases) {
        EXPECT_EQ(CountStepsPerDay(Write(bytes)), count) << bytes.substr(0, 200);
    }
}

TEST_F(SeriesFileTest, UnreadableFilesEndTheRun) {
    // A missing file and a folder both throw, naming the given display name, or the path when
    // there is none.
    const std::string missing = dir_.File("missing.con");
    EXPECT_EQ(FatalMessage([&] { CountStepsPerDay(missing, "missing.con"); }),
              "Error while reading file \"missing.con\"!");
    EXPECT_EQ(FatalMessage([&] { CountStepsPerDay(missing); }),
              "Error while reading file \"" + missing + "\"!");
    EXPECT_EQ(FatalMessage([&] { ReadConcentrationFile(missing, "m.con"); }),
              "Error while reading file \"m.con\"!");
    EXPECT_EQ(FatalMessage([&] { CountStepsPerDay(dir_.Path().string(), "dir"); }),
              "Error while reading file \"dir\"!");
}

}  // namespace
}  // namespace kivo
