#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace kivo::gui {

/// The event parameters offered for distributions, in the order of the events table's
/// columns 5 to 10.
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

/// Text of the cell in a row and column of the events table.
using CellText = std::function<QString(int row, int column)>;

/// Collects parameter `parameter` (0 to 5) of the events of `threshold` from an events table
/// of `rowCount` rows (row 0 holds the headings). A row belongs to the threshold when the
/// first nine characters of its first cell read as exactly that value; only the first run of
/// such rows counts; rows whose key or value does not read are skipped.
EventValues SelectEventValues(int rowCount, const CellText& cell, double threshold, int parameter);

/// A threshold as the selector lists it: four significant digits, lower case (1.000e-03).
QString ThresholdItemText(double threshold);

/// A value as the value list shows it: four significant digits, upper case (1.234E-05).
QString ValueListText(double value);

/// The value list's heading: the parameter, and for AUC, TWAC and TWAC-background the unit
/// (" [mg/L]", " [µg/L]", otherwise " [<unit>; Factor: <factor>]").
QString ValueListHeading(int parameter, const QString& unitName, float unitFactor);

/// True for AUC, TWAC and TWAC-background, whose histograms label their axis as 1.50E-5.
bool UsesExponentLabels(int parameter);

}  // namespace kivo::gui
