#pragma once

#include <qcustomplot.h>

#include <QString>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

#include "common/exposure_events.h"

namespace kivo::gui {

/// The samples of a series, kept compactly (8 bytes a row) so that long series fit in memory:
/// times as offsets from the first time and concentrations, both in single precision.
struct SeriesSamples {
    double firstT = 0.0;
    std::vector<float> offsets;  ///< t minus firstT, in file order
    std::vector<float> values;   ///< concentrations, in file order
    bool ordered = true;         ///< t never decreases (the views search by time)

    std::size_t size() const { return values.size(); }
    double t(std::size_t i) const { return firstT + static_cast<double>(offsets[i]); }
    double value(std::size_t i) const { return static_cast<double>(values[i]); }
};

/// A concentration series as the graph shows it.
struct GraphSeries {
    SeriesSamples samples;
    double xLow = 0.0, xHigh = 0.0;
    double yLow = 0.0, yHigh = 0.0;
    double smallestPositive = 0.0;                 ///< smallest concentration above 0 (0 when none)
    double serialOffset = 0.0;                     ///< date-time serial minus t of the first row
    std::vector<std::vector<ExposureSpan>> spans;  ///< per threshold, in list order
    bool readError = false;                        ///< reading stopped before the end of the file
    bool cancelled = false;                        ///< the progress callback stopped the reading
};

/// Told the share of the file read so far (0 to 1) now and then; returning false stops the
/// reading.
using ReadProgress = std::function<bool(double share)>;

/// Shown the rows read so far and the share of the file they take, at the same times as the
/// progress, on the reading thread.
using ReadSnapshot = std::function<void(const GraphSeries& sofar, double share)>;

/// Reads every row of a series file with the engine's row reader; a row that does not read
/// ends the reading with readError set, keeping the rows before it. The exposure events of
/// every threshold are found in the same pass, from the exact values and by the analysis'
/// rule, so each span is an event of the events table. Safe to call from a worker thread.
GraphSeries ReadGraphSeries(const QString& path, const std::vector<double>& thresholds,
                            const ReadProgress& progress = {}, const ReadSnapshot& snapshot = {});

/// A first picture of a series still being read: its rows so far, reduced to the lowest and
/// highest of each pixel column, on the time axis the whole file is expected to span.
struct SeriesPreview {
    QVector<QCPGraphData> points;
    double xLow = 0.0, xHigh = 0.0;  ///< expected time span of the whole file
    double yLow = 0.0, yHigh = 0.0;  ///< concentrations of the rows so far
};

/// The preview of the rows read so far, which take `share` of the file, on `columns` pixel
/// columns for the whole expected span (the end is extrapolated from the share read).
SeriesPreview PreviewOf(const GraphSeries& sofar, double share, int columns);

/// The smallest and largest concentration between two times.
struct ValueRange {
    double low = 0.0;
    double high = 0.0;
};

/// The range of the concentrations at times from xLow to xHigh; when no sample lies there
/// (a view between two samples), the two samples around it. With `positiveOnly` only
/// values above zero count (a log axis). Nothing when no sample counts.
std::optional<ValueRange> VisibleValueRange(const SeriesSamples& samples, double xLow, double xHigh,
                                            bool positiveOnly = false);

/// The points the graph draws for the times from xLow to xHigh on `columns` pixel columns:
/// every sample there while they are few, otherwise the lowest and the highest sample of each
/// column in time order; the samples just outside both ends are included so that the line
/// runs to the edges.
QVector<QCPGraphData> ReducedPoints(const SeriesSamples& samples, double xLow, double xHigh,
                                    int columns);

}  // namespace kivo::gui
