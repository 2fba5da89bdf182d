#pragma once

namespace kivo::gui {

/// The visible part of the time axis.
struct AxisSpan {
    double min = 0.0;
    double max = 0.0;
};

/// Zoom in: each end moves inwards by a tenth of the span (0..100 gives 10..90).
AxisSpan ZoomedIn(AxisSpan span);

/// Zoom out: each end moves outwards by a ninth of the span, but not beyond the data's
/// first (xLow) and last (xHigh) time.
AxisSpan ZoomedOut(AxisSpan span, double xLow, double xHigh);

/// Scroll left by a twentieth of the span, stopping at the data's first time.
AxisSpan ScrolledLeft(AxisSpan span, double xLow);

/// Scroll right by a twentieth of the span, stopping at the data's last time.
AxisSpan ScrolledRight(AxisSpan span, double xHigh);

/// Pan by `shift` (positive: later times), stopping where the view meets the data's first
/// (xLow) or last (xHigh) time, as the scroll buttons do; a view wider than the data does not
/// move.
AxisSpan Panned(AxisSpan span, double shift, double xLow, double xHigh);

/// Mouse wheel zoom around the time `at`: each notch shrinks (positive) or widens (negative)
/// the span by 15 %, keeping `at` at the same place.
AxisSpan WheelZoomed(AxisSpan span, double at, double notches);

}  // namespace kivo::gui
