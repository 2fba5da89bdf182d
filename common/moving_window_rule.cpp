/*
 * Holds the single-window helpers: a steps-per-day counter fed sample t values in order, the
 * window length and the ring-ordered window sum.
 */
#include "common/moving_window_rule.h"

#include <algorithm>

namespace kivo {

bool StepsPerDayCounter::Take(double t) {
    if (complete_) return false;
    if (!haveFirst_) {
        firstT_ = t;
        haveFirst_ = true;
        return true;
    }
    // Daily data at t 0, 1, 2 count 1: t 1 lies exactly one day after the first and still counts.
    if (t - firstT_ > 1.0) {
        complete_ = true;
        return false;
    }
    ++count_;
    return true;
}

long long WindowLengthSamples(int days, int stepsPerDay) {
    return std::max(static_cast<long long>(days) * stepsPerDay, 0LL);
}

double RingWindowSum(std::span<const double> values, long long last, long long length) {
    const long long first = last - length + 1;
    double sum = 0.0;
    for (long long slot = 0; slot < length; ++slot) {
        // The double modulo keeps negative remainders in range. With last 4 and length 3, slots 0,
        // 1 and 2 take samples 3, 4 and 2, and this addition order fixes the bits of the sum.
        const long long sample = first + ((slot - first) % length + length) % length;
        sum += values[static_cast<std::size_t>(sample)];
    }
    return sum;
}

}  // namespace kivo
