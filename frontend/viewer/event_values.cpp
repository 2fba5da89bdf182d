#include "frontend/viewer/event_values.h"

#include <charconv>
#include <cmath>
#include <string>

#include "frontend/number_display.h"
#include "frontend/viewer/scientific_text.h"

namespace kivo::gui {
namespace {

constexpr int kKeyLength = 9;
constexpr int kFirstParameterColumn = 5;

}  // namespace

const QStringList& ParameterNames() {
    static const QStringList names = {QStringLiteral("Event duration [days]"),
                                      QStringLiteral("Interval [days]"),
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
    if (begin != end && *begin == '+') ++begin;
    if (begin == end) return std::nullopt;
    double value = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

EventValues SelectEventValues(int rowCount, const CellText& cell, double threshold, int parameter) {
    EventValues result;
    for (int row = 1; row < rowCount; ++row) {
        const std::optional<double> key = ParseTableNumber(cell(row, 0).left(kKeyLength));
        if (!key) continue;
        if (*key != threshold) {
            if (!result.values.empty()) break;
            continue;
        }
        const std::optional<double> value =
            ParseTableNumber(cell(row, parameter + kFirstParameterColumn));
        if (!value) continue;
        if (result.values.empty() || *value < result.min) result.min = *value;
        if (result.values.empty() || *value > result.max) result.max = *value;
        result.values.push_back(*value);
    }
    return result;
}

QString ThresholdItemText(double threshold) {
    return QString::fromStdString(ScientificC(threshold, 3));
}

QString ValueListText(double value) {
    return QString::fromStdString(ScientificC(value, 3)).toUpper();
}

QString ValueListHeading(int parameter, const QString& unitName, float unitFactor) {
    QString heading = ParameterNames().value(parameter);
    if (!UsesExponentLabels(parameter)) return heading;
    if (unitName == QStringLiteral("mg/L") || unitName == QStringLiteral("µg/L")) {
        return heading + QStringLiteral(" [") + unitName + QStringLiteral("]");
    }
    return heading + QStringLiteral(" [") + unitName + QStringLiteral("; Factor: ") +
           GeneralText(static_cast<double>(unitFactor), 3) + QStringLiteral("]");
}

bool UsesExponentLabels(int parameter) {
    return parameter >= 3 && parameter <= 5;
}

}  // namespace kivo::gui
