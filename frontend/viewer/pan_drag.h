#pragma once

#include <qcustomplot.h>

#include <QPoint>

class QMenu;
class QMouseEvent;

namespace kivo::gui {

/// Horizontal panning of a chart by dragging with the right or middle button; a right click
/// that does not move opens the chart's menu. The chart hands its mouse events over and moves
/// its time axis by the share of the plot width the mouse has travelled.
class TPanDrag {
  public:
    enum class Step { NotDragging, Waiting, Moved };

    /// Starts a drag for the right or middle button, remembering the axis range; false for
    /// any other button.
    bool Press(const QMouseEvent& event, const QCPRange& range);
    /// Moved once the mouse has left a few pixels around its start: `share` is then the
    /// horizontal travel as a share of `plotWidth`.
    Step Move(const QMouseEvent& event, int plotWidth, double& share);
    /// Ends a drag (true); a right click without travel opens `menu`.
    bool Release(const QMouseEvent& event, QMenu* menu);
    /// The axis range when the drag started.
    const QCPRange& StartRange() const { return startRange_; }

  private:
    Qt::MouseButton button_ = Qt::NoButton;
    QPoint start_;
    QCPRange startRange_;
    bool moved_ = false;
};

}  // namespace kivo::gui
