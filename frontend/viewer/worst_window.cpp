#include "frontend/viewer/worst_window.h"

#include <vector>

namespace kivo::gui {
namespace {

// Windows within rounding of the best that are summed exactly; a long plateau of equal
// windows (a constant series) would otherwise cost a full sum per position.
constexpr int kMaxCandidates = 64;

/// The window sum of the analysis for the window that ends at sample `last`: a ring of
/// `length` slots, sample s in slot s mod length, summed in slot order from 0.0.
double RingSum(const QVector<QCPGraphData>& points, qsizetype last, qsizetype length) {
    const qsizetype first = last - length + 1;
    double sum = 0.0;
    for (qsizetype slot = 0; slot < length; ++slot) {
        qsizetype sample = first + ((slot - first) % length + length) % length;
        sum += points[sample].value;
    }
    return sum;
}

}  // namespace

int StepsPerDay(const QVector<QCPGraphData>& points) {
    int count = 0;
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (points[i].key - points[0].key > 1.0) break;
        ++count;
    }
    return count;
}

WorstWindow FindWorstWindow(const QVector<QCPGraphData>& points, int days) {
    WorstWindow worst;
    const qsizetype length = static_cast<qsizetype>(days) * StepsPerDay(points);
    if (length <= 0 || length > points.size()) return worst;
    // A running sum in long double finds the candidate; the winner and any window within
    // rounding of it are then summed exactly as the analysis does.
    long double running = 0.0L;
    for (qsizetype i = 0; i < length; ++i) running += points[i].value;
    std::vector<long double> sums;
    sums.reserve(static_cast<std::size_t>(points.size() - length + 1));
    sums.push_back(running);
    long double best = running;
    for (qsizetype last = length; last < points.size(); ++last) {
        running += points[last].value - points[last - length].value;
        sums.push_back(running);
        if (running > best) best = running;
    }
    const long double tolerance = 1e-12L * (best < 0 ? -best : best) + 1e-300L;
    double bestSum = 0.0;
    qsizetype bestLast = -1;
    int candidates = 0;
    for (std::size_t k = 0; k < sums.size() && candidates < kMaxCandidates; ++k) {
        if (sums[k] < best - tolerance) continue;
        ++candidates;
        const qsizetype last = static_cast<qsizetype>(k) + length - 1;
        const double exact = RingSum(points, last, length);
        if (bestLast < 0 || exact > bestSum) {
            bestSum = exact;
            bestLast = last;
        }
    }
    worst.found = true;
    worst.lastSample = static_cast<int>(bestLast);
    worst.firstSample = static_cast<int>(bestLast - length + 1);
    worst.start = points[worst.firstSample].key;
    worst.end = points[worst.lastSample].key;
    worst.auc = bestSum;
    worst.twac = bestSum / static_cast<double>(length);
    return worst;
}

}  // namespace kivo::gui
