/*
 * Formats a double in scientific notation through std::to_chars, which ignores the locale. NaN and
 * infinities get fixed texts.
 */
#include "frontend/core/scientific_text.h"

#include <charconv>
#include <cmath>

namespace kivo::gui {

std::string ScientificC(double value, int decimals) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, decimals);
    return std::string(buffer, result.ptr);
}

}  // namespace kivo::gui
