// Number formats and number readers. The first eight bytes, as a double, must survive the
// written formats: the General15 and General6 text of a finite value reads back to a value
// that prints the same. The whole input, as text, goes through the readers of the settings
// file and of the conversions, each compared with the C library conversion it follows.

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/number_formats.h"
#include "common/settings_format.h"
#include "engine/conventions.h"
#include "engine/preprocessing/conversion_frame.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using kivo::fuzz::Check;

double ReadBack(const std::string& text) {
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    Check(result.ec == std::errc() && result.ptr == text.data() + text.size(),
          "written number does not read", text);
    return value;
}

/// General15: at most 15 significant digits, plain from 1E-4 to below 1E15, else mantissa,
/// "E", exponent without plus sign or leading zeros; the text reads back to a value that
/// prints the same.
void CheckGeneral15(double value) {
    const std::string text = kivo::General15(value);
    const double readBack = ReadBack(text);
    Check(kivo::General15(readBack) == text, "General15 round trip", text);
    Check(text.find('e') == std::string::npos && text.find("E+") == std::string::npos &&
              text.find("E0") == std::string::npos && text.find("E-0") == std::string::npos,
          "General15 exponent form", text);
    const double magnitude = std::fabs(readBack);
    const bool plain = text.find('E') == std::string::npos;
    Check(value == 0.0 || plain == (magnitude >= 1e-4 && magnitude < 1e15), "General15 notation",
          text);
    const std::string_view mantissa = std::string_view(text).substr(0, text.find('E'));
    std::size_t significant = 0;
    for (char c : mantissa.substr(std::min(mantissa.size(), mantissa.find_first_of("123456789")))) {
        significant += c >= '0' && c <= '9';
    }
    Check(significant <= 15, "General15 digits", text);
}

/// General6 likewise; scientific-3 and fixed-3 only must not fail.
void CheckGeneral6(double value) {
    const std::string text = kivo::General6(value);
    Check(kivo::General6(ReadBack(text)) == text, "General6 round trip", text);
    Check(!kivo::Scientific3(value).empty() && !kivo::Fixed3(value).empty(),
          "scientific-3, fixed-3");
}

bool IsCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/// Hexadecimal, infinity and NaN texts: strtod reads them, the settings reader does not.
bool StrtodOnlyForm(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsCSpace(text[at])) ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::string_view rest = text.substr(at);
    if (!rest.empty() && std::strchr("iInN", rest[0]) != nullptr) return true;
    return rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X');
}

/// Equal, or both so close to zero that the rounding of an underflow may tell them apart.
bool SameNumber(double a, double b) {
    return a == b || (std::fabs(a) < 2.3e-308 && std::fabs(b) < 2.3e-308);
}

/// The settings file reads whole numbers like atol (saturated to 32 bits) and decimal numbers
/// like atof in the "C" locale.
void CheckSettingsNumbers(const std::string& text) {
    long expected = std::strtol(text.c_str(), nullptr, 10);
    expected = std::max<long>(INT32_MIN, std::min<long>(INT32_MAX, expected));
    Check(kivo::ParseWholeNumber(text) == expected, "whole number like atol", text);
    if (StrtodOnlyForm(text)) return;
    Check(SameNumber(kivo::ParseDecimalNumber(text), std::strtod(text.c_str(), nullptr)),
          "decimal number like atof", text);
}

/// The conversions read a leading number (t) and a whole token (a concentration) like strtod
/// without leading blanks, where a "+" may not be followed by a "-".
void CheckConversionNumbers(const std::string& text) {
    if (text.empty() || IsCSpace(text[0])) return;
    if (StrtodOnlyForm(text)) return;
    if (text.size() >= 2 && text[0] == '+' && text[1] == '-') return;
    char* end = nullptr;
    const double expected = std::strtod(text.c_str(), &end);
    const double leading = kivo::LeadingNumber(text);
    if (std::isfinite(expected)) Check(SameNumber(leading, expected), "leading number", text);
    double whole = 0.0;
    const bool isWhole = kivo::ParseWholeNumber(std::string_view(text), whole);
    const bool expectedWhole =
        end == text.c_str() + text.size() && end != text.c_str() && std::isfinite(expected);
    Check(isWhole == expectedWhole, "whole token as number", text);
    if (isWhole) Check(SameNumber(whole, expected), "whole token value", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= sizeof(double)) {
        double value = 0.0;
        std::memcpy(&value, data, sizeof value);
        if (std::isfinite(value)) {
            CheckGeneral15(value);
            CheckGeneral6(value);
        }
    }
    // The C library conversions end at a NUL byte; the text is compared up to the first one.
    const std::string_view bytes = kivo::fuzz::AsText(data, size);
    const std::string text(bytes.substr(0, bytes.find('\0')));
    CheckSettingsNumbers(text);
    CheckConversionNumbers(text);
    return 0;
}
