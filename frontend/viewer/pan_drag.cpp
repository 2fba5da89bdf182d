/*
 * Turns a chart's right- or middle-button mouse events into horizontal pan steps. Press records
 * the button, start point and axis range; Move reports the travel as a share of the plot width
 * once the mouse leaves a small dead zone; Release ends the drag and opens the menu for a right
 * click that never moved. For one button, calls come in the order Press, Move, Release.
 */
#include "frontend/viewer/pan_drag.h"

#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>

namespace kivo::gui {
namespace {

// Pixels the mouse may travel before a right click becomes a drag.
constexpr int kDragThreshold = 3;

}  // namespace

bool TPanDrag::Press(const QMouseEvent& event, const QCPRange& range) {
    if (event.button() != Qt::RightButton && event.button() != Qt::MiddleButton) return false;
    button_ = event.button();
    start_ = event.pos();
    startRange_ = range;
    moved_ = false;
    return true;
}

TPanDrag::Step TPanDrag::Move(const QMouseEvent& event, int plotWidth, double& share) {
    if (button_ == Qt::NoButton || !(event.buttons() & button_)) return Step::NotDragging;
    const int dx = event.pos().x() - start_.x();
    // Travel of 3 pixels or less still counts as a click, so the menu can open. Once past it,
    // moved_ stays true even if the mouse comes back.
    if (!moved_ && std::abs(dx) <= kDragThreshold) return Step::Waiting;
    moved_ = true;
    // A width below 1 counts as 1. Example: 100 pixels of travel on a 400-pixel plot gives a share
    // of 0.25.
    share = dx / std::max(1.0, double(plotWidth));
    return Step::Moved;
}

bool TPanDrag::Release(const QMouseEvent& event, QMenu* menu) {
    if (event.button() == Qt::NoButton || event.button() != button_) return false;
    button_ = Qt::NoButton;
    if (!moved_ && event.button() == Qt::RightButton && menu != nullptr) {
        menu->popup(event.globalPosition().toPoint());
    }
    return true;
}

}  // namespace kivo::gui
