#pragma once

// The rule of an exposure event, which the analysis applies to write its events and the graph
// to shade them: an event opens at a sample above the threshold, goes on while the samples are
// not below it and ends at the first sample below it (or with the data).

#include <cmath>
#include <vector>

namespace kivo {

/// Whether a sample opens an exposure event: its concentration lies above the threshold.
inline bool OpensEvent(double concentration, double threshold) {
    return concentration > threshold;
}

/// Whether a sample keeps a running event open: its concentration is not below the threshold
/// (a concentration that is no number ends the event).
inline bool KeepsEventOpen(double concentration, double threshold) {
    return concentration >= threshold;
}

/// The whole days of the last time step, which an event that runs to the end of the data
/// lasts beyond its last sample: hourly data add nothing, daily data one day.
inline double EndOfDataDays(double lastT, double beforeLastT) {
    return std::trunc(lastT - beforeLastT);
}

/// The duration of an event from its first sample at `startT` to `endT`, the t of the first
/// sample below the threshold or of the last sample, plus `extraDays` at the end of the data.
inline double EventDuration(double startT, double endT, double extraDays) {
    return endT - startT + extraDays;
}

/// The stretch of time an exposure event covers.
struct ExposureSpan {
    double start = 0.0;     ///< t of the event's first sample
    double end = 0.0;       ///< t of the first sample below the threshold; at the end of the
                            ///< data the last sample's t and the whole days of the last step
    double duration = 0.0;  ///< as the events table gives it
};

/// Follows one threshold through the samples of a series and records its events as spans.
class ExposureSpanTracker {
  public:
    explicit ExposureSpanTracker(double threshold) : threshold_(threshold) {}

    /// Takes the next sample; an event that it ends is appended to `spans`.
    void Take(double t, double concentration, std::vector<ExposureSpan>& spans);
    /// Ends the data: an event still running is appended to `spans`.
    void Finish(std::vector<ExposureSpan>& spans);

  private:
    void Close(double endT, double extraDays, std::vector<ExposureSpan>& spans);

    double threshold_;
    bool inEvent_ = false;
    double startT_ = 0.0;
    int samplesTaken_ = 0;
    double lastT_ = 0.0;
    double beforeLastT_ = 0.0;
};

}  // namespace kivo
