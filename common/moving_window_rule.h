#pragma once

// How the analysis forms a moving window: its length in samples from the steps per day, and
// its sum as a ring buffer holds it. The engine computes all windows of a series with faster
// code that gives the same bits; the viewer sums single windows with these functions.

#include <span>

namespace kivo {

/// Counts the steps per day of a series as the analysis does: the samples after the first
/// whose t lies at most one day after the first sample's t.
class StepsPerDayCounter {
  public:
    /// Takes the t of the next sample; false once the count is complete.
    bool Take(double t);
    /// The steps per day counted so far.
    int Count() const { return count_; }

  private:
    bool haveFirst_ = false;
    bool complete_ = false;
    double firstT_ = 0.0;
    int count_ = 0;
};

/// The length of a window in samples: its days times the steps per day, in 64 bits so that a
/// long window does not wrap around, and 0 when that is negative.
long long WindowLengthSamples(int days, int stepsPerDay);

/// The window sum at sample `last`: a ring of `length` slots in which sample s lies in slot
/// s mod length, holding samples last-length+1 .. last, summed in slot order from 0.0.
double RingWindowSum(std::span<const double> values, long long last, long long length);

}  // namespace kivo
