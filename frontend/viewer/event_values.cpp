/*
 * Turns the rows of an events table into the values of one parameter at one threshold, and formats
 * parameters, thresholds and values for the distribution page. SelectEventValues compares each
 * row's threshold text, read through ParseTableNumber, with a key that ThresholdTableKey also
 * obtains through ParseTableNumber. ParameterValue picks the column by parameter index 0 to 5, the
 * order that ParameterNames, ParameterHeading and the two predicates share.
 */
#include "frontend/viewer/event_values.h"

#include <charconv>
#include <cmath>
#include <string>

#include "common/result_tables.h"
#include "frontend/core/scientific_text.h"
#include "frontend/viewer/table_text.h"
#include "frontend/widgets/number_display.h"

namespace kivo::gui {
namespace {

constexpr int kKeyLength = 9;

/// The threshold of an event row as the distributions key it: the first nine characters of its
/// text read as a number (a negative threshold, of ten characters, never matches).
std::optional<double> ThresholdKeyOf(const kivo::EventRecord& event) {
    return ParseTableNumber(TableText(event.threshold.key).left(kKeyLength));
}

}  // namespace

const QStringList& ParameterNames() {
    // Built once, on the first call; the second name is taken from the events table's interval
    // column title.
    static const QStringList names = {QStringLiteral("Event duration [days]"),
                                      TableText(kEventsTitles[EventsColumn::Interval].stem),
                                      QStringLiteral("No. of extrema"),
                                      QStringLiteral("AUC"),
                                      QStringLiteral("TWAC"),
                                      QStringLiteral("TWAC-background")};
    return names;
}

std::optional<double> ParseTableNumber(const QString& text) {
    const std::string bytes = text.trimmed().toStdString();
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    // from_chars rejects a leading '+', so one is skipped here; a lone "+" leaves nothing and
    // fails.
    if (begin != end && *begin == '+') ++begin;
    if (begin == end) return std::nullopt;
    double value = 0.0;
    // from_chars always reads '.' as the decimal separator, whatever the locale.
    const auto [stop, error] = std::from_chars(begin, end, value);
    // Trailing characters make the parse fail, e.g. "1.5e-3 x" (the outer blanks were trimmed);
    // infinities and NaN are refused as not finite.
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> ParameterValue(const kivo::EventRecord& event, int parameter) {
    // The case order is the parameter index shared with ParameterNames, ParameterHeading,
    // IsCountParameter (2) and UsesExponentLabels (3 to 5).
    switch (parameter) {
        case 0:
            return event.duration;
        case 1:
            return event.interval;
        case 2:
            return event.extremaCount;
        case 3:
            return event.auc;
        case 4:
            return event.twacEvent;
        case 5:
            return event.twacBackground;
        default:
            return std::nullopt;
    }
}

EventValues SelectEventValues(const std::vector<kivo::EventRecord>& events, double threshold,
                              int parameter) {
    EventValues result;
    for (const kivo::EventRecord& event : events) {
        const std::optional<double> key = ThresholdKeyOf(event);
        // A row whose key does not parse neither counts nor ends a run.
        if (!key) continue;
        if (*key != threshold) {
            // Once values were collected, the first row of another threshold ends the search: with
            // keys 1e-3, 1e-3, 2e-3, 1e-3 and threshold 1e-3, only the first two rows count.
            // Matching rows without a value do not start the run.
            if (!result.values.empty()) break;
            continue;
        }
        const std::optional<double> value = ParameterValue(event, parameter);
        if (!value) continue;
        // The first value sets both min and max; later ones only widen them.
        if (result.values.empty() || *value < result.min) result.min = *value;
        if (result.values.empty() || *value > result.max) result.max = *value;
        result.values.push_back(*value);
    }
    return result;
}

QString ThresholdItemText(double threshold, const QLocale& locale) {
    return QString::fromStdString(ScientificC(threshold, 3))
        .replace(QLatin1Char('.'), locale.decimalPoint());
}

double ThresholdTableKey(double threshold) {
    // Rounds through the same scientific text the selectors show and reads it back with
    // ParseTableNumber, the parse used for row keys, because SelectEventValues compares keys with
    // exact equality; e.g. 0.00123456 becomes 0.001235. Text that does not parse falls back to the
    // threshold as given.
    return ParseTableNumber(QString::fromStdString(ScientificC(threshold, 3))).value_or(threshold);
}

QString ValueListText(double value, int parameter, const QLocale& locale) {
    // Counts are rounded before printing, so 3.0 shows as 3, with the locale's grouping for large
    // numbers.
    if (IsCountParameter(parameter) && std::isfinite(value)) {
        return locale.toString(std::round(value), 'f', 0);
    }
    // Non-finite values always take the scientific form, even for durations.
    const QString text = UsesExponentLabels(parameter) || !std::isfinite(value)
                             ? QString::fromStdString(ScientificC(value, 3))
                             : QString::number(value, 'f', 3);
    return QString(text).replace(QLatin1Char('.'), locale.decimalPoint());
}

QString ParameterHeading(int parameter, const QString& unitName, float unitFactor) {
    static const char* const kNames[] = {
        "Event duration", "Interval", "No. of extrema", "AUC", "TWAC", "TWAC-background"};
    // Outside 0 to 5 the heading is empty.
    if (parameter < 0 || parameter > 5) return QString();
    const QString name = QString::fromLatin1(kNames[parameter]);
    if (parameter <= 1) return name + QStringLiteral(" [days]");
    if (IsCountParameter(parameter)) return name + QStringLiteral(" [count]");
    // Only AUC (3) gets "h*" before the unit, e.g. "AUC [h*µg/L]".
    const QString unit = parameter == 3 ? QStringLiteral("h*") + unitName : unitName;
    // For any unit other than mg/L and µg/L, the factor's text follows the unit, e.g. "TWAC [ng/L;
    // Factor: " then the factor and "]".
    if (unitName == QStringLiteral("mg/L") || unitName == QStringLiteral("µg/L")) {
        return name + QStringLiteral(" [") + unit + QStringLiteral("]");
    }
    return name + QStringLiteral(" [") + unit + QStringLiteral("; Factor: ") +
           GeneralText(static_cast<double>(unitFactor), 3) + QStringLiteral("]");
}

bool IsCountParameter(int parameter) {
    return parameter == 2;
}

bool UsesExponentLabels(int parameter) {
    return parameter >= 3 && parameter <= 5;
}

}  // namespace kivo::gui
