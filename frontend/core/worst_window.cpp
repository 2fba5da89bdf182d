/*
 * Finds, for one window length, the moving window of a concentration series with the highest sum,
 * matching the analysis's own result. ReadExactSeries loads the series with the engine's row
 * reader. FindWorstWindow turns days into samples through StepsPerDay and WindowLengthSamples,
 * then ranks every window by a long double running sum. It re-sums only the near-best windows with
 * RingWindowSum, so the reported AUC and TWAC are the table's.
 */
#include "frontend/core/worst_window.h"

#include <cstddef>
#include <string>
#include <vector>

#include "common/concentration_series.h"
#include "common/fatal_error.h"
#include "common/moving_window_rule.h"

namespace kivo::gui {
namespace {

// Windows within rounding of the best that are summed exactly; a long plateau of equal
// windows (a constant series) would otherwise cost a full sum per position.
constexpr int kMaxCandidates = 64;

}  // namespace

ExactSeries ReadExactSeries(const std::string& path, const std::string& displayName) {
    ExactSeries series;
    ConcentrationStream in(path, displayName);
    try {
        ForEachConcentrationRow(in, [&](const TTimeConcentration& row) {
            series.t.push_back(row.t);
            series.concentrations.push_back(row.concentration);
        });
        // The rows read before the stop are kept; readError only marks that the stream did not
        // reach its end.
        series.readError = !in.ReachedEnd();
    } catch (const FatalError&) {
        // A FatalError thrown partway also keeps the rows gathered so far.
        series.readError = true;
    }
    return series;
}

int StepsPerDay(const std::vector<double>& t) {
    StepsPerDayCounter steps;
    for (double sampleT : t) {
        // Counting ends at the first t that Take refuses; Count gives the total up to there.
        if (!steps.Take(sampleT)) break;
    }
    return steps.Count();
}

WorstWindow FindWorstWindow(const ExactSeries& series, int days) {
    WorstWindow worst;
    const std::vector<double>& values = series.concentrations;
    const auto size = static_cast<std::ptrdiff_t>(values.size());
    const std::ptrdiff_t length = WindowLengthSamples(days, StepsPerDay(series.t));
    // A window of no samples, or one longer than the series, leaves the result with found false.
    if (length <= 0 || length > size) return worst;
    // A running sum in long double finds the candidate; the winner and any window within
    // rounding of it are then summed exactly as the analysis does.
    long double running = 0.0L;
    for (std::ptrdiff_t i = 0; i < length; ++i) running += values[static_cast<std::size_t>(i)];
    std::vector<long double> sums;
    // There is one sum per window position, where sums[k] is the window ending at sample k +
    // length - 1. For example, 10 samples and a length of 3 give 8 sums.
    sums.reserve(static_cast<std::size_t>(size - length + 1));
    sums.push_back(running);
    long double best = running;
    for (std::ptrdiff_t last = length; last < size; ++last) {
        running += values[static_cast<std::size_t>(last)] -
                   values[static_cast<std::size_t>(last - length)];
        sums.push_back(running);
        if (running > best) best = running;
    }
    // The tolerance is relative, 1e-12 of |best|; the tiny absolute term keeps it above zero when
    // best is 0.
    const long double tolerance = 1e-12L * (best < 0 ? -best : best) + 1e-300L;
    double bestSum = 0.0;
    std::ptrdiff_t bestLast = -1;
    int candidates = 0;
    // The scan runs in sample order and stops after 64 candidates. Because the test below is a
    // strict >, the earliest window wins among equal exact sums.
    for (std::size_t k = 0; k < sums.size() && candidates < kMaxCandidates; ++k) {
        if (sums[k] < best - tolerance) continue;
        ++candidates;
        const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(k) + length - 1;
        const double exact = RingWindowSum(values, last, length);
        // The first candidate is always taken; the window that set best passes the tolerance test.
        if (bestLast < 0 || exact > bestSum) {
            bestSum = exact;
            bestLast = last;
        }
    }
    worst.found = true;
    worst.lastSample = static_cast<int>(bestLast);
    worst.firstSample = static_cast<int>(bestLast - length + 1);
    worst.start = series.t[static_cast<std::size_t>(worst.firstSample)];
    worst.end = series.t[static_cast<std::size_t>(worst.lastSample)];
    worst.auc = bestSum;
    // The TWAC is the mean over the window's samples; for example, an AUC of 6 over 3 samples
    // gives 2.
    worst.twac = bestSum / static_cast<double>(length);
    return worst;
}

}  // namespace kivo::gui
