#pragma once

#include <cstdint>
#include <vector>

namespace kivo::gui {

/// One class of a histogram.
struct THistogramBar {
    double lower = 0.0;   ///< lower class bound
    double upper = 0.0;   ///< upper class bound
    double center = 0.0;  ///< class mid-point, the bar's x position
    std::int32_t count = 0;
};

/// The classes of a histogram.
struct HistogramClasses {
    double width = 1.0;
    double low = 0.0;
    double high = 0.0;
    std::vector<THistogramBar> bars;
};

/// The class width for a raw width: the first of 1e-10, 2e-10, 5e-10, 1e-9, ... not below
/// it, compared at extended precision.
double ClassWidth(double raw);

/// Classes for n values between min and max: about ten (n when fewer) of a 1-2-5 width,
/// bounded by multiples of the width, at least one; counts are zero.
HistogramClasses MakeHistogramClasses(double min, double max, int n);

/// The class a value falls into; a value on the upper bound of the last class (or rounded
/// beyond it) is counted in the last class.
int ClassIndexOf(const HistogramClasses& classes, double value);

/// Classes of the values with their counts.
HistogramClasses CountIntoClasses(const std::vector<double>& values, double min, double max);

}  // namespace kivo::gui
