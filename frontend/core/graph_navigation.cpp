/*
 * Pure functions that compute a new visible time span from the old one for zoom, scroll, pan and
 * wheel actions; those given the data's first and last times clamp the moved end there.
 */
#include "frontend/core/graph_navigation.h"

#include <algorithm>
#include <cmath>

namespace kivo::gui {

AxisSpan ZoomedIn(AxisSpan span) {
    const double d = (span.max - span.min) * 0.1;
    return {span.min + d, span.max - d};
}

AxisSpan ZoomedOut(AxisSpan span, double xLow, double xHigh) {
    const double d = (span.max - span.min) * 0.1111111111111111;
    const double right = span.max + d > xHigh ? xHigh - span.max : d;
    // Each end is clamped on its own: span 10..90 with data 0..95 gives d about 8.89, so the left
    // end becomes about 1.11 while the right stops at 95.
    const double left = span.min - d < xLow ? span.min - xLow : d;
    return {span.min - left, span.max + right};
}

AxisSpan ScrolledLeft(AxisSpan span, double xLow) {
    double d = (span.max - span.min) * 0.05;
    if (span.min - d < xLow) d = span.min - xLow;
    return {span.min - d, span.max - d};
}

AxisSpan ScrolledRight(AxisSpan span, double xHigh) {
    double d = (span.max - span.min) * 0.05;
    if (span.max + d > xHigh) d = xHigh - span.max;
    return {span.min + d, span.max + d};
}

AxisSpan Panned(AxisSpan span, double shift, double xLow, double xHigh) {
    if (span.max - span.min >= xHigh - xLow) return span;
    // The min with zero keeps a view already left of xLow from moving further left; the max below
    // does the same on the right.
    if (shift < 0.0 && span.min + shift < xLow) shift = std::min(0.0, xLow - span.min);
    if (shift > 0.0 && span.max + shift > xHigh) shift = std::max(0.0, xHigh - span.max);
    return {span.min + shift, span.max + shift};
}

AxisSpan WheelZoomed(AxisSpan span, double at, double notches) {
    // One notch on 0..100 at 50 gives factor 0.85 and 7.5..92.5; minus one notch divides by 0.85
    // instead.
    const double factor = std::pow(0.85, notches);
    return {at - (at - span.min) * factor, at + (span.max - at) * factor};
}

}  // namespace kivo::gui
