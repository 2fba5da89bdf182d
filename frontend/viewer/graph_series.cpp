/*
 * Reads a concentration series file into compact float samples. In the same single pass it tracks
 * the time and value bounds, the smallest positive value and the exposure spans of each threshold,
 * and it reports progress and snapshots every kProgressRows rows. PreviewOf and ReducedPoints turn
 * the samples into chart points, and VisibleValueRange gives the value range of a view. Both view
 * functions start from ViewIndices, which binary-searches the offsets only while samples.ordered
 * holds and otherwise hands back every sample.
 */
#include "frontend/viewer/graph_series.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "common/concentration_series.h"
#include "common/fatal_error.h"

namespace kivo::gui {
namespace {

/// Rows between two progress reports.
constexpr long kProgressRows = 1 << 16;
/// While a view holds no more samples than this many per column, all of them are drawn.
constexpr std::size_t kRawSamplesPerColumn = 4;

// The first row sets the bounds, serialOffset and firstT. Each later row widens the bounds. Times
// are stored as float offsets from firstT, so a float holds the distance from the first time
// rather than a large absolute time.
void AddPoint(GraphSeries& series, const TTimeConcentration& row) {
    SeriesSamples& samples = series.samples;
    if (samples.values.empty()) {
        series.xLow = series.xHigh = row.t;
        series.yLow = series.yHigh = row.concentration;
        series.serialOffset = row.dateTime - row.t;
        samples.firstT = row.t;
    } else {
        // One row earlier than the latest time seen so far clears ordered for good, and from then
        // on ViewIndices stops searching by time.
        samples.ordered = samples.ordered && row.t >= series.xHigh;
        series.xLow = std::min(series.xLow, row.t);
        series.xHigh = std::max(series.xHigh, row.t);
        series.yLow = std::min(series.yLow, row.concentration);
        series.yHigh = std::max(series.yHigh, row.concentration);
    }
    // A smallestPositive of 0 means none has been found yet, so the first positive value is always
    // taken. Zero and negative values never count.
    if (row.concentration > 0.0 &&
        (series.smallestPositive == 0.0 || row.concentration < series.smallestPositive)) {
        series.smallestPositive = row.concentration;
    }
    samples.offsets.push_back(static_cast<float>(row.t - samples.firstT));
    samples.values.push_back(static_cast<float>(row.concentration));
}

/// Indices [first, last) of the samples at times from xLow to xHigh, widened by one sample
/// at each end where there is one.
std::pair<std::size_t, std::size_t> ViewIndices(const SeriesSamples& samples, double xLow,
                                                double xHigh) {
    // Unordered offsets cannot be binary-searched, so the whole series is the view.
    if (!samples.ordered) return {0, samples.size()};
    const auto begin = samples.offsets.begin();
    // The bounds become float offsets the same way the stored offsets were made, so the
    // comparisons run at the same precision.
    const auto low = static_cast<float>(xLow - samples.firstT);
    const auto high = static_cast<float>(xHigh - samples.firstT);
    std::size_t first =
        static_cast<std::size_t>(std::lower_bound(begin, samples.offsets.end(), low) - begin);
    std::size_t last =
        static_cast<std::size_t>(std::upper_bound(begin, samples.offsets.end(), high) - begin);
    // Example: offsets {0, 10, 20, 30} and view 12..18. Both bounds land on index 2, which widens
    // to [1, 3): the samples at 10 and 20 around the view.
    if (first > 0) --first;
    if (last < samples.size()) ++last;
    return {first, last};
}

}  // namespace

GraphSeries ReadGraphSeries(const QString& path, const std::vector<double>& thresholds,
                            const ReadProgress& progress, const ReadSnapshot& snapshot) {
    GraphSeries series;
    std::vector<ExposureSpanTracker> trackers;
    // There is one tracker per threshold, and spans has one list per threshold, so index i matches
    // in both.
    for (double threshold : thresholds) trackers.emplace_back(threshold);
    series.spans.resize(thresholds.size());
    // A row takes at least 30 bytes (date token, t, concentration, separators); pages reserved
    // beyond the rows read are never touched.
    const qint64 fileSize = QFileInfo(path).size();
    // Example: a 300,000,000-byte file reserves 10,000,000 rows. The cap is 2^27 rows.
    const auto expected = static_cast<std::size_t>(std::min<qint64>(fileSize / 30, 1 << 27));
    series.samples.offsets.reserve(expected);
    series.samples.values.reserve(expected);
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    ConcentrationStream in(file, path.toStdString());
    std::string token;
    TTimeConcentration row;
    long rows = 0;
    try {
        for (;;) {
            // A result of 1 ends the loop and 2 skips the row without adding it. Any other value
            // adds the row to the samples and the trackers.
            const int result = ReadConcentrationRow(in, token, row);
            if (result == 1) break;
            if (result == 2) continue;
            AddPoint(series, row);
            for (std::size_t i = 0; i < trackers.size(); ++i) {
                trackers[i].Take(row.t, row.concentration, series.spans[i]);
            }
            // Reports come only every 65,536 rows, only when a callback is set, and only when the
            // file size is positive. The last condition also keeps the division below away from
            // zero.
            if ((!progress && !snapshot) || ++rows % kProgressRows != 0 || fileSize <= 0) continue;
            // The share is the stream's byte position over the file size.
            const double share =
                static_cast<double>(std::ftell(file)) / static_cast<double>(fileSize);
            // A refusing progress callback returns at once, with readError false and the Finish
            // calls below skipped.
            if (progress && !progress(share)) {
                series.cancelled = true;
                return series;
            }
            if (snapshot) snapshot(series, share);
        }
        // Leaving the loop without reaching the end of the stream marks a read error. The rows
        // read before it stay in the series.
        series.readError = !in.ReachedEnd();
    } catch (const FatalError&) {
        series.readError = true;
    }
    // This runs after both a normal end and a FatalError.
    for (std::size_t i = 0; i < trackers.size(); ++i) trackers[i].Finish(series.spans[i]);
    return series;
}

SeriesPreview PreviewOf(const GraphSeries& sofar, double share, int columns) {
    SeriesPreview preview;
    preview.xLow = sofar.xLow;
    preview.xHigh = sofar.xHigh;
    preview.yLow = sofar.yLow;
    preview.yHigh = sofar.yHigh;
    // With no rows, the preview keeps the zero bounds and has no points.
    if (sofar.samples.size() == 0) return preview;
    // Rows of a file take about the same bytes each, so time runs on in proportion.
    if (share > 0.0 && share < 1.0 && sofar.samples.ordered) {
        // Example: rows read so far span 0..100 at share 0.25, so the expected end is 400. This
        // applies only to ordered samples with a share strictly between 0 and 1.
        preview.xHigh = sofar.xLow + (sofar.xHigh - sofar.xLow) / share;
    }
    const double span = preview.xHigh - preview.xLow;
    // Continuing the example: readPart is 100/400 = 0.25, so with 800 columns the rows so far get
    // 200 columns, the density the finished chart will have.
    const double readPart = span > 0.0 ? (sofar.xHigh - sofar.xLow) / span : 1.0;
    const int readColumns = std::max(1, static_cast<int>(columns * readPart));
    preview.points = ReducedPoints(sofar.samples, sofar.xLow, sofar.xHigh, readColumns);
    return preview;
}

std::optional<ValueRange> VisibleValueRange(const SeriesSamples& samples, double xLow, double xHigh,
                                            bool positiveOnly) {
    auto [first, last] = ViewIndices(samples, xLow, xHigh);
    std::optional<ValueRange> range;
    const auto take = [&](std::size_t i) {
        const double value = samples.value(i);
        // The negated test also drops NaN values when positiveOnly is set.
        if (positiveOnly && !(value > 0.0)) return;
        if (!range) {
            range = ValueRange{value, value};
        } else {
            range->low = std::min(range->low, value);
            range->high = std::max(range->high, value);
        }
    };
    bool inside = false;
    for (std::size_t i = first; i < last; ++i) {
        const double t = samples.t(i);
        // This filters out the neighbours ViewIndices added, and the out-of-view samples of an
        // unordered series.
        if (t < xLow || t > xHigh) continue;
        inside = true;
        take(i);
    }
    // A view between two samples shows the line joining them.
    if (!inside && samples.ordered) {
        // The fallback takes the two neighbours around the view. An unordered series with no
        // sample in view gives no range.
        for (std::size_t i = first; i < last; ++i) take(i);
    }
    return range;
}

QVector<QCPGraphData> ReducedPoints(const SeriesSamples& samples, double xLow, double xHigh,
                                    int columns) {
    const auto [first, last] = ViewIndices(samples, xLow, xHigh);
    QVector<QCPGraphData> points;
    const std::size_t count = last - first;
    const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
    // All samples are drawn when the series is unordered, when the view holds at most 4 samples
    // per column, or when the view is empty or inverted.
    if (!samples.ordered || count <= kRawSamplesPerColumn * width || !(xHigh > xLow)) {
        points.reserve(static_cast<qsizetype>(count));
        for (std::size_t i = first; i < last; ++i) points.append({samples.t(i), samples.value(i)});
        return points;
    }
    points.reserve(static_cast<qsizetype>(2 * width + 4));
    // A sample's column is the truncated (t - xLow) * perColumn. Example: 800 columns over 0..100
    // gives 8 per unit, so t = 12.3 falls in column 98.
    const double perColumn = static_cast<double>(width) / (xHigh - xLow);
    std::size_t i = first;
    // The neighbours outside the view are drawn as they are.
    if (samples.t(i) < xLow) {
        points.append({samples.t(i), samples.value(i)});
        ++i;
    }
    std::size_t end = last;
    // The trailing neighbour is held back from the columns and appended on its own at the end.
    if (end > i && samples.t(end - 1) > xHigh) --end;
    while (i < end) {
        const auto column = static_cast<long>((samples.t(i) - xLow) * perColumn);
        std::size_t lowest = i;
        std::size_t highest = i;
        std::size_t j = i + 1;
        // Ordered samples of one column are consecutive, so a run of equal column numbers makes up
        // the whole column.
        for (; j < end && static_cast<long>((samples.t(j) - xLow) * perColumn) == column; ++j) {
            if (samples.values[j] < samples.values[lowest]) lowest = j;
            if (samples.values[j] > samples.values[highest]) highest = j;
        }
        // The lowest and highest samples are appended in time order so the line never runs
        // backward. When one sample is both, it is appended once.
        const std::size_t earlier = std::min(lowest, highest);
        const std::size_t later = std::max(lowest, highest);
        points.append({samples.t(earlier), samples.value(earlier)});
        if (later != earlier) points.append({samples.t(later), samples.value(later)});
        i = j;
    }
    if (end < last) points.append({samples.t(end), samples.value(end)});
    return points;
}

}  // namespace kivo::gui
