/*
 * Builds histogram classes of a 1-2-5 width and counts values into them. CountIntoClasses asks
 * MakeHistogramClasses for about ten classes covering min..max, whose width ClassWidth rounds up
 * from the raw width, and ClassIndexOf maps each value to a bar, pulling positions outside the
 * range into the first or last bar.
 */
#include "frontend/core/histogram_classes.h"

#include <cmath>

namespace kivo::gui {

double ClassWidth(double raw) {
    static constexpr int kMultipliers[] = {1, 2, 5};
    const long double wanted = raw;
    double unit = 1e-10;
    // A width that is not finite ends the sequence too (unit reaches infinity).
    for (;;) {
        for (int m : kMultipliers) {
            const long double width = static_cast<long double>(m) * static_cast<long double>(unit);
            if (!(width < wanted)) return static_cast<double>(width);
        }
        // Raw 0.3 passes about 0.1 and 0.2 and returns about 0.5.
        unit *= 10.0;
    }
}

HistogramClasses MakeHistogramClasses(double min, double max, int n) {
    HistogramClasses classes;
    const int wanted = n >= 10 ? 10 : n;
    // A zero or negative n divides by 1; min 0.3, max 9.7 and 50 values give raw 0.94, a width of
    // about 1, bounds 0 and 10, and ten classes.
    double raw = (max - min) / (wanted > 0 ? wanted : 1);
    // Equal min and max would give a zero raw width; 1 gives them a positive one.
    if (raw == 0.0) raw = 1.0;
    classes.width = ClassWidth(raw);
    const double width = classes.width;
    classes.low = std::floor(min / width) * width;
    classes.high = std::ceil(max / width) * width;
    const double span = std::ceil((classes.high - classes.low) / width);
    // Values too far apart for a finite width still get one class.
    int count = std::isfinite(span) && span < 1e6 ? static_cast<int>(span) : 1;
    if (count <= 0) count = 1;
    // When the width or low bound overflowed, the span is not finite either, so the single bar
    // spans min..max.
    if (!std::isfinite(width) || !std::isfinite(classes.low)) {
        classes.width = max - min;
        classes.low = min;
        classes.high = max;
    }
    for (int i = 0; i < count; ++i) {
        THistogramBar bar;
        bar.lower = classes.low + i * classes.width;
        bar.upper = classes.low + (i + 1) * classes.width;
        bar.center = classes.low + i * classes.width + 0.5 * classes.width;
        classes.bars.push_back(bar);
    }
    return classes;
}

int ClassIndexOf(const HistogramClasses& classes, double value) {
    const double position = (value - classes.low) / classes.width;
    const int last = static_cast<int>(classes.bars.size()) - 1;
    // Negative positions and NaN both land in the first bar.
    if (!(position >= 0.0)) return 0;
    // With ten classes of width 1 from 0, value 10 gives position 10, counted in bar 9.
    if (position >= last) return last;
    return static_cast<int>(position);
}

HistogramClasses CountIntoClasses(const std::vector<double>& values, double min, double max) {
    // MakeHistogramClasses always makes at least one bar, so each index names an existing bar.
    HistogramClasses classes = MakeHistogramClasses(min, max, static_cast<int>(values.size()));
    for (double value : values)
        ++classes.bars[static_cast<std::size_t>(ClassIndexOf(classes, value))].count;
    return classes;
}

}  // namespace kivo::gui
