/*
 * Checks the per-threshold summary table. Each test builds analysis results by hand, writes them
 * with WriteEventSummary into a temporary file and compares the CR LF lines it reads back. The
 * table has a title line and then, for each threshold that has events, eight rows: Max, Min, 10th,
 * 25th, 50th, 75th, 90th and the user percentile. Each column comes from its own sorted list of
 * per-event values.
 */
#include "engine/event_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace kivo {
namespace {

struct EventValues {
    double interval;
    double duration;
    double max;
    int extrema;
    double auc;
    double twacEvent;
    double aucBackground;
    double twacBackground;
};

// A default start is pushed for each event so that eventStarts stays as long as the other
// per-event lists.
TThresholdLevelAnalysis AnalysisOf(const std::vector<EventValues>& events) {
    TThresholdLevelAnalysis a;
    for (const EventValues& e : events) {
        ++a.eventCount;
        a.eventStarts.push_back({});
        a.intervals.push_back(e.interval);
        a.durations.push_back(e.duration);
        a.maxConcentrations.push_back(e.max);
        a.extremaCounts.push_back(e.extrema);
        a.aucs.push_back(e.auc);
        a.twacEvents.push_back(e.twacEvent);
        a.aucBackgrounds.push_back(e.aucBackground);
        a.twacBackgrounds.push_back(e.twacBackground);
    }
    return a;
}

// Takes the analyses by value because WriteEventSummary sorts their lists in place, as
// LeavesResultListsSorted shows.
std::vector<std::string> SummaryLines(const AnalysisSettings& settings,
                                      std::vector<TThresholdLevelAnalysis> analyses) {
    test::TempDir dir;
    TextFileWriter out;
    EXPECT_TRUE(out.Open(dir.File("summary.txt")));
    const bool allFit = WriteEventSummary(out, settings, analyses);
    EXPECT_TRUE(out.Close());
    const std::string text = test::ReadFile(dir.File("summary.txt"));
    // The writer tells whether the table holds only numbers of the number range.
    EXPECT_EQ(allFit, !test::HasNonFiniteCell(text));
    std::vector<std::string> lines;
    std::size_t begin = 0;
    // After the loop, begin points just past the last CR LF, so it equals the text size only when
    // nothing follows the last line end.
    for (std::size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
        lines.push_back(text.substr(begin, end - begin));
    }
    EXPECT_EQ(begin, text.size()) << "every line ends with CR LF";
    return lines;
}

// The cells of a row after the threshold, event count and label.
std::string Statistics(const std::string& line) {
    std::size_t position = 0;
    // Skips three tabs, so the result starts at the first statistic column.
    for (int tab = 0; tab < 3; ++tab) position = line.find('\t', position) + 1;
    return line.substr(position);
}

AnalysisSettings NamedUnitSettings(std::vector<double> thresholds, int userPercentile = 95) {
    AnalysisSettings settings;
    settings.unitName = "mg/L";
    settings.thresholdLevels = std::move(thresholds);
    settings.userPercentile = userPercentile;
    return settings;
}

const EventValues kFirst{-1.0, 0.125, 5.0, 1, 7.0, 7.0 / 3, 1.0 / 6, 1.0 / 18};
const EventValues kSecond{0.5, 0.375, 3.0, 2, 12.0, 3.0, 0.5, 0.125};

TEST(EventSummary, TwoEventsEachColumnOverItsOwnSortedList) {
    const auto lines = SummaryLines(NamedUnitSettings({0.1}), {AnalysisOf({kFirst, kSecond})});
    // The Min row mixes events: max conc 3 comes from kSecond but duration 0.125 from kFirst,
    // because each column is sorted on its own.
    const std::string minCells =
        "3.000e+00\t0.125\t0.500\t1.000\t7.000e+00\t2.333e+00\t1.667e-01\t5.556e-02";
    const std::string maxCells =
        "5.000e+00\t0.375\t0.500\t2.000\t1.200e+01\t3.000e+00\t5.000e-01\t1.250e-01";
    // With two values, the 10th and 25th rows equal the smaller one, the 75th, 90th and 95th the
    // larger one, and the 50th their mean. For example, 4.000e+00 is (3 + 5) / 2 and 9.028e-02 is
    // (1/18 + 1/8) / 2 = 13/144.
    const std::vector<std::string> expected = {
        "Threshold conc. [mg/L]\tNo. events\tPercentile\tMax. conc. [mg/L]\tDuration [days]"
        "\tInterval [days]\tNo. extrema\tAUC [h*mg/L]\tTWAC [mg/L]\tAUC-background [h*mg/L]"
        "\tTWAC-background [mg/L]",
        "1.000e-01 (zero level)\t2\tMax\t" + maxCells,
        "1.000e-01 (zero level)\t2\tMin\t" + minCells,
        "1.000e-01 (zero level)\t2\t10th\t" + minCells,
        "1.000e-01 (zero level)\t2\t25th\t" + minCells,
        "1.000e-01 (zero level)\t2\t50th\t"
        "4.000e+00\t0.250\t0.500\t1.500\t9.500e+00\t2.667e+00\t3.333e-01\t9.028e-02",
        "1.000e-01 (zero level)\t2\t75th\t" + maxCells,
        "1.000e-01 (zero level)\t2\t90th\t" + maxCells,
        "1.000e-01 (zero level)\t2\t95th (user defined)\t" + maxCells,
    };
    EXPECT_EQ(lines, expected);
}

TEST(EventSummary, OneEventHasNoInterval) {
    const auto lines = SummaryLines(NamedUnitSettings({0.1}), {AnalysisOf({kFirst})});
    // A title line and eight rows; with a single event every rank gives that event's own values.
    ASSERT_EQ(lines.size(), 9u);
    for (std::size_t row = 1; row < lines.size(); ++row) {
        EXPECT_EQ(Statistics(lines[row]),
                  "5.000e+00\t0.125\t-\t1.000\t7.000e+00\t2.333e+00\t1.667e-01\t5.556e-02");
    }
}

TEST(EventSummary, UserLevelRowMatchesItsEquivalent) {
    struct Case {
        int userLevel;
        std::size_t equivalentRow;  // 1 Max, 2 Min, 5 the 50th
        const char* label;
    };
    // Three events: level 0 matches the Min row, 100 the Max row and 50 the middle value of the
    // 50th row.
    for (const Case& c : {Case{0, 2, "0th (user defined)"}, Case{100, 1, "100th (user defined)"},
                          Case{50, 5, "50th (user defined)"}}) {
        SCOPED_TRACE(c.userLevel);
        const auto lines = SummaryLines(NamedUnitSettings({0.1}, c.userLevel),
                                        {AnalysisOf({kFirst, kSecond, kFirst})});
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_NE(lines[8].find(std::string("\t") + c.label + "\t"), std::string::npos);
        EXPECT_EQ(Statistics(lines[8]), Statistics(lines[c.equivalentRow]));
    }
}

TEST(EventSummary, ThresholdsWithoutEventsAreLeftOut) {
    const auto lines =
        SummaryLines(NamedUnitSettings({0.1, 0.2, 0.3, 0.4}),
                     {AnalysisOf({}), AnalysisOf({kFirst}), AnalysisOf({}), AnalysisOf({kSecond})});
    // 17 lines: the title, then eight rows for each of the two thresholds that have events.
    ASSERT_EQ(lines.size(), 17u);
    // Threshold 0.1 has no events and is left out. The 0.2 row has no "(zero level)" suffix, so
    // that suffix follows the first configured level, not the first printed row.
    EXPECT_EQ(lines[1].substr(0, 16), "2.000e-01\t1\tMax\t");
    EXPECT_EQ(lines[9].substr(0, 16), "4.000e-01\t1\tMax\t");
    EXPECT_EQ(SummaryLines(NamedUnitSettings({0.1}), {AnalysisOf({})}).size(), 1u);
}

TEST(EventSummary, LeavesResultListsSorted) {
    std::vector<TThresholdLevelAnalysis> analyses = {AnalysisOf({kSecond, kFirst})};
    test::TempDir dir;
    TextFileWriter out;
    ASSERT_TRUE(out.Open(dir.File("summary.txt")));
    EXPECT_TRUE(WriteEventSummary(out, NamedUnitSettings({0.1}), analyses));
    out.Close();
    // The lists come back sorted in ascending order, and kFirst's -1.0 interval is gone from
    // intervals.
    EXPECT_EQ(analyses[0].maxConcentrations, (std::vector<double>{3.0, 5.0}));
    EXPECT_EQ(analyses[0].extremaCounts, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(analyses[0].intervals, (std::vector<double>{0.5}));
}

}  // namespace
}  // namespace kivo
