/*
 * Follows exposure events per threshold as a series is read row by row, then writes one line per
 * event. UpdateEvent takes each row with the two slots before it and opens, extends or closes the
 * event held in analysis.currentEvent. Each close appends one entry to every per-event list, so
 * the lists stay parallel by event number. Peaks are counted as extrema, and troughs become
 * support points for BackgroundArea.
 */
#include "engine/events.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/exposure_events.h"
#include "common/number_formats.h"
#include "common/result_tables.h"
#include "engine/conventions.h"

namespace kivo {
namespace {

// The previous sample counts as a peak only when both slots are present and it lies strictly above
// both neighbours: 1, 3, 2 counts, while the plateau 1, 3, 3, 2 does not.
bool IsPeak(double current, const TSampleSlot& previous, const TSampleSlot& beforePrevious) {
    return previous.present && beforePrevious.present &&
           beforePrevious.concentration < previous.concentration &&
           previous.concentration > current;
}

bool IsTrough(double current, const TSampleSlot& previous, const TSampleSlot& beforePrevious) {
    return previous.present && beforePrevious.present &&
           beforePrevious.concentration > previous.concentration &&
           previous.concentration < current;
}

TTimeConcentration SupportPoint(const TSampleSlot& slot) {
    return TTimeConcentration{slot.t, slot.concentration, 0.0};
}

// The whole days of the last time step when the data end inside an event.
double WholeDaysOfLastStep(const TSampleSlot& previous, const TSampleSlot& beforePrevious) {
    if (!previous.present || !beforePrevious.present) return 0.0;
    return EndOfDataDays(previous.t, beforePrevious.t);
}

}  // namespace

void UpdateEvent(TThresholdLevelAnalysis& analysis, const TTimeConcentration& current,
                 const TSampleSlot& previous, const TSampleSlot& beforePrevious, double threshold,
                 int rowResult) {
    // Outside an event only a read row can open one; any other row result leaves the state
    // unchanged.
    if (!analysis.inEvent) {
        if (rowResult == kRowRead && OpensEvent(current.concentration, threshold)) {
            StartEvent(analysis, current);
        }
        return;
    }
    // A read row either keeps the event open or ends it through AddEventSample, and any other row
    // result ends it. CloseEvent runs exactly on the call that ended the event.
    if (rowResult == kRowRead) {
        AddEventSample(analysis, current, previous, beforePrevious, threshold);
    } else {
        analysis.inEvent = false;
    }
    if (!analysis.inEvent) CloseEvent(analysis, current, previous, beforePrevious, rowResult);
}

void StartEvent(TThresholdLevelAnalysis& analysis, const TTimeConcentration& sample) {
    analysis.inEvent = true;
    analysis.eventStarts.push_back(sample);
    // A previous end at 10.0 and a start at 12.5 give an interval of 2.5. While lastEventEndT
    // holds -1.0, the interval is -1.0 too, which the tables treat as no interval.
    analysis.intervals.push_back(analysis.lastEventEndT != -1.0 ? sample.t - analysis.lastEventEndT
                                                                : -1.0);
    analysis.eventStartT = sample.t;
    ++analysis.eventCount;

    TExposureEvent& event = analysis.currentEvent;
    event.maxConcentration = sample.concentration;
    event.minConcentration = sample.concentration;
    // The start sample opens both the sum and the count, so sampleCount is at least 1 and the
    // averages in CloseEvent never divide by zero.
    event.concentrationSum = sample.concentration;
    event.sampleCount = 1;
    event.extremaCount = 0;
    event.supportPoints.clear();
    event.supportPoints.push_back(TTimeConcentration{sample.t, sample.concentration, 0.0});
}

void AddEventSample(TThresholdLevelAnalysis& analysis, const TTimeConcentration& current,
                    const TSampleSlot& previous, const TSampleSlot& beforePrevious,
                    double threshold) {
    TExposureEvent& event = analysis.currentEvent;
    const double c = current.concentration;
    // The peak test runs before the threshold test, so a peak whose next sample ends the event
    // still counts.
    if (IsPeak(c, previous, beforePrevious)) ++event.extremaCount;
    if (!KeepsEventOpen(c, threshold)) {
        analysis.inEvent = false;
        return;
    }
    if (c > event.maxConcentration) event.maxConcentration = c;
    if (c < event.minConcentration) event.minConcentration = c;
    event.concentrationSum += c;
    ++event.sampleCount;
    // The bottom of a dip, which is the previous sample, becomes a support point.
    if (IsTrough(c, previous, beforePrevious))
        event.supportPoints.push_back(SupportPoint(previous));
}

void CloseEvent(TThresholdLevelAnalysis& analysis, const TTimeConcentration& current,
                const TSampleSlot& previous, const TSampleSlot& beforePrevious, int rowResult) {
    TExposureEvent& event = analysis.currentEvent;
    // Only an event cut off by the end of data has the whole days of its last step taken off its
    // end.
    const double lastStepDays =
        rowResult == kEndOfData ? WholeDaysOfLastStep(previous, beforePrevious) : 0.0;
    analysis.lastEventEndT = current.t - lastStepDays;
    analysis.durations.push_back(EventDuration(analysis.eventStartT, current.t, lastStepDays));
    analysis.maxConcentrations.push_back(event.maxConcentration);
    event.supportPoints.push_back(SupportPoint(previous));
    analysis.extremaCounts.push_back(event.extremaCount);

    const double backgroundArea = BackgroundArea(event.supportPoints);
    analysis.aucBackgrounds.push_back(backgroundArea);
    // Each TWAC value is divided by the event's sample count, while the AUC entry is the plain
    // concentration sum.
    analysis.twacBackgrounds.push_back(backgroundArea / event.sampleCount);
    analysis.aucs.push_back(event.concentrationSum);
    analysis.twacEvents.push_back(event.concentrationSum / event.sampleCount);
}

// Each concentration holds from the previous midpoint up to the next midpoint, and the final half
// step keeps the concentration before the last point. For example, the points (0, 4) and (2, 6)
// give 4 * 1 + 4 * 1 = 8. A single point returns its concentration.
double BackgroundArea(const std::vector<TTimeConcentration>& points) {
    const std::size_t n = points.size();
    if (n == 0) return 0.0;
    if (n == 1) return points[0].concentration;
    double area = 0.0;
    double spanStart = points[0].t;
    for (std::size_t i = 1; i < n; ++i) {
        const double midpoint = points[i].t - (points[i].t - points[i - 1].t) * 0.5;
        area += points[i - 1].concentration * (midpoint - spanStart);
        spanStart = midpoint;
        if (i == n - 1) area += points[i - 1].concentration * (points[i].t - midpoint);
    }
    return area;
}

bool WriteEventsTable(TextFileWriter& out, const AnalysisSettings& settings,
                      const std::vector<TThresholdLevelAnalysis>& analyses) {
    RangeCheck fit;
    out.WriteLine(TitleLine(kEventsTitles, TitleUnits(settings)));
    const std::size_t count = std::min(analyses.size(), settings.thresholdLevels.size());
    std::array<std::string, EventsColumn::Count> cells;
    for (std::size_t level = 0; level < count; ++level) {
        const TThresholdLevelAnalysis& analysis = analyses[level];
        // Each event line repeats its threshold's cell. A threshold without events writes no line,
        // but its value is still range-checked.
        cells[EventsColumn::Threshold] =
            ThresholdCell(fit(settings.thresholdLevels[level]), level == 0);
        for (int32_t k = 0; k < analysis.eventCount; ++k) {
            const TTimeConcentration& start = analysis.eventStarts[k];
            cells[EventsColumn::EventNumber] = IntegerText(k + 1);
            cells[EventsColumn::Start] = DateTimeText(fit(start.dateTime));
            cells[EventsColumn::T] = Fixed3(fit(start.t));
            cells[EventsColumn::MaxConcentration] = Scientific3(fit(analysis.maxConcentrations[k]));
            cells[EventsColumn::Duration] = Fixed3(fit(analysis.durations[k]));
            // The first event's -1.0 interval is shown as the no-value mark.
            cells[EventsColumn::Interval] = IntervalText(fit(analysis.intervals[k]));
            cells[EventsColumn::Extrema] = IntegerText(analysis.extremaCounts[k]);
            cells[EventsColumn::Auc] = Scientific3(fit(analysis.aucs[k]));
            cells[EventsColumn::TwacEvent] = Scientific3(fit(analysis.twacEvents[k]));
            cells[EventsColumn::TwacBackground] = Scientific3(fit(analysis.twacBackgrounds[k]));
            out.WriteLine(JoinCells(cells));
        }
    }
    return fit.AllFit();
}

}  // namespace kivo
