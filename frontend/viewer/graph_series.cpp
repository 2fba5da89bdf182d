#include "frontend/viewer/graph_series.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <string>

#include "common/concentration_series.h"
#include "common/fatal_error.h"

namespace kivo::gui {
namespace {

/// Follows one threshold through the rows and records where the series lies above it.
struct SpanTracker {
    double threshold;
    bool above = false;
    double start = 0.0;

    void Add(double t, double concentration, std::vector<ExposureSpan>& spans) {
        const bool nowAbove = concentration > threshold;
        if (nowAbove && !above) start = t;
        if (!nowAbove && above) spans.push_back({start, t});
        above = nowAbove;
    }
    void Finish(double lastT, std::vector<ExposureSpan>& spans) const {
        if (above) spans.push_back({start, lastT});
    }
};

void AddPoint(GraphSeries& series, const TTimeConcentration& row) {
    if (series.points.isEmpty()) {
        series.xLow = series.xHigh = row.t;
        series.yLow = series.yHigh = row.concentration;
        series.serialOffset = row.dateTime - row.t;
    } else {
        series.xLow = std::min(series.xLow, row.t);
        series.xHigh = std::max(series.xHigh, row.t);
        series.yLow = std::min(series.yLow, row.concentration);
        series.yHigh = std::max(series.yHigh, row.concentration);
    }
    if (row.concentration > 0.0 &&
        (series.smallestPositive == 0.0 || row.concentration < series.smallestPositive)) {
        series.smallestPositive = row.concentration;
    }
    series.points.append(QCPGraphData(row.t, row.concentration));
}

}  // namespace

GraphSeries ReadGraphSeries(const QString& path, const std::vector<double>& thresholds) {
    GraphSeries series;
    std::vector<SpanTracker> trackers;
    for (double threshold : thresholds) trackers.push_back({threshold});
    series.spans.resize(thresholds.size());
    // A row takes at least 30 bytes (date token, t, concentration, separators).
    series.points.reserve(
        static_cast<qsizetype>(std::min<qint64>(QFileInfo(path).size() / 30, 1 << 26)));
    ConcentrationStream in(QFile::encodeName(path).toStdString(), path.toStdString());
    std::string token;
    TTimeConcentration row;
    try {
        for (;;) {
            const int result = ReadConcentrationRow(in, token, row);
            if (result == 1) break;
            if (result == 2) continue;
            AddPoint(series, row);
            for (std::size_t i = 0; i < trackers.size(); ++i) {
                trackers[i].Add(row.t, row.concentration, series.spans[i]);
            }
        }
        series.readError = !in.ReachedEnd();
    } catch (const FatalError&) {
        series.readError = true;
    }
    if (!series.points.isEmpty()) {
        for (std::size_t i = 0; i < trackers.size(); ++i) {
            trackers[i].Finish(series.points.last().key, series.spans[i]);
        }
    }
    return series;
}

}  // namespace kivo::gui
