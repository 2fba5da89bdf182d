#pragma once

#include <string>

namespace kivo::gui {

/// `value` as printf's "%.<decimals>e" gives it in the "C" locale (1.500e-05), whatever
/// locale the program runs in (Qt switches the C library to the user's locale).
std::string ScientificC(double value, int decimals);

}  // namespace kivo::gui
