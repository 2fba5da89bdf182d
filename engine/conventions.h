#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "common/analysis_settings.h"
#include "common/result_tables.h"

namespace kivo {

/// Line end of every result table line.
inline constexpr const char* kTableLineEnd = "\r\n";

/// " [mg/L]" for the named units µg/L and mg/L, else " [Unit: <U>; Factor: <F>]".
std::string UnitBracket(const AnalysisSettings& settings);
/// " [h*mg/L]" for the named units, else " [Unit: h*<U>; Factor: <F>]".
std::string AucUnitBracket(const AnalysisSettings& settings);

/// Both unit brackets of the settings, as the column titles take them.
UnitBrackets TitleUnits(const AnalysisSettings& settings);

/// "-" for -1.0, else three decimals with the regional separator ("." here).
std::string IntervalText(double days);
/// A day serial as YYYY-MM-DD, YYYY-MM-DD HH:MM:SS, or HH:MM:SS below 1.0; decoded to the
/// nearest millisecond first.
std::string DateTimeText(double serial);

/// Notes whether every number that a table writer formats lies within the number range
/// (neither infinite nor nan). A table holding another number is not written: its writer
/// returns AllFit() to the caller.
class RangeCheck {
  public:
    /// Notes `value` and returns it unchanged, for the formatter it goes to.
    double operator()(double value) {
        allFit_ = allFit_ && std::isfinite(value);
        return value;
    }
    /// True when every value noted so far lay within the number range.
    bool AllFit() const { return allFit_; }

  private:
    bool allFit_ = true;
};

/// Linear interpolation between closest ranks over an ascending list; 0.0 for an empty one.
double Percentile(const std::vector<double>& sortedValues, double level);

/// Percentile over an ascending list of `count` values, value i given by `at(i)`; reads only
/// the one or two values it interpolates between.
template <typename At>
double PercentileOf(std::size_t count, double level, At at) {
    if (count == 0) return 0.0;
    const double n = static_cast<double>(count);
    const double rank = level * 0.01 * n + 0.5;
    if (rank <= 1.0) return at(std::size_t{0});
    if (rank >= n) return at(count - 1);
    const double lo = std::floor(rank);
    const double hi = std::ceil(rank);
    const double vLo = at(static_cast<std::size_t>(lo) - 1);
    if (lo == hi) return vLo;
    const double vHi = at(static_cast<std::size_t>(hi) - 1);
    const double pLo = (100.0 / n) * (lo - 0.5);
    const double pHi = (100.0 / n) * (hi - 0.5);
    return vLo + (level - pLo) * (vHi - vLo) / (pHi - pLo);
}

}  // namespace kivo
