#pragma once

#include <qcustomplot.h>

#include <QPoint>
#include <memory>
#include <optional>
#include <vector>

#include "frontend/viewer/graph_series.h"
#include "frontend/viewer/pan_drag.h"

class QMenu;

namespace kivo::gui {

/// The smallest and largest x and y over all series of a chart.
struct ChartBounds {
    double xLow = 0.0, xHigh = 0.0, yLow = 0.0, yHigh = 0.0;
};

/// The upper end of a value axis from `lower` up to the highest value `upper`: a little room
/// above it (a twentieth of the span, a tenth of the value on a log axis), so peaks do not
/// touch the frame.
double UpperWithRoom(double lower, double upper, bool logScale);

/// The concentration chart: rectangle zoom with the left button, horizontal panning with the
/// right or middle button (never beyond the data), the wheel zooms the time axis around the
/// cursor, and a right click without dragging opens the context menu. Graph 0 draws a reduced
/// copy of the samples (lowest and highest per pixel column of the visible time), redone
/// after every change of the time axis; the concentration axis then follows the visible data
/// unless it is fixed.
class TGraphChart : public QCustomPlot {
    Q_OBJECT

  public:
    explicit TGraphChart(QWidget* parent = nullptr);

    /// Data range of all series, kept so that the buttons need not scan the points.
    ChartBounds bounds;
    /// Smallest concentration above zero (lower end of the log scale).
    double smallestPositive = 0.0;
    /// Date-time serial minus t (calendar axis).
    double serialOffset = 0.0;
    /// Stretches above each threshold, in list order.
    std::vector<std::vector<ExposureSpan>> spans;

    /// Takes the samples graph 0 shows and draws them for the current time axis.
    void setSamples(std::shared_ptr<const SeriesSamples> samples);
    /// The samples graph 0 shows (null before they are read).
    const SeriesSamples* samples() const { return samples_.get(); }
    /// Sets both axes at once; the concentration axis keeps `y` instead of following the data.
    void setView(const QCPRange& x, const QCPRange& y);
    /// The range of the concentrations in the visible time (positive ones on a log axis).
    std::optional<ValueRange> visibleValueRange() const;
    /// Scales the concentration axis to the visible data, with a little room above.
    void fitValueAxisToVisibleData();
    /// Keeps the concentration axis where it is on zoom and pan (true) or lets it follow the
    /// visible data (false, the default).
    void setValueAxisFixed(bool fixed);
    bool valueAxisFixed() const { return valueAxisFixed_; }

    /// The menu a right click opens.
    void setContextMenu(QMenu* menu);
    /// Shades the stretches above threshold `index`; -1 removes the shading.
    void shadeExposure(int index);
    /// Index of the shaded threshold, -1 when none.
    int shadedThreshold() const;
    /// Switches the time axis between t [days] and calendar dates.
    void showCalendarDates(bool on);
    /// Switches the concentration axis between linear and logarithmic scale.
    void useLogScale(bool on);
    /// Lower end of the concentration axis after Reset: yLow, or on a log scale the
    /// smallest positive value, but not below 1e-10.
    double resetYLow() const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    /// A rectangle zoom takes the rectangle's time span; the concentration axis then follows
    /// the visible data unless it is fixed (then it takes the rectangle's range).
    void processRectZoom(QRect rect, QMouseEvent* event) override;

  private:
    void timeRangeChanged();
    void redrawSamples();

    std::shared_ptr<const SeriesSamples> samples_;
    bool valueAxisFixed_ = false;
    bool settingView_ = false;
    QMenu* menu_ = nullptr;
    TPanDrag panDrag_;
    int shaded_ = -1;
};

}  // namespace kivo::gui
