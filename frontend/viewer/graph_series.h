#pragma once

#include <qcustomplot.h>

#include <QString>
#include <QVector>
#include <vector>

namespace kivo::gui {

/// A stretch of time in which the concentration lies above a threshold.
struct ExposureSpan {
    double start = 0.0;  ///< t of the first sample above the threshold
    double end = 0.0;    ///< t of the first sample no longer above it (or the last sample)
};

/// A concentration series as the graph shows it.
struct GraphSeries {
    QVector<QCPGraphData> points;  ///< (t, concentration) in file order
    double xLow = 0.0, xHigh = 0.0;
    double yLow = 0.0, yHigh = 0.0;
    double smallestPositive = 0.0;                 ///< smallest concentration above 0 (0 when none)
    double serialOffset = 0.0;                     ///< date-time serial minus t of the first row
    std::vector<std::vector<ExposureSpan>> spans;  ///< per threshold, in list order
    bool readError = false;                        ///< reading stopped before the end of the file
};

/// Reads every row of a series file with the engine's row reader; a row that does not read
/// ends the reading with readError set, keeping the rows before it. The exposure spans of
/// every threshold are found in the same pass.
GraphSeries ReadGraphSeries(const QString& path, const std::vector<double>& thresholds);

}  // namespace kivo::gui
