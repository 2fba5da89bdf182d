/*
 * Checks that ExposureSpanTracker finds the same spans as the engine's event step, and that on
 * stored reference series it reproduces the rows of the events tables the engine wrote. Spans and
 * EngineEvents run the tracker and UpdateEvent over the same time and concentration vectors. The
 * table-driven test compares both with hand-worked spans case by case. The golden test groups each
 * table's rows by threshold and compares start and duration as three-decimal text.
 */
#include "common/exposure_events.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "common/concentration_series.h"
#include "common/number_formats.h"
#include "common/result_reader.h"
#include "engine/events.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

// One hour in days, since sample times here are in days; the hourly case spaces samples 1/24
// apart.
constexpr double kHour = 1.0 / 24.0;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Feeds each pair to Take in order, which appends each span it closes, then Finish closes a span
// still open after the last sample. c is read with t's index, so both vectors must be equally
// long.
std::vector<ExposureSpan> Spans(const std::vector<double>& t, const std::vector<double>& c,
                                double threshold) {
    ExposureSpanTracker tracker(threshold);
    std::vector<ExposureSpan> spans;
    for (std::size_t i = 0; i < t.size(); ++i) tracker.Take(t[i], c[i], spans);
    // Without Finish, an event lasting to the last sample would be lost, as in the daily and
    // hourly end-of-data cases.
    tracker.Finish(spans);
    return spans;
}

/// The events the analysis' event step finds in the samples, end of the data included.
TThresholdLevelAnalysis EngineEvents(const std::vector<double>& t, const std::vector<double>& c,
                                     double threshold) {
    TThresholdLevelAnalysis analysis;
    TSampleHistory history;
    TTimeConcentration current;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // The two earlier samples are read from history before the current one is pushed, so
        // UpdateEvent must come before Push.
        current = TTimeConcentration{t[i], c[i], 0.0};
        UpdateEvent(analysis, current, history.previous, history.beforePrevious, threshold,
                    kRowRead);
        history.Push(current);
    }
    // The final call repeats the last sample with kEndOfData so an event still open can be closed;
    // with no samples, current keeps its default value and that case expects no events.
    UpdateEvent(analysis, current, history.previous, history.beforePrevious, threshold, kEndOfData);
    return analysis;
}

// Expected spans are written as start, end and duration, e.g. {1, 4, 3}.
struct SpanCase {
    const char* name;
    std::vector<double> t;
    std::vector<double> c;
    double threshold;
    std::vector<ExposureSpan> spans;
};

// Every case is also run through the analysis' event step: each span is one of its events.
TEST(ExposureEvents, SpansAreTheEventsOfTheAnalysis) {
    // Worked example for the first case, with threshold 1 and concentrations 0,2,1,1,0: the event
    // opens at t 1 (2 > 1), stays open at the samples equal to 1, and ends at t 4, so start 1, end
    // 4, duration 3. In the daily case the event is still open at t 3, and the end adds a day: end
    // 4, duration 2.
    const std::vector<SpanCase> cases = {
        {"a sample at the threshold keeps the event open",
         {0, 1, 2, 3, 4},
         {0, 2, 1, 1, 0},
         1,
         {{1, 4, 3}}},
        {"a sample at the threshold opens none", {0, 1, 2}, {0, 1, 0}, 1, {}},
        {"two events", {0, 1, 2, 3, 4, 5}, {2, 0, 0, 3, 3, 0}, 1, {{0, 1, 1}, {3, 5, 2}}},
        {"a value that is no number ends the event",
         {0, 1, 2, 3},
         {2, kNaN, 2, 0},
         1,
         {{0, 1, 1}, {2, 3, 1}}},
        {"daily data ending in an event add a day", {0, 1, 2, 3}, {0, 0, 5, 5}, 1, {{2, 4, 2}}},
        {"hourly data ending in an event add nothing",
         {0, kHour, 2 * kHour},
         {0, 5, 5},
         1,
         {{kHour, 2 * kHour, kHour}}},
        {"a single sample above", {7}, {5}, 1, {{7, 7, 0}}},
        {"no samples", {}, {}, 1, {}},
    };
    for (const SpanCase& c : cases) {
        const std::vector<ExposureSpan> spans = Spans(c.t, c.c, c.threshold);
        // ASSERT rather than EXPECT, so a count mismatch stops the case before spans is indexed
        // past its end.
        ASSERT_EQ(spans.size(), c.spans.size()) << c.name;
        const TThresholdLevelAnalysis engine = EngineEvents(c.t, c.c, c.threshold);
        ASSERT_EQ(engine.eventCount, static_cast<int>(spans.size())) << c.name;
        for (std::size_t k = 0; k < spans.size(); ++k) {
            EXPECT_EQ(spans[k].start, c.spans[k].start) << c.name << " " << k;
            EXPECT_EQ(spans[k].end, c.spans[k].end) << c.name << " " << k;
            EXPECT_EQ(spans[k].duration, c.spans[k].duration) << c.name << " " << k;
            // The engine is compared on start and duration only; it keeps no end to check.
            EXPECT_EQ(spans[k].start, engine.eventStarts[k].t) << c.name << " " << k;
            EXPECT_EQ(spans[k].duration, engine.durations[k]) << c.name << " " << k;
        }
    }
}

// The series of the TOXSWA sources and the events tables the engine wrote from them: for every
// threshold of a table, the spans are its rows.
TEST(ExposureEvents, SpansOfTheGoldenSeriesAreTheirEventsRows) {
    // The row comparisons are counted, so the test also fails if the tables yield fewer rows than
    // expected.
    int compared = 0;
    for (const char* base :
         {"toxswa/golden/cwa/golden_d_pa_seg2", "toxswa/golden/out443/golden_443_seg1",
          "toxswa/golden/out553/golden_553_seg2"}) {
        const std::string path = test::TestDataPath(base);
        const std::vector<TTimeConcentration> rows = ReadConcentrationFile(path + ".con");
        std::vector<double> t, c;
        for (const TTimeConcentration& row : rows) {
            t.push_back(row.t);
            c.push_back(row.concentration);
        }
        const ReadResult<EventsTable> table = ReadEventsTable(path + "_events.txt");
        ASSERT_TRUE(table.ok()) << table.error->Text();
        std::vector<std::vector<const EventRecord*>> byThreshold;
        std::vector<double> thresholds;
        // A new group starts whenever a row's threshold differs from the row before, so each
        // threshold's rows must be contiguous; a threshold repeated later would form a second
        // group.
        for (const EventRecord& record : table.table.rows) {
            if (thresholds.empty() || thresholds.back() != record.threshold.value) {
                thresholds.push_back(record.threshold.value);
                byThreshold.emplace_back();
            }
            byThreshold.back().push_back(&record);
        }
        for (std::size_t level = 0; level < thresholds.size(); ++level) {
            const std::vector<ExposureSpan> spans = Spans(t, c, thresholds[level]);
            ASSERT_EQ(spans.size(), byThreshold[level].size()) << base << " " << level;
            for (std::size_t k = 0; k < spans.size(); ++k) {
                const EventRecord& row = *byThreshold[level][k];
                // Compared as Fixed3 text, so values that agree to three decimals pass.
                EXPECT_EQ(Fixed3(spans[k].start), Fixed3(row.t)) << base << " line " << row.line;
                EXPECT_EQ(Fixed3(spans[k].duration), Fixed3(row.duration))
                    << base << " line " << row.line;
                ++compared;
            }
        }
    }
    // At least 7 rows must have been compared over all three series.
    EXPECT_GE(compared, 7);
}

}  // namespace
}  // namespace kivo
