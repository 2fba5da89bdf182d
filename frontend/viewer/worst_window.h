#pragma once

#include <qcustomplot.h>

#include <QVector>

namespace kivo::gui {

/// The moving window of one length whose TWAC is the highest of a series.
struct WorstWindow {
    bool found = false;  ///< false when the series holds fewer samples than the window
    int firstSample = 0;
    int lastSample = 0;
    double start = 0.0;  ///< t of the window's first sample
    double end = 0.0;    ///< t of its last sample
    double auc = 0.0;    ///< sum of its concentrations
    double twac = 0.0;   ///< their mean, equal to the "Max" TWAC of the moving window table
};

/// Samples per day as the analysis counts them: the rows whose t lies after the first row's
/// t by at most one day.
int StepsPerDay(const QVector<QCPGraphData>& points);

/// The window of `days` days (times StepsPerDay samples) with the highest TWAC; of equal
/// windows the earliest. Windows are summed as the analysis sums them, so the value equals
/// the table's to the last bit.
WorstWindow FindWorstWindow(const QVector<QCPGraphData>& points, int days);

}  // namespace kivo::gui
