/*
 * Formats doubles as locale-aware scientific or general text and parses edit-field text back into
 * numbers. Formatting goes through RoundToDigits, which rounds with std::to_chars and splits the
 * result into sign, digit string and decimal exponent; ScientificText and GeneralText then lay out
 * those digits with the locale's decimal point. Parsing runs the other way: ParseLocaleNumber
 * trims spaces, CanonicalNumberText checks the text and rewrites it with "." as separator, and
 * std::from_chars converts it; ParseUnitFactor further limits the result to the float range.
 * ParseSegmentNumber and TrimBlanksAndControls stand apart from this path.
 */
#include "frontend/widgets/number_display.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kivo::gui {
namespace {

// Compares raw code points, so only '0'..'9' count, whatever the locale.
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value as d1.d2d3… × 10^exponent; for example 1234.5 at 3 digits gives digits "123" and
// exponent 3.
struct RoundedDigits {
    bool negative = false;
    std::string digits;  // significant digits, trailing zeros kept
    int exponent = 0;    // power of ten of the first digit
};

// Rounds with std::to_chars, which never looks at the C locale: printf's %e would write the
// decimal separator of the locale Qt installs from the environment.
RoundedDigits RoundToDigits(double value, int significantDigits) {
    char buffer[64];
    // Precision counts the digits after the first one, so the range is 0..16; 17 significant
    // digits are enough to tell any two doubles apart.
    const int precision = std::clamp(significantDigits, 1, 17) - 1;
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       std::chars_format::scientific, precision);
    const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    RoundedDigits result;
    std::size_t pos = 0;
    if (text[pos] == '-') {
        result.negative = true;
        ++pos;
    }
    // Callers pass only finite values, so the text always has an 'e'; the loop skips the '.',
    // turning "-1.50e+02" into negative, "150".
    const std::size_t ePos = text.find('e');
    for (std::size_t i = pos; i < ePos; ++i) {
        if (IsAsciiDigit(text[i])) result.digits += text[i];
    }
    std::size_t exponentFrom = ePos + 1;
    // std::from_chars for int accepts a leading '-' but not '+', so the '+' is stepped over.
    if (text[exponentFrom] == '+') ++exponentFrom;
    std::from_chars(text.data() + exponentFrom, text.data() + text.size(), result.exponent);
    return result;
}

QString NonFiniteText(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Only U+0020 is removed; tabs and other blanks stay and make the number invalid.
QString TrimSpaces(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' ')) ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' ')) --end;
    return text.mid(begin, end - begin);
}

// Checks sign, digits, one decimal separator and an exponent, and returns the number text
// with "." as separator; empty when the text is no number.
std::string CanonicalNumberText(const QString& text, const QString& separator) {
    std::string result;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // A '+' is dropped rather than copied, because std::from_chars rejects a leading '+'.
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        if (text[i] == QLatin1Char('-')) result += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < n && IsAsciiDigit(text[i])) {
        result += char(text[i].unicode());
        ++mantissaDigits;
        ++i;
    }
    // The separator is matched as a whole string. "1,5e-3" under a "," locale becomes "1.5e-3",
    // while "1.5" under that locale fails at the '.' and yields empty.
    if (!separator.isEmpty() && text.mid(i, separator.size()) == separator) {
        result += '.';
        i += separator.size();
        while (i < n && IsAsciiDigit(text[i])) {
            result += char(text[i].unicode());
            ++mantissaDigits;
            ++i;
        }
    }
    // Digits on either side of the separator count, so ".5" and "1." pass, but "-" or a lone
    // separator does not.
    if (mantissaDigits == 0) return {};
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        result += 'e';
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            result += char(text[i].unicode());
            ++i;
        }
        int exponentDigits = 0;
        while (i < n && IsAsciiDigit(text[i])) {
            result += char(text[i].unicode());
            ++exponentDigits;
            ++i;
        }
        // An 'e' with no digits after it, as in "1e" or "1e+", makes the whole text invalid.
        if (exponentDigits == 0) return {};
    }
    // Any leftover character, including trailing letters, rejects the text.
    return i == n ? result : std::string();
}

}  // namespace

// Always gives a signed exponent without zero padding; 150 at 5 digits gives "1.5000E+2", and 0
// gives "0.0000E+0".
QString ScientificText(double value, int significantDigits, const QLocale& locale) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    const RoundedDigits rounded = RoundToDigits(value, significantDigits);
    QString text = rounded.negative ? QStringLiteral("-") : QString();
    // std::to_chars always writes at least one digit, so digits[0] exists.
    text += QLatin1Char(rounded.digits[0]);
    if (rounded.digits.size() > 1) {
        text += locale.decimalPoint();
        text += QString::fromLatin1(rounded.digits.substr(1));
    }
    text += rounded.exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    text += QString::number(std::abs(rounded.exponent));
    return text;
}

// Follows %g: trailing zeros are dropped, and the plain form is used when -4 <= exponent <
// significantDigits. The exponent is taken after rounding, so 9.99 at 2 digits becomes "10". 1000
// at 4 digits gives "1000"; at 3 digits it gives "1E3".
QString GeneralText(double value, int significantDigits, const QLocale& locale) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    // This also catches -0.0, which is shown as "0" without a sign.
    if (value == 0.0) return QStringLiteral("0");
    RoundedDigits rounded = RoundToDigits(value, significantDigits);
    std::string digits = rounded.digits;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = rounded.exponent;
    const int digitCount = static_cast<int>(digits.size());
    QString text = rounded.negative ? QStringLiteral("-") : QString();
    if (exponent >= -4 && exponent < significantDigits) {
        if (exponent >= 0) {
            // Positions beyond the remaining digits are padded with '0'. For 1000, the digits "1"
            // with exponent 3 become "1000".
            for (int i = 0; i <= exponent; ++i)
                text += QLatin1Char(i < digitCount ? digits[i] : '0');
            if (digitCount > exponent + 1) {
                text += locale.decimalPoint();
                text += QString::fromLatin1(digits.substr(exponent + 1));
            }
        } else {
            // Leading zeros come before the digits. 0.00012 at 3 digits has digits "12" and
            // exponent -4, which gives "0.00012".
            text += QLatin1Char('0');
            text += locale.decimalPoint();
            text += QString(-exponent - 1, QLatin1Char('0'));
            text += QString::fromLatin1(digits);
        }
        return text;
    }
    text += QLatin1Char(digits[0]);
    if (digitCount > 1) {
        text += locale.decimalPoint();
        text += QString::fromLatin1(digits.substr(1));
    }
    // Unlike ScientificText, a positive exponent has no '+': 1E3, but 1.2E-5.
    text += QLatin1Char('E');
    if (exponent < 0) text += QLatin1Char('-');
    text += QString::number(std::abs(exponent));
    return text;
}

std::optional<double> ParseLocaleNumber(const QString& text, const QLocale& locale) {
    const std::string canonical = CanonicalNumberText(TrimSpaces(text), locale.decimalPoint());
    if (canonical.empty()) return std::nullopt;
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    // A value outside the double range, such as "1e999", comes back as an error and gives nullopt.
    if (error != std::errc() || end != canonical.data() + canonical.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseUnitFactor(const QString& text, const QLocale& locale) {
    const std::optional<double> value = ParseLocaleNumber(text, locale);
    // Magnitudes above FLT_MAX are refused, so the cast never leaves the float range.
    if (!value || std::fabs(*value) > FLT_MAX) return std::nullopt;
    return static_cast<float>(*value);
}

// Only leading spaces are skipped; a trailing space fails the digit check, so "12 " and a bare "+"
// give nullopt, and "  -12" gives -12.
std::optional<int> ParseSegmentNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
    const QString number = text.mid(i);
    qsizetype digitsFrom = 0;
    if (!number.isEmpty() && (number[0] == QLatin1Char('+') || number[0] == QLatin1Char('-'))) {
        digitsFrom = 1;
    }
    if (number.size() == digitsFrom) return std::nullopt;
    for (qsizetype j = digitsFrom; j < number.size(); ++j) {
        if (!IsAsciiDigit(number[j])) return std::nullopt;
    }
    bool ok = false;
    const int value = number.toInt(&ok, 10);
    // QString::toInt fails when the value does not fit an int, so out-of-range digits give
    // nullopt.
    if (!ok) return std::nullopt;
    return value;
}

// Every UTF-16 unit up to 0x20 is cut: space, tab, CR, LF and the other C0 controls. DEL and
// non-ASCII spaces stay.
QString TrimBlanksAndControls(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20) ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20) --end;
    return text.mid(begin, end - begin);
}

}  // namespace kivo::gui
