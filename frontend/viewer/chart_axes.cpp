/*
 * Supplies QCustomPlot tickers whose labels use fixed number formats, and a ticker that shows
 * calendar dates for a day axis. CalendarTicker converts the axis range into Unix seconds, lets
 * QCPAxisTickerDateTime place the ticks and labels, and converts the tick positions back into
 * days. KeepValueTicksApart adjusts the value axis tick count after each layout.
 */
#include "frontend/viewer/chart_axes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/result_tables.h"
#include "frontend/core/scientific_text.h"
#include "frontend/viewer/table_text.h"

namespace kivo::gui {
namespace {

/// The most ticks a value axis aims at: the toolkit's own choice on a chart of usual height.
constexpr int kMostValueTicks = 5;
/// The height a tick of the value axis needs, in label heights.
constexpr int kLabelHeightsPerTick = 3;

/// Date-time serial of 1 January 1970, the epoch of the toolkit's date-time ticks.
constexpr double kUnixEpochSerial = 25569.0;
constexpr double kSecondsPerDay = 86400.0;

}  // namespace

void KeepValueTicksApart(QCustomPlot& chart) {
    // The chart is the connection's context, so the connection ends when the chart is destroyed;
    // the lambda holds the chart only by reference.
    QObject::connect(&chart, &QCustomPlot::afterLayout, &chart, [&chart]() {
        QCPAxis* axis = chart.yAxis;
        if (axis == nullptr || axis->ticker().isNull()) return;
        const int labelHeight = std::max(QFontMetrics(axis->tickLabelFont()).height(), 1);
        // For example, with a label height of 15 px, a 150 px axis rect gives 150 / 45 = 3 ticks,
        // 300 px gives 6, clamped to 5, and 60 px gives 1, raised to 2.
        const int count = std::clamp(
            axis->axisRect()->height() / (kLabelHeightsPerTick * labelHeight), 2, kMostValueTicks);
        // Replotting only when the count changed stops afterLayout from triggering itself without
        // end.
        if (axis->ticker()->tickCount() == count) return;
        axis->ticker()->setTickCount(count);
        chart.replot(QCustomPlot::rpQueuedReplot);
    });
}

QString TimeAxisTitle() {
    return TableText(kEventsTitles[EventsColumn::T].stem);
}

QString ExponentLabelText(double value, const QLocale& locale, bool zeroRule) {
    if (!std::isfinite(value)) return QString::number(value);
    if (zeroRule && std::fabs(value) < 1e-10) return QStringLiteral("0");
    // ScientificC gives two mantissa decimals; the exponent is parsed back with atoi. For example,
    // "-1.50e-05" becomes "-1.50E-5", or "-1,50E-5" with a comma decimal point.
    const std::string text = ScientificC(value, 2);  // e.g. "-1.50e-05"
    const std::size_t e = text.find('e');
    const QString mantissa =
        QString::fromStdString(text.substr(0, e)).replace(QLatin1Char('.'), locale.decimalPoint());
    const int exponent = std::atoi(text.c_str() + e + 1);
    return mantissa + (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
           QString::number(std::abs(exponent));
}

QString GroupedLabelText(double value, const QLocale& locale) {
    if (!std::isfinite(value)) return QString::number(value);
    // Rounding to three decimals first lets a value such as 0.00049 print as 0. The test against
    // 0.0 turns -0.0 into 0.0, so no "-0" appears.
    const double rounded = std::round(value * 1000.0) / 1000.0;
    QLocale grouping = locale;
    // Clearing OmitGroupSeparator forces thousands grouping even when the locale asked to omit it.
    grouping.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    QString text = grouping.toString(rounded == 0.0 ? 0.0 : rounded, 'f', 3);
    const QString point = locale.decimalPoint();
    const qsizetype pointAt = text.lastIndexOf(point);
    // Trailing zeros are trimmed only when a decimal point is present, so zeros of a whole number
    // are kept. For example, 1234.5 becomes "1,234.500" and then "1,234.5", and 1000 becomes
    // "1,000.000" and then "1,000".
    if (pointAt >= 0) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(point)) text.chop(point.size());
    }
    return text;
}

QString ExponentTicker::getTickLabel(double tick, const QLocale& locale, QChar, int) {
    return ExponentLabelText(tick, locale);
}

QString ExponentLogTicker::getTickLabel(double tick, const QLocale& locale, QChar, int) {
    // A log axis never shows zero, so the rule that prints tiny magnitudes as "0" is off.
    return ExponentLabelText(tick, locale, false);
}

QString GroupedTicker::getTickLabel(double tick, const QLocale& locale, QChar, int) {
    return GroupedLabelText(tick, locale);
}

double WholeNumberTicker::getTickStep(const QCPRange& range) {
    // The toolkit's step is rounded and kept at 1 or more; for example, 0.4 becomes 1 and 2.6
    // becomes 3.
    return std::max(1.0, std::round(QCPAxisTicker::getTickStep(range)));
}

QString WholeNumberTicker::getTickLabel(double tick, const QLocale& locale, QChar, int) {
    return locale.toString(std::round(tick), 'f', 0);
}

CalendarTicker::CalendarTicker(double serialOffset) : serialOffset_(serialOffset) {
    // UTC keeps ticks free of time-zone and daylight-saving shifts.
    setDateTimeSpec(Qt::UTC);
    setDateTimeFormat(QStringLiteral("yyyy-MM-dd\nhh:mm"));
}

void CalendarTicker::generate(const QCPRange& range, const QLocale& locale, QChar formatChar,
                              int precision, QVector<double>& ticks, QVector<double>* subTicks,
                              QVector<QString>* tickLabels) {
    const auto toSeconds = [this](double t) {
        // A tick at t stands for serial t + offset; subtracting the 1970 serial and multiplying by
        // 86400 gives Unix seconds. For example, with t = 0 and offset 25569, the result is 0
        // seconds.
        return (t + serialOffset_ - kUnixEpochSerial) * kSecondsPerDay;
    };
    const auto toDays = [this](double seconds) {
        return seconds / kSecondsPerDay + kUnixEpochSerial - serialOffset_;
    };
    const QCPRange seconds(toSeconds(range.lower), toSeconds(range.upper));
    // Whole days need no time of day; shorter views show it.
    setDateTimeFormat(seconds.size() > 4 * kSecondsPerDay ? QStringLiteral("yyyy-MM-dd")
                                                          : QStringLiteral("yyyy-MM-dd\nhh:mm"));
    QCPAxisTickerDateTime::generate(seconds, locale, formatChar, precision, ticks, subTicks,
                                    tickLabels);
    // The labels were made from seconds and stay as they are; only the tick and subtick positions
    // go back to axis days.
    for (double& tick : ticks) tick = toDays(tick);
    if (subTicks != nullptr) {
        for (double& tick : *subTicks) tick = toDays(tick);
    }
}

}  // namespace kivo::gui
