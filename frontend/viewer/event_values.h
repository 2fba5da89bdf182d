#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "common/result_reader.h"

namespace kivo::gui {

/// The event parameters offered for distributions, in the order of the events table's
/// columns from the duration on.
const QStringList& ParameterNames();

/// A number of an engine table ("." as decimal separator whatever the locale, blanks around
/// allowed); nothing for text that is not wholly a finite number.
std::optional<double> ParseTableNumber(const QString& text);

/// The values of one parameter for one threshold.
struct EventValues {
    std::vector<double> values;
    double min = 0.0;
    double max = 0.0;
};

/// Parameter `parameter` (0 to 5) of an event: its duration, interval, number of extrema,
/// AUC, TWAC or TWAC-background; nothing for an event without that value (the interval of
/// the first event of a threshold) or an unknown parameter.
std::optional<double> ParameterValue(const kivo::EventRecord& event, int parameter);

/// Collects parameter `parameter` of the events of `threshold` from the rows of an events
/// table. A row belongs to the threshold when the first nine characters of its threshold text
/// read as exactly that value; only the first run of such rows counts; rows without the value
/// are skipped.
EventValues SelectEventValues(const std::vector<kivo::EventRecord>& events, double threshold,
                              int parameter);

/// A threshold as the selectors list it: four significant digits, lower case, with the
/// locale's decimal separator (1.000e-03, 1,000e-03).
QString ThresholdItemText(double threshold, const QLocale& locale = QLocale());

/// The threshold as the events table keys its rows: rounded to four significant digits.
double ThresholdTableKey(double threshold);

/// A value as the value list shows it, in the events table's form with the locale's decimal
/// separator: AUC and TWAC with four significant digits (1.234e-05), durations and intervals
/// with three decimals (12.500), the number of extrema (parameter 2) as a whole number.
QString ValueListText(double value, int parameter, const QLocale& locale = QLocale());

/// A parameter's heading with its unit, as lists, chart titles and axes name it: durations
/// and intervals in days, extrema as a count, AUC in h*unit, TWAC and TWAC-background in the
/// unit (" [mg/L]", " [µg/L]", otherwise " [<unit>; Factor: <factor>]").
QString ParameterHeading(int parameter, const QString& unitName, float unitFactor);

/// True for the number of extrema, whose values and axis ticks are whole numbers.
bool IsCountParameter(int parameter);

/// True for AUC, TWAC and TWAC-background, whose histograms label their axis as 1.50E-5.
bool UsesExponentLabels(int parameter);

}  // namespace kivo::gui
