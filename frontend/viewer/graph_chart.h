#pragma once

#include <qcustomplot.h>

#include <QPoint>
#include <vector>

#include "frontend/viewer/graph_series.h"

class QMenu;

namespace kivo::gui {

/// The smallest and largest x and y over all series of a chart.
struct ChartBounds {
    double xLow = 0.0, xHigh = 0.0, yLow = 0.0, yHigh = 0.0;
};

/// The concentration chart: rectangle zoom with the left button, horizontal panning with the
/// right or middle button, the wheel zooms the time axis around the cursor, and a right click
/// without dragging opens the context menu.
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

  private:
    QMenu* menu_ = nullptr;
    Qt::MouseButton panButton_ = Qt::NoButton;
    QPoint panStart_;
    QCPRange panRange_;
    bool panned_ = false;
    int shaded_ = -1;
};

}  // namespace kivo::gui
