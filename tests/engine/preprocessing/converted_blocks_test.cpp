/*
 * Checks that converting a TOXSWA 5.5.3 .out file in blocks on several threads gives exactly what
 * the one-by-one conversion gives. That means the same error message, the same line number named
 * by the error, the same series file bytes and the same handed-on rows. Convert runs one
 * conversion through ConvertOutLines with a RowLog as row sink, on files built by OutText. Each
 * case alters a few lines to hit an error, a line-end form or a line whose place relative to a
 * block boundary could change the result. Every case runs once with one thread and block size 0,
 * then with many block sizes on two and three threads.
 */
#include "engine/preprocessing/converted_blocks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/analysis_settings.h"
#include "engine/preprocessing/conversions.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

// Every row a conversion hands on, as text.
class RowLog : public RowSink {
  public:
    // Seventeen significant digits tell any two distinct doubles apart, so rounding differences
    // between the two paths show up. A row without a concentration is logged as -1.
    void TakeRow(const WrittenRow& row) override {
        std::ostringstream line;
        line.precision(17);
        line << row.date << '|' << row.time << '|' << row.value << '|' << row.dateTime << '|'
             << (row.concentration != nullptr ? *row.concentration : -1.0);
        rows.push_back(line.str());
    }
    // Rows in the order the conversion hands them on.
    std::vector<std::string> rows;
};

// What a conversion gives: its message, the line it names, the series file and the rows.
struct Converted {
    // Empty when the conversion succeeds.
    std::string error;
    // The reader's line number when the conversion fails, otherwise 0.
    long line = 0;
    std::string series;
    std::vector<std::string> rows;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Converted Convert(const std::string& inputPath, const AnalysisSettings& settings, unsigned threads,
                  std::size_t blockBytes) {
    // The series is written beside the input and removed after reading, so each call starts from a
    // fresh file.
    const std::string seriesPath = inputPath + ".con";
    TInputFileAndSegment entry;
    entry.fileName = inputPath;
    entry.segment = 2;
    TextLineReader in;
    EXPECT_TRUE(in.Open(inputPath));
    TextFileWriter out;
    EXPECT_TRUE(out.Open(seriesPath));
    RowLog rows;
    Converted converted;
    const OutFormat format = Out553Format(settings.substanceSelection);
    converted.error = ConvertOutLines(
        ConversionJob{settings, entry, in, &out, &rows, &inputPath, threads, blockBytes}, format);
    // Read only when there is an error, so a successful run records 0 whatever the reader counted.
    converted.line = converted.error.empty() ? 0 : in.LineNumber();
    // The series is read only after closing, so all its bytes are in the file.
    EXPECT_TRUE(out.Close());
    converted.series = ReadAll(seriesPath);
    converted.rows = rows.rows;
    std::filesystem::remove(seriesPath);
    return converted;
}

// A 5.5.3 file: twelve header lines, two "*" lines, then `steps` hourly steps of a line of the
// wanted variable and one of another; `change(step, line)` may alter the wanted lines.
template <typename Change>
std::string OutText(int steps, Change change, const std::string& lineEnd = "\r\n") {
    // Every generated line ends with lineEnd, so the same content can be tested with CR LF and
    // with LF.
    std::string text;
    for (int line = 0; line < 12; ++line) text += "* header" + lineEnd;
    text += "* Unit for ConLiqWatLay is (g.m-3)" + lineEnd + "*" + lineEnd;
    for (int step = 0; step < steps; ++step) {
        // step counts hours while t is in days, so step 36 gives t "1.500000" from std::to_string.
        const std::string date = test::HourlyDateToken(step);
        std::string t = std::to_string(step / 24.0);
        // The first value carries step % 10 as a digit and the second the whole step: step 3 gives
        // "0.130000E-02" and "0.3E-03", so no two rows are alike.
        std::string line = "    " + t + "  " + date + " ConLiqWatLay_A    0.1" +
                           std::to_string(step % 10) + "0000E-02   0." + std::to_string(step) +
                           "E-03";
        change(step, line);
        text += line + lineEnd;
        // Each step also has a line of another variable, which the conversion must pass over.
        text += "    " + t + "  " + date + " CntSedTgt_A    0.0E+00   1.0E+00" + lineEnd;
    }
    return text;
}

TEST(ConvertedBlocksTest, BlocksConvertAsTheLinesOneByOne) {
    const auto keep = [](int, std::string&) {};
    const struct {
        const char* name;
        std::string text;
        int periodStart = -1;  // -1: the complete period
        int periodEnd = 0;
    } cases[] = {
        {"plain", OutText(150, keep)},
        {"lf_line_ends", OutText(150, keep, "\n")},
        {"bad_value", OutText(150,
                              [](int step, std::string& line) {
                                  // Step 90's last value gets a trailing "x", so it is no number.
                                  if (step == 90) line += "x";
                              })},
        {"bad_date", OutText(150,
                             [](int step, std::string& line) {
                                 // "-Jam-" is no month name.
                                 if (step == 70) line.replace(line.find("-Jan-"), 5, "-Jam-");
                             })},
        {"t_steps_back", OutText(150,
                                 [](int step, std::string& line) {
                                     // Replacing the first ten characters "    4.1666" turns step
                                     // 100's t "4.166667" into "0.000167", below the t of the step
                                     // before.
                                     if (step == 100) line.replace(0, 10, "    0.0001");
                                 })},
        {"no_value_for_segment", OutText(150,
                                         [](int step, std::string& line) {
                                             // The find hits the blanks before the first value, so
                                             // the line keeps only its t, date and name.
                                             if (step == 120) line.erase(line.find("   0."));
                                         })},
        {"end_byte", OutText(150,
                             [](int step, std::string& line) {
                                 // 0x1A is the DOS end-of-file byte, here placed in the middle of
                                 // the file.
                                 if (step == 60) line += "\x1A";
                             })},
        {"long_line", OutText(150,
                              [](int step, std::string& line) {
                                  // The 3002-character line is longer than every block size but
                                  // 5000.
                                  if (step == 40) line = "* " + std::string(3000, '-');
                              })},
        // Lines are found by the variable's name anywhere in them, as the lines one by one
        // are: in a "*" line, twice in one line, inside another name, a last line with a CR.
        {"name_in_star_line", OutText(150,
                                      [](int step, std::string& line) {
                                          // The "*" line holds the name, followed by the whole
                                          // wanted line.
                                          if (step == 50) line = "* ConLiqWatLay_A " + line;
                                      })},
        {"name_twice", OutText(150,
                               [](int step, std::string& line) {
                                   // Every ninth step names the variable a second time at the end
                                   // of its line.
                                   if (step % 9 == 0) line += " ConLiqWatLay_A";
                               })},
        {"name_inside_another", OutText(150,
                                        [](int step, std::string& line) {
                                            if (step % 11 == 0) {
                                                // Every eleventh step's name gets a letter on each
                                                // side, 16 characters in place of 14.
                                                line.replace(line.find("ConLiqWatLay_A"), 14,
                                                             "XConLiqWatLay_AB");
                                            }
                                        })},
        {"last_line_with_cr", OutText(150, keep) + "    9.000  01-Jan-1990-00h00 ConLiqWatLay_A  "
                                                   "  0.5E-02\r"},
        {"period_ends_before_garbage",
         OutText(150,
                 [](int step, std::string& line) {
                     // Steps after 100 have t above 4 days, past the period's end at day 3, and
                     // end in "x".
                     if (step > 100) line += "x";
                 }),
         1, 3},
    };
    for (const auto& c : cases) {
        // The process id in the name keeps test processes running at once apart.
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("blocks_" + std::to_string(getpid()) + "_" + c.name + ".out"))
                                     .string();
        std::ofstream(path, std::ios::binary) << c.text;
        AnalysisSettings settings;
        settings.substanceSelection = "A";
        settings.unitFactor = 1.0f;
        if (c.periodStart >= 0) {
            settings.evaluationPeriod = 1;
            settings.periodStart = c.periodStart;
            settings.periodEnd = c.periodEnd;
        }
        // One thread and block size 0 give the reference, the lines read one by one.
        const Converted oneByOne = Convert(path, settings, 1, 0);
        // Blocks smaller than a line, a range of sizes (so that some block begins at any line
        // that matters) and larger ones.
        std::vector<std::size_t> sizes = {64, 1000, 5000};
        // Sizes 200, 207 up to 354 add 23 sizes, each shifting the block starts by seven bytes.
        for (std::size_t size = 200; size < 360; size += 7) sizes.push_back(size);
        for (const std::size_t blockBytes : sizes) {
            for (const unsigned threads : {2u, 3u}) {
                SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(blockBytes) +
                             ", " + std::to_string(threads) + " threads");
                const Converted blocks = Convert(path, settings, threads, blockBytes);
                EXPECT_EQ(blocks.error, oneByOne.error);
                EXPECT_EQ(blocks.line, oneByOne.line);
                EXPECT_TRUE(blocks.series == oneByOne.series);
                EXPECT_EQ(blocks.rows, oneByOne.rows);
            }
        }
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace kivo
