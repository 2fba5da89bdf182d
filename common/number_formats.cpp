/*
 * Writes doubles as text through std::to_chars in fixed, scientific and general forms, independent
 * of the locale. General15 is built by hand from the 15 significant digits of the scientific form.
 * Exponents -4 to 14 give plain notation; any other exponent gives one digit, a point, the
 * remaining digits, then E and the exponent without sign padding.
 */
#include "common/number_formats.h"

#include <charconv>
#include <cstdlib>

namespace kivo {
namespace {

// std::to_chars never looks at the C locale, which the front end sets from the user's.
std::string Format(double value, std::chars_format format, int precision) {
    // 400 characters hold any double in fixed notation with 3 decimals, since the largest has 309
    // integer digits.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, format, precision);
    return std::string(text, result.ptr);
}

}  // namespace

std::string Scientific3(double value) {
    return Format(value, std::chars_format::scientific, 3);
}

std::string Fixed3(double value) {
    return Format(value, std::chars_format::fixed, 3);
}

std::string General6(double value) {
    return Format(value, std::chars_format::general, 6);
}

std::string General15(double value) {
    if (value == 0.0) return "0";
    std::string scientific = Format(value, std::chars_format::scientific, 14);
    // The largest doubles round up to 1.79769313486232E308, which no double can hold; the
    // digits below it keep the text readable.
    const std::size_t digitsAt = scientific[0] == '-' ? 1 : 0;
    if (scientific.compare(digitsAt, std::string::npos, "1.79769313486232e+308") == 0) {
        scientific.replace(digitsAt, std::string::npos, "1.79769313486231e+308");
    }
    const std::size_t e = scientific.find('e');
    if (e == std::string::npos) return scientific;  // inf or nan
    const bool negative = scientific[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (scientific[i] != '.') digits += scientific[i];
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = std::atoi(scientific.c_str() + e + 1);

    std::string text = negative ? "-" : "";
    const int digitCount = static_cast<int>(digits.size());
    // Examples: 1234.5 gives digits 12345 and exponent 3, written 1234.5. 0.00125 has exponent -3,
    // written 0.00125 with two zeros after the point. 1e15 gives 1E15, and 1.5e-5 gives 1.5E-5.
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            text += "0.";
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        } else if (exponent + 1 >= digitCount) {
            text += digits;
            text.append(static_cast<std::size_t>(exponent + 1 - digitCount), '0');
        } else {
            text += digits.substr(0, static_cast<std::size_t>(exponent + 1));
            text += '.';
            text += digits.substr(static_cast<std::size_t>(exponent + 1));
        }
        return text;
    }
    text += digits[0];
    if (digitCount > 1) {
        text += '.';
        text += digits.substr(1);
    }
    text += 'E';
    text += std::to_string(exponent);
    return text;
}

std::string IntegerText(long long value) {
    return std::to_string(value);
}

}  // namespace kivo
