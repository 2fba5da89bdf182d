#include "frontend/widgets/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kivo::gui {
namespace {

// Room for the title bar and borders, which the window system adds outside the window.
constexpr QSize kFrameAllowance(16, 48);

// The placement in the primary screen's free area (or, without a screen, the preferred size).
WindowPlacement PlaceOnScreenArea(QSize preferred, QSize minimum) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen != nullptr ? screen->availableGeometry()
                                              : QRect(QPoint(0, 0), preferred + kFrameAllowance);
    return PlaceInArea(preferred, minimum, available, kFrameAllowance);
}

}  // namespace

WindowPlacement PlaceInArea(QSize preferred, QSize minimum, const QRect& available, QSize frame) {
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    WindowPlacement placement;
    placement.minimumSize = minimum.boundedTo(room);
    placement.size = preferred.boundedTo(room).expandedTo(placement.minimumSize);
    const QSize outer = placement.size + frame;
    placement.framePosition =
        available.topLeft() + QPoint(std::max(0, (available.width() - outer.width()) / 2),
                                     std::max(0, (available.height() - outer.height()) / 2));
    return placement;
}

void PlaceOnPrimaryScreen(QWidget& window, QSize preferred, QSize minimum) {
    const WindowPlacement placement = PlaceOnScreenArea(preferred, minimum);
    window.setMinimumSize(placement.minimumSize);
    window.resize(placement.size);
    window.move(placement.framePosition);
}

QSize FitOnPrimaryScreen(QSize preferred) {
    return PlaceOnScreenArea(preferred, QSize(1, 1)).size;
}

}  // namespace kivo::gui
