#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace kivo::gui {

/// Where a window first appears: its size, its minimum size and the top-left corner of its
/// frame.
struct WindowPlacement {
    QPoint framePosition;
    QSize size;
    QSize minimumSize;
};

/// Fits the preferred and minimum sizes into the available area less the frame the window
/// system adds, and centres the framed window there without leaving the area's top left.
WindowPlacement PlaceInArea(QSize preferred, QSize minimum, const QRect& available, QSize frame);

/// Sizes and centres a top-level window in the primary screen's free area, shrinking it where
/// the screen (small or strongly scaled) has less room than the preferred size.
void PlaceOnPrimaryScreen(QWidget& window, QSize preferred, QSize minimum);

/// The preferred size of a top-level window, shrunk where the primary screen's free area has
/// less room; the window system places the window.
QSize FitOnPrimaryScreen(QSize preferred);

}  // namespace kivo::gui
