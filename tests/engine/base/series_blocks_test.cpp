/*
 * Checks that reading a concentration series in byte blocks on several threads, then going on row
 * by row from where the blocks stopped, gives the same rows, line numbers and error message as a
 * row-by-row reading from the start. ReadByBlocks feeds ReadSeriesBlocks a callback that collects
 * each block's rows or refuses the block. When the returned SeriesResumePoint is not complete,
 * ReadOnFrom opens a ConcentrationStream at its offset and line count. Each case is written to its
 * own temporary file, compared over several thread counts and block sizes, and then removed.
 */
#include "engine/base/series_blocks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/fatal_error.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

// What a reading gives: every row with the line of its last token, and the message that
// ended it (empty after a clean end).
struct Reading {
    // Rows in reading order: first those the blocks accepted, then those read on row by row.
    std::vector<TTimeConcentration> rows;
    // Runs parallel to rows: the stream's line number after each row read on, or 0 for a row a
    // block gave.
    std::vector<long> lines;
    std::string error;
};

// Compares the doubles by their bits, so 0.0 and -0.0 count as different and a NaN equals a NaN
// with the same bits; lines and error must match exactly.
bool operator==(const Reading& a, const Reading& b) {
    if (a.rows.size() != b.rows.size() || a.lines != b.lines || a.error != b.error) return false;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        if (std::bit_cast<std::uint64_t>(a.rows[i].t) !=
                std::bit_cast<std::uint64_t>(b.rows[i].t) ||
            std::bit_cast<std::uint64_t>(a.rows[i].concentration) !=
                std::bit_cast<std::uint64_t>(b.rows[i].concentration) ||
            a.rows[i].dateTime != b.rows[i].dateTime) {
            return false;
        }
    }
    return true;
}

// Goes on row by row from `resume`, as the analysis does after the blocks.
void ReadOnFrom(const std::string& path, const SeriesResumePoint& resume, Reading& reading) {
    // Opening at resume.offset with resume.linesBefore lines already counted keeps line numbers
    // equal to those of a reading from the start; the test passes a default-constructed point for
    // that whole reading.
    ConcentrationStream in(path, "s.con", resume.offset, resume.linesBefore);
    try {
        ForEachConcentrationRow(in, [&](const TTimeConcentration& row) {
            reading.rows.push_back(row);
            reading.lines.push_back(in.LineNumber());
        });
    } catch (const FatalError& error) {
        reading.error = error.what();
    }
}

// The blocks first (a block whose rows hold t = -666 is refused, as one that steps back in
// time), then row by row from where they stopped. Block rows get no line: their lines are
// compared through the rows read on.
Reading ReadByBlocks(const std::string& path, unsigned threads, std::size_t blockBytes,
                     std::vector<long>& blockRowCount) {
    Reading reading;
    const SeriesResumePoint resume =
        ReadSeriesBlocks(path, threads, blockBytes, [&](const SeriesBlockRows& rows) {
            for (const TTimeConcentration& row : rows) {
                // Returning false refuses the whole block before any of its rows are kept, so
                // those rows are left to ReadOnFrom, which then reads the -666 row itself.
                if (row.t == -666.0) return false;
            }
            reading.rows.insert(reading.rows.end(), rows.begin(), rows.end());
            // One entry per accepted block, so a test can count how many blocks the file was split
            // into.
            blockRowCount.push_back(static_cast<long>(rows.size()));
            return true;
        });
    reading.lines.assign(reading.rows.size(), 0);
    if (!resume.complete) ReadOnFrom(path, resume, reading);
    return reading;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
    // The process id keeps apart test programs that run at the same time (ctest -j, several
    // build trees).
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("series_blocks_" + std::to_string(getpid()) + "_" + name))
                                 .string();
    // The temporary stream flushes and closes at the end of this statement, so the file is
    // complete before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Builds count tab-separated rows, one per hour from first; for example Rows(3, 1) gives hour 3's
// date token, then "3", then "3.5", since 3 % 7 is 3.
std::string Rows(int first, int count, const std::string& lineEnd = "\n") {
    std::string text;
    for (int i = first; i < first + count; ++i) {
        text += test::HourlyDateToken(i) + "\t" + std::to_string(i) + "\t" + std::to_string(i % 7) +
                ".5" + lineEnd;
    }
    return text;
}

TEST(SeriesBlocksTest, BlocksGiveTheRowsLinesAndMessagesOfAReadingFromTheStart) {
    // The UTF-8 byte order mark, tried both at the start of the file and in the middle of it.
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"plain", Rows(0, 40)},
        {"comments", "# head\n" + Rows(0, 10) + "# note\n\n   \n" + Rows(10, 10) + "#end"},
        {"crlf_no_last_end", Rows(0, 30, "\r\n") + "05-Jan-1980-00h00\t99\t1"},
        {"row_over_two_lines", Rows(0, 12) + "02-Jan-1980-00h00\n50\t1\n" + Rows(51, 12)},
        {"row_cut_short", Rows(0, 20) + "02-Jan-1980-00h00 50\n"},
        {"bad_value", Rows(0, 20) + "02-Jan-1980-00h00\t50\tx1\n" + Rows(51, 20)},
        {"bad_date", Rows(0, 20) + "31-Feb-1980-00h00\t50\t1\n" + Rows(51, 5)},
        {"end_byte", Rows(0, 15) + "\x1A" + Rows(15, 15)},
        {"byte_order_mark", bom + Rows(0, 25)},
        {"mark_at_a_later_line", Rows(0, 15) + bom + Rows(15, 5)},
        {"refused_block", Rows(0, 20) + "02-Jan-1980-00h00\t-666\t1\n" + Rows(51, 20)},
        {"long_line", Rows(0, 5) + std::string(300, ' ') + "\n" + Rows(5, 10) + "# " +
                          std::string(500, 'x') + "\n" + Rows(15, 5)},
        {"blank_lines_only", "\n\n\n   \n\t\n"},
    };
    for (const auto& c : cases) {
        const std::string path = WriteFile(c.name, c.text);
        Reading whole;
        // The reference is a plain row-by-row reading from the start, done once per case.
        ReadOnFrom(path, SeriesResumePoint{}, whole);
        for (const unsigned threads : {1u, 2u, 3u}) {
            // Sizes run from 2 bytes, smaller than any row, to 100000, which takes each file in
            // one block.
            for (const std::size_t blockBytes : {2u, 7u, 31u, 64u, 200u, 100000u}) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) +
                             " threads, blocks of " + std::to_string(blockBytes));
                std::vector<long> blockRows;
                Reading blocks = ReadByBlocks(path, threads, blockBytes, blockRows);
                // Rows the blocks took have no line; the rest must match line for line.
                Reading expected = whole;
                for (std::size_t i = 0; i < blocks.lines.size(); ++i) {
                    // The i < size guard matters when the block reading has more rows than the
                    // reference; the row counts then differ and the comparison fails anyway.
                    if (blocks.lines[i] == 0 && i < expected.lines.size()) expected.lines[i] = 0;
                }
                EXPECT_TRUE(blocks == expected)
                    << blocks.rows.size() << " rows, error \"" << blocks.error << "\"; expected "
                    << expected.rows.size() << " rows, error \"" << expected.error << "\"";
            }
        }
        std::filesystem::remove(path);
    }
}

TEST(SeriesBlocksTest, ManyBlocksAreTakenOnSeveralThreads) {
    const std::string path = WriteFile("many", Rows(0, 2000));
    std::vector<long> blockRows;
    // 2000 rows in 1000-byte blocks must give more than 50 accepted blocks, so the rows are spread
    // over many callbacks.
    Reading reading = ReadByBlocks(path, 2, 1000, blockRows);
    EXPECT_EQ(reading.rows.size(), 2000u);
    EXPECT_GT(blockRows.size(), 50u);
    std::filesystem::remove(path);
}

TEST(SeriesBlocksTest, BlocksTellWhetherTheirLinesWereRowsAndCommentsAndWhatCommentsHeld) {
    const struct {
        const char* name;
        std::string text;
        bool complete;
        bool onlyRowsAndComments;
        bool commentHeldText;
    } cases[] = {
        {"rows_and_comments", "# head\n" + Rows(0, 40) + "# note\n\n" + Rows(40, 40), true, true,
         false},
        {"text_in_a_late_comment", Rows(0, 60) + "#x * Run ID : R9\n" + Rows(60, 5), true, true,
         true},
        {"text_in_a_row_line", Rows(0, 60) + "* Run ID : R9\n" + Rows(60, 5), false, true, false},
        // The row reader takes a row over two lines; the blocks of small sizes stop there.
        {"row_over_two_lines", Rows(0, 60) + "05-Jan-1980-00h00\n99\t1\n" + Rows(100, 5), true,
         false, false},
    };
    for (const auto& c : cases) {
        const std::string path = WriteFile(c.name, c.text);
        for (const std::size_t blockBytes : {64u, 300u, 100000u}) {
            SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(blockBytes));
            SeriesBlockLines lines;
            // This overload also takes a marker text and fills lines with what the blocks saw in
            // their lines and comments.
            const SeriesResumePoint resume = ReadSeriesBlocks(
                path, 2, blockBytes, [](const SeriesBlockRows&) { return true; }, "* Run ID",
                lines);
            // Where the blocks stop, the row reader goes on: only a whole reading tells.
            if (!resume.complete) {
                // Stopping short is allowed, except for a case expected to complete when a single
                // 100000-byte block covers the whole file.
                EXPECT_FALSE(c.complete && blockBytes == 100000u);
                continue;
            }
            EXPECT_TRUE(c.complete);
            EXPECT_EQ(lines.onlyRowsAndComments, c.onlyRowsAndComments);
            EXPECT_EQ(lines.commentHeldText, c.commentHeldText);
        }
        std::filesystem::remove(path);
    }
}

TEST(SeriesBlocksTest, MissingFileLeavesEverythingToTheRowReader) {
    const SeriesResumePoint resume =
        ReadSeriesBlocks("/nonexistent/s.con", 2, 64, [](const SeriesBlockRows&) { return true; });
    // With no file to read, nothing is done by blocks: the resume point is incomplete at offset 0.
    EXPECT_FALSE(resume.complete);
    EXPECT_EQ(resume.offset, 0u);
}

}  // namespace
}  // namespace kivo
