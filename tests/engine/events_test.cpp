/*
 * Tests event detection per threshold level and the events table written from its results. Detect
 * replays a series the way the analysis loop does: for each row, UpdateEvent runs for every
 * threshold with the current sample and the two before it, then the sample is pushed into the
 * history. A final kEndOfData call closes any event still running. Times are in days, with hourly
 * steps of kHour, and a concentration must rise above a threshold, not just reach it, to start an
 * event.
 */
#include "engine/events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/text_file_writer.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

constexpr double kHour = 1.0 / 24.0;

// Runs samples through the event step the way the analysis loop does, end-of-data pass
// included.
std::vector<TThresholdLevelAnalysis> Detect(const std::vector<double>& t,
                                            const std::vector<double>& concentrations,
                                            const std::vector<double>& thresholds) {
    std::vector<TThresholdLevelAnalysis> analyses(thresholds.size());
    TSampleHistory history;
    TTimeConcentration current;
    // Every level has its own analysis but all levels share one history. The history is pushed
    // only after every level has seen the row, so previous and beforePrevious really are the rows
    // before current.
    auto feed = [&](int rowResult) {
        for (std::size_t level = 0; level < thresholds.size(); ++level) {
            UpdateEvent(analyses[level], current, history.previous, history.beforePrevious,
                        thresholds[level], rowResult);
        }
        history.Push(current);
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        // The third field moves in step with t; the events table test shows the start dates this
        // offset produces.
        current = TTimeConcentration{t[i], concentrations[i], 29221.0 + t[i]};
        feed(kRowRead);
    }
    // current still holds the last sample, which the last feed already pushed into history.
    feed(kEndOfData);
    return analyses;
}

std::vector<double> Hourly(std::size_t count) {
    std::vector<double> t;
    for (std::size_t i = 0; i < count; ++i) t.push_back(static_cast<double>(i) * kHour);
    return t;
}

struct SingleEventCase {
    const char* name;
    std::vector<double> t;
    std::vector<double> concentrations;
    double startT;
    double duration;
    double max;
    int extrema;
    double auc;
    double twacEvent;
    double aucBackground;
    double twacBackground;
};

TEST(EventDetection, SingleEventCases) {
    // All cases use threshold 1.0. In "rise and fall" the event runs from 1 h to 4 h, the first
    // sample below the threshold, so duration is 3 h. AUC is 7 = 2 + 3 + 2 over hourly samples,
    // and TWAC-event 7/3 divides it by those 3 hours. A plateau counts no extremum, and a sample
    // at the threshold keeps an event going. An event still running at the end adds its whole last
    // step for daily data (2 days from t 1 to 2) but not for hourly data (1 h).
    const std::vector<SingleEventCase> cases = {
        {"rise and fall",
         Hourly(5),
         {0, 2, 3, 2, 0},
         kHour,
         3 * kHour,
         3,
         1,
         7,
         7.0 / 3,
         4 * kHour,
         4 * kHour / 3},
        {"single sample", Hourly(3), {0, 5, 0}, kHour, kHour, 5, 1, 5, 5, 0, 0},
        {"sample at threshold keeps it going, trough",
         Hourly(5),
         {0, 2, 1, 2, 0},
         kHour,
         3 * kHour,
         2,
         2,
         5,
         5.0 / 3,
         2.5 * kHour,
         2.5 * kHour / 3},
        {"flat top", Hourly(4), {0, 3, 3, 0}, kHour, 2 * kHour, 3, 0, 6, 3, 3 * kHour, 1.5 * kHour},
        {"running at the end, hourly",
         Hourly(3),
         {0, 2, 3},
         kHour,
         kHour,
         3,
         0,
         5,
         2.5,
         2 * kHour,
         kHour},
        {"running at the end, daily", {0, 1, 2}, {0, 2, 3}, 1, 2, 3, 0, 5, 2.5, 2, 1},
        {"starts on the last row, hourly", Hourly(3), {0, 0, 2}, 2 * kHour, 0, 2, 0, 2, 2, 0, 0},
        {"starts on the first row, no sample before it",
         Hourly(3),
         {3, 2, 0},
         0,
         2 * kHour,
         3,
         0,
         5,
         2.5,
         3 * kHour,
         1.5 * kHour},
        {"single-row series", {7}, {5}, 7, 0, 5, 0, 5, 5, 0, 0},
    };
    for (const SingleEventCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto analyses = Detect(c.t, c.concentrations, {1.0});
        const TThresholdLevelAnalysis& a = analyses[0];
        ASSERT_EQ(a.eventCount, 1);
        // The end-of-data pass must leave no event open.
        EXPECT_FALSE(a.inEvent);
        ASSERT_EQ(a.durations.size(), 1u);
        EXPECT_DOUBLE_EQ(a.eventStarts[0].t, c.startT);
        EXPECT_DOUBLE_EQ(a.durations[0], c.duration);
        // A first event has no interval; -1.0 is the marker for that.
        EXPECT_EQ(a.intervals[0], -1.0);
        EXPECT_EQ(a.maxConcentrations[0], c.max);
        EXPECT_EQ(a.extremaCounts[0], c.extrema);
        EXPECT_DOUBLE_EQ(a.aucs[0], c.auc);
        EXPECT_DOUBLE_EQ(a.twacEvents[0], c.twacEvent);
        EXPECT_NEAR(a.aucBackgrounds[0], c.aucBackground, 1e-12);
        EXPECT_NEAR(a.twacBackgrounds[0], c.twacBackground, 1e-12);
    }
}

TEST(EventDetection, ConcentrationAtThresholdStartsNothing) {
    // Samples equal to the threshold never exceed it, so no event starts.
    const auto analyses = Detect(Hourly(4), {0, 1, 1, 0}, {1.0});
    EXPECT_EQ(analyses[0].eventCount, 0);
    EXPECT_TRUE(analyses[0].durations.empty());
}

TEST(EventDetection, SecondEventMeasuresIntervalFromEndOfFirst) {
    // At 1.0 the events run from 1 h to 2 h and from 4 h to 6 h, so the interval is 4 h - 2 h.
    // Only the 3s exceed 2.5, and nothing exceeds 10.0.
    const auto analyses = Detect(Hourly(7), {0, 2, 0, 0, 3, 3, 0}, {1.0, 2.5, 10.0});
    const TThresholdLevelAnalysis& low = analyses[0];
    ASSERT_EQ(low.eventCount, 2);
    EXPECT_EQ(low.intervals[0], -1.0);
    // The first event ends at the first sample below the threshold (t = 2 h).
    EXPECT_DOUBLE_EQ(low.intervals[1], 2 * kHour);
    EXPECT_DOUBLE_EQ(low.durations[1], 2 * kHour);
    EXPECT_EQ(analyses[1].eventCount, 1);
    EXPECT_EQ(analyses[1].intervals[0], -1.0);
    EXPECT_EQ(analyses[2].eventCount, 0);
}

TEST(EventDetection, EventRunningAtDailyEndEndsBeforeLastStep) {
    // The whole day of the last step is added to the duration and taken off the end time,
    // so the next interval would count from t = 2.
    auto analyses = Detect({0, 1, 2, 3}, {0, 2, 3, 4}, {1.0});
    EXPECT_DOUBLE_EQ(analyses[0].durations[0], 3.0);
    // Duration 3 = (3 - 1) + one day for the last step, and lastEventEndT 2 = 3 - 1.
    EXPECT_DOUBLE_EQ(analyses[0].lastEventEndT, 2.0);
}

TEST(BackgroundArea, StepCurveThroughSupportPoints) {
    struct Case {
        std::vector<TTimeConcentration> points;
        double area;
    };
    // An empty list gives 0, a single point gives its own concentration, and two points at the
    // same time give 0.
    const std::vector<Case> cases = {
        {{}, 0.0},
        {{{4, 2.5, 0}}, 2.5},
        {{{0, 1, 0}, {1, 3, 0}, {2, 5, 0}}, 5.0},
        {{{0, 2, 0}, {0, 2, 0}}, 0.0},
        {{{1, 4, 0}, {3, 8, 0}}, 8.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(BackgroundArea(c.points), c.area);
}

std::string EventsTableText(const AnalysisSettings& settings,
                            const std::vector<TThresholdLevelAnalysis>& analyses) {
    test::TempDir dir;
    TextFileWriter out;
    EXPECT_TRUE(out.Open(dir.File("events.txt")));
    const bool allFit = WriteEventsTable(out, settings, analyses);
    EXPECT_TRUE(out.Close());
    const std::string text = test::ReadFile(dir.File("events.txt"));
    // The writer tells whether the table holds only numbers of the number range.
    EXPECT_EQ(allFit, !test::HasNonFiniteCell(text));
    return text;
}

TEST(EventsTable, TitleAndRowsPerThresholdInOrder) {
    AnalysisSettings settings;
    settings.unitName = "mg/L";
    settings.thresholdLevels = {1.0, 2.5, 10.0};
    // At 1.0 the events run from 1 h to 4 h and from 5 h to 6 h, so the second interval is 1 h
    // (0.042 days). At 2.5 they run from 2 h to 3 h and at 5 h, an interval of 2 h (0.083). 10.0
    // adds no rows. Only the first threshold carries "(zero level)", and durations and intervals
    // are printed in days with three decimals.
    const auto analyses = Detect(Hourly(7), {0, 2, 3, 2, 0, 3, 0}, settings.thresholdLevels);
    EXPECT_EQ(EventsTableText(settings, analyses),
              "Threshold conc. [mg/L]\tEvent no.\tStart date & time\tt [days]\tMax.conc. [mg/L]"
              "\tDuration [days]\tInterval [days]\tNo. extrema\tAUC [h*mg/L]\tTWAC-event [mg/L]"
              "\tTWAC-background [mg/L]\r\n"
              "1.000e+00 (zero level)\t1\t1980-01-01 01:00:00\t0.042\t3.000e+00\t0.125\t-\t1"
              "\t7.000e+00\t2.333e+00\t5.556e-02\r\n"
              "1.000e+00 (zero level)\t2\t1980-01-01 05:00:00\t0.208\t3.000e+00\t0.042\t0.042"
              "\t1\t3.000e+00\t3.000e+00\t0.000e+00\r\n"
              "2.500e+00\t1\t1980-01-01 02:00:00\t0.083\t3.000e+00\t0.042\t-\t1\t3.000e+00"
              "\t3.000e+00\t0.000e+00\r\n"
              "2.500e+00\t2\t1980-01-01 05:00:00\t0.208\t3.000e+00\t0.042\t0.083\t1\t3.000e+00"
              "\t3.000e+00\t0.000e+00\r\n");
}

TEST(EventsTable, OtherUnitAndNoEventsGiveTitleLineAlone) {
    AnalysisSettings settings;
    settings.unitName = "ng/L";
    settings.unitFactor = 1000000.0f;
    settings.thresholdLevels = {5.0};
    // A unit factor other than 1 turns every concentration header into the Unit and Factor form. A
    // peak of 1 never exceeds 5.0, so the title line stands alone.
    const auto analyses = Detect(Hourly(3), {0, 1, 0}, settings.thresholdLevels);
    EXPECT_EQ(EventsTableText(settings, analyses),
              "Threshold conc. [Unit: ng/L; Factor: 1e+06]\tEvent no.\tStart date & time"
              "\tt [days]\tMax.conc. [Unit: ng/L; Factor: 1e+06]\tDuration [days]"
              "\tInterval [days]\tNo. extrema\tAUC [Unit: h*ng/L; Factor: 1e+06]"
              "\tTWAC-event [Unit: ng/L; Factor: 1e+06]"
              "\tTWAC-background [Unit: ng/L; Factor: 1e+06]\r\n");
}

}  // namespace
}  // namespace kivo
