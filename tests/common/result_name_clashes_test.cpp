/*
 * Checks FindResultNameClashes and ResultNameClashLine together. ClashLines runs the finder over a
 * list of input entries and joins each clash's report line with a newline. It judges two paths to
 * be the same file only when their strings are equal. One table-driven test compares that text
 * with the expected report for each case. The cases show three things: the segment enters the
 * result base only for the TOXSWA sources, a path listed twice is no clash, and each later entry
 * is paired with the first entry of its base.
 */
#include "common/result_name_clashes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/code_tables.h"

namespace kivo {
namespace {

/// The report lines of the clashes among `entries`; paths are the same file when equal.
std::string ClashLines(const std::vector<TInputFileAndSegment>& entries, int dataSource) {
    std::string lines;
    // Equal strings stand for one file, so an entry repeated with the same path is not reported as
    // clashing with itself.
    const auto sameFile = [](const std::string& a, const std::string& b) { return a == b; };
    for (const ResultNameClash& clash : FindResultNameClashes(entries, dataSource, sameFile)) {
        lines += ResultNameClashLine(clash) + "\n";
    }
    return lines;
}

TEST(ResultNameClashes, EachClashingEntryIsPairedWithTheFirstOfItsBase) {
    struct Case {
        const char* name;
        std::vector<TInputFileAndSegment> entries;
        int dataSource;
        const char* lines;
    };
    // Expected text has one line per clashing entry, or is empty. "other segments" gives none
    // because its bases 3_seg10 and 3_seg20 differ. Letter case counts because "s" and "S" compare
    // unequal.
    const Case cases[] = {
        {"numbered runs of two projects",
         {{"P1/TOXSWA/3.out", 20}, {"P2/TOXSWA/3.out", 20}},
         toxswa_out_data_553,
         "- Input files 1 and 2 would write the same result files \"3_seg20_*\"\n"},
        {"other segments", {{"P1/3.out", 10}, {"P2/3.out", 20}}, toxswa_out_data, ""},
        {"a file listed twice, then another of its name",
         {{"P1/3.out", 1}, {"P1/3.out", 1}, {"P2/3.out", 1}, {"P3/3.out", 1}},
         toxswa_out_data_553,
         "- Input files 1 and 3 would write the same result files \"3_seg1_*\"\n"
         "- Input files 1 and 4 would write the same result files \"3_seg1_*\"\n"},
        {"other extension, same base",
         {{"a/r.cwa", 5}, {"b/r.out", 5}},
         toxswa_data,
         "- Input files 1 and 2 would write the same result files \"r_seg5_*\"\n"},
        {"series: the segment does not count",
         {{"a/s.con", 1}, {"b/s.con", 2}},
         conc_data,
         "- Input files 1 and 2 would write the same result files \"s_*\"\n"},
        {"series: letter case counts", {{"a/s.con", 1}, {"b/S.con", 1}}, conc_data, ""},
    };
    for (const Case& c : cases) {
        // Labels any failure below with the case name, since all cases share one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClashLines(c.entries, c.dataSource), c.lines);
    }
}

}  // namespace
}  // namespace kivo
