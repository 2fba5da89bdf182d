/*
 * Applies the exposure-event rule one sample at a time. Take opens and closes events as samples
 * cross the threshold, and Finish, called after the last sample, closes an event that is still
 * running.
 */
#include "common/exposure_events.h"

namespace kivo {

void ExposureSpanTracker::Take(double t, double concentration, std::vector<ExposureSpan>& spans) {
    if (!inEvent_) {
        if (OpensEvent(concentration, threshold_)) {
            inEvent_ = true;
            startT_ = t;
        }
    } else if (!KeepsEventOpen(concentration, threshold_)) {
        Close(t, 0.0, spans);
    }
    beforeLastT_ = lastT_;
    lastT_ = t;
    ++samplesTaken_;
}

void ExposureSpanTracker::Finish(std::vector<ExposureSpan>& spans) {
    if (!inEvent_) return;
    // A single sample gives no step, so nothing is added. Daily data ending at t 9 and then t 10
    // add trunc(1) = 1 day.
    Close(lastT_, samplesTaken_ >= 2 ? EndOfDataDays(lastT_, beforeLastT_) : 0.0, spans);
}

void ExposureSpanTracker::Close(double endT, double extraDays, std::vector<ExposureSpan>& spans) {
    const double duration = EventDuration(startT_, endT, extraDays);
    spans.push_back({startT_, endT + extraDays, duration});
    inEvent_ = false;
}

}  // namespace kivo
