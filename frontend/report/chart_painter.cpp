/*
 * Paints one report chart with a QPainter into a given rectangle. PaintChart cuts a plot rectangle
 * out of the area with fixed margins and pairs it with the chart in an Axes value, which every
 * drawing helper uses to map data to painter coordinates. The title, grid, tick labels and axis
 * titles are drawn unclipped. Bands, bars, lines, levels and rings follow, clipped to the plot,
 * and the border and legend come last. The painter is saved and restored around all of it.
 */
#include "frontend/report/chart_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

namespace kivo::report {
namespace {

// Line colours are picked by index modulo the count, so an eleventh line reuses the first colour.
// The legend picks the same way, so its swatches match the lines.
constexpr std::array<QRgb, 10> kLineColours = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0x9467bd, 0x8c564b,
                                               0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf, 0x393b79};
constexpr std::array<QRgb, 4> kLevelColours = {0xd62728, 0x2ca02c, 0x9467bd, 0xff7f0e};
const QColor kRacColour(0xc0, 0x00, 0x00);
// Lines beyond this count share one summary row in the legend.
constexpr int kMaxLegendEntries = 12;

QColor LineColour(std::size_t i) {
    return QColor(kLineColours[i % kLineColours.size()]);
}

QColor LevelColour(std::size_t i) {
    return QColor(kLevelColours[i % kLevelColours.size()]);
}

// Maps data to the plot rectangle.
struct Axes {
    QRectF plot;
    // Held by reference, so an Axes must not outlive its chart.
    const Chart& chart;

    // Linear example: xLow 0, xHigh 10, plot left 52 and width 100 put x 5 at 102. With logX, xLow
    // 1 and xHigh 100 put x 10 at the middle. Values below xLow are clamped to it before log10.
    double X(double x) const {
        if (chart.logX) {
            const double low = std::log10(chart.xLow), high = std::log10(chart.xHigh);
            return plot.left() +
                   (std::log10(std::max(x, chart.xLow)) - low) / (high - low) * plot.width();
        }
        return plot.left() + (x - chart.xLow) / (chart.xHigh - chart.xLow) * plot.width();
    }
    // Screen y grows downward, so yLow maps to the plot bottom and yHigh to its top.
    double Y(double y) const {
        return plot.bottom() - (y - chart.yLow) / (chart.yHigh - chart.yLow) * plot.height();
    }
};

// About five round tick values between low and high.
std::vector<double> NiceTicks(double low, double high) {
    std::vector<double> ticks;
    const double span = high - low;
    // An empty, reversed or non-finite range gives no ticks, so that axis gets no grid lines or
    // labels.
    if (!(span > 0.0) || !std::isfinite(span)) return ticks;
    const double raw = span / 5.0;
    // The step is the smallest of 1, 2, 5 or 10 times the power of ten below span/5. For 0 to 37:
    // raw is 7.4, magnitude 1, step 10, and the ticks are 0, 10, 20, 30.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= raw) break;
    }
    // The tiny tolerance keeps a last tick that rounding pushes just above high. Values that close
    // to zero are written as exactly 0.
    for (double tick = std::ceil(low / step) * step; tick <= high + step * 1e-9; tick += step)
        ticks.push_back(std::fabs(tick) < step * 1e-9 ? 0.0 : tick);
    return ticks;
}

// Four significant digits, with the locale's decimal separator.
QString TickText(double value, const QLocale& locale) {
    return locale.toString(value, 'g', 4);
}

void DrawTitleAndAxes(QPainter& painter, const QRectF& area, const Axes& axes,
                      const QLocale& locale) {
    const Chart& chart = axes.chart;
    painter.setFont(ReportFont(9, true));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), 14), Qt::AlignHCenter,
                     QString::fromStdString(chart.title));
    painter.setFont(ReportFont(7));
    painter.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 0.4));
    std::vector<std::pair<double, QString>> xTicks;
    // Ticks supplied with the chart bring their own labels and replace the computed x ticks. The y
    // axis always uses computed ticks.
    if (!chart.xTicks.empty()) {
        for (const ChartTick& tick : chart.xTicks)
            xTicks.emplace_back(tick.value, QString::fromStdString(tick.label));
    } else {
        for (double tick : NiceTicks(chart.xLow, chart.xHigh))
            xTicks.emplace_back(tick, TickText(tick, locale));
    }
    const auto yTicks = NiceTicks(chart.yLow, chart.yHigh);
    for (const auto& [value, label] : xTicks)
        painter.drawLine(QPointF(axes.X(value), axes.plot.top()),
                         QPointF(axes.X(value), axes.plot.bottom()));
    for (double value : yTicks)
        painter.drawLine(QPointF(axes.plot.left(), axes.Y(value)),
                         QPointF(axes.plot.right(), axes.Y(value)));
    painter.setPen(QPen(Qt::black, 0.6));
    for (const auto& [value, label] : xTicks) {
        const double x = axes.X(value);
        painter.drawText(QRectF(x - 30, axes.plot.bottom() + 2, 60, 10), Qt::AlignHCenter, label);
    }
    for (double value : yTicks) {
        const double y = axes.Y(value);
        // Y labels are right-aligned in the left margin, ending 3 units before the plot edge.
        painter.drawText(QRectF(area.left(), y - 5, axes.plot.left() - area.left() - 3, 10),
                         Qt::AlignRight | Qt::AlignVCenter, TickText(value, locale));
    }
    painter.setFont(ReportFont(8));
    painter.drawText(QRectF(axes.plot.left(), axes.plot.bottom() + 12, axes.plot.width(), 12),
                     Qt::AlignHCenter, QString::fromStdString(chart.xTitle));
    painter.save();
    // The y title is rotated a quarter turn counter-clockwise about a point near the area's left
    // edge, at the plot's vertical centre.
    painter.translate(area.left() + 6, axes.plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-axes.plot.height() / 2, -6, axes.plot.height(), 12), Qt::AlignHCenter,
                     QString::fromStdString(chart.yTitle));
    painter.restore();
}

void DrawBandsAndBars(QPainter& painter, const Axes& axes) {
    const Chart& chart = axes.chart;
    painter.setPen(Qt::NoPen);
    for (const ChartBand& band : chart.bands) {
        // The band's level indexes the level colours. Alpha 45 keeps the grid visible through the
        // band.
        QColor colour = LevelColour(static_cast<std::size_t>(band.level));
        colour.setAlpha(45);
        const double left = axes.X(band.xLow);
        // The 0.3 minimum keeps a band whose xHigh equals xLow visible as a thin strip.
        const double width = std::max(axes.X(band.xHigh) - left, 0.3);
        painter.fillRect(QRectF(left, axes.plot.top(), width, axes.plot.height()), colour);
    }
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 0.5));
    painter.setBrush(QColor(0x6f, 0xa8, 0xdc));
    for (const ChartBar& bar : chart.bars) {
        // Each bar rises from zero to its count. normalized gives a positive width and height
        // whichever corner comes first.
        const QRectF rect(QPointF(axes.X(bar.lower), axes.Y(bar.count)),
                          QPointF(axes.X(bar.upper), axes.Y(0.0)));
        painter.drawRect(rect.normalized());
    }
    painter.setBrush(Qt::NoBrush);
}

void DrawLines(QPainter& painter, const Axes& axes) {
    const Chart& chart = axes.chart;
    for (std::size_t i = 0; i < chart.lines.size(); ++i) {
        const ChartLine& line = chart.lines[i];
        // A lone line gets a fixed colour and no legend.
        const QColor colour = chart.lines.size() == 1 ? QColor(0x1f, 0x4e, 0x79) : LineColour(i);
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(line.points.size()));
        for (const ChartPoint& point : line.points)
            polygon << QPointF(axes.X(point.x), axes.Y(point.y));
        painter.setPen(QPen(colour, 0.7));
        painter.drawPolyline(polygon);
        if (!line.markers) continue;
        painter.setBrush(colour);
        for (const QPointF& point : polygon)
            painter.drawRect(QRectF(point - QPointF(1.3, 1.3), QSizeF(2.6, 2.6)));
        painter.setBrush(Qt::NoBrush);
    }
}

void DrawLevelsAndRings(QPainter& painter, const Axes& axes) {
    const Chart& chart = axes.chart;
    painter.setFont(ReportFont(7));
    // Counts levels whose rac flag is false, including those outside the y range. Each such level
    // thus keeps the colour of its place in the list, whether or not earlier levels are drawn.
    std::size_t threshold = 0;
    for (const ChartLevel& level : chart.levels) {
        if (level.y < chart.yLow || level.y > chart.yHigh) {
            if (!level.rac) ++threshold;
            continue;
        }
        // Levels with rac set get kRacColour and a thicker dashed pen. Their label sits in a strip
        // just above the line.
        const QColor colour = level.rac ? kRacColour : LevelColour(threshold++);
        QPen pen(colour, level.rac ? 1.0 : 0.6);
        pen.setStyle(level.rac ? Qt::DashLine : Qt::DotLine);
        painter.setPen(pen);
        const double y = axes.Y(level.y);
        painter.drawLine(QPointF(axes.plot.left(), y), QPointF(axes.plot.right(), y));
        painter.drawText(QRectF(axes.plot.left() + 3, y - 10, axes.plot.width() - 6, 9),
                         Qt::AlignLeft | Qt::AlignBottom, QString::fromStdString(level.label));
    }
    painter.setPen(QPen(kRacColour, 0.9));
    for (const ChartPoint& ring : chart.rings)
        painter.drawEllipse(QPointF(axes.X(ring.x), axes.Y(ring.y)), 3.5, 3.5);
}

void DrawLegend(QPainter& painter, const Axes& axes) {
    const Chart& chart = axes.chart;
    // Fewer than two lines need no legend.
    if (chart.lines.size() < 2) return;
    painter.setFont(ReportFont(7));
    const QFontMetricsF metrics(painter.font());
    const std::size_t shown = std::min<std::size_t>(chart.lines.size(), kMaxLegendEntries);
    double width = 0.0;
    for (std::size_t i = 0; i < shown; ++i)
        width = std::max(width,
                         metrics.horizontalAdvance(QString::fromStdString(chart.lines[i].label)));
    const double rowHeight = 9.0;
    // Adds a row for the summary when lines are cut. Example: 15 lines give 12 entries plus "and 3
    // more", so 13 rows and a box 13 * 9 + 4 = 121 units tall.
    const double rows = static_cast<double>(shown + (shown < chart.lines.size() ? 1 : 0));
    // Top right, where the falling lines of a window profile leave room.
    const QRectF box(axes.plot.right() - width - 26, axes.plot.top() + 4, width + 22,
                     rows * rowHeight + 4);
    painter.setPen(QPen(QColor(0xaa, 0xaa, 0xaa), 0.4));
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(box);
    painter.setBrush(Qt::NoBrush);
    for (std::size_t i = 0; i < shown; ++i) {
        const double y = box.top() + 2 + rowHeight * static_cast<double>(i);
        painter.setPen(QPen(LineColour(i), 1.2));
        painter.drawLine(QPointF(box.left() + 3, y + 4.5), QPointF(box.left() + 15, y + 4.5));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(box.left() + 18, y, width + 2, rowHeight), Qt::AlignVCenter,
                         QString::fromStdString(chart.lines[i].label));
    }
    if (shown < chart.lines.size()) {
        painter.drawText(QRectF(box.left() + 18, box.bottom() - rowHeight - 2, width, rowHeight),
                         Qt::AlignVCenter,
                         QStringLiteral("and %1 more").arg(chart.lines.size() - shown));
    }
}

}  // namespace

// setPixelSize makes size count in painter units, so text scales with the chart.
QFont ReportFont(int size, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(size);
    font.setBold(bold);
    // No ligatures: "ff" in a checksum stays two letters when copied from the PDF.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void PaintChart(QPainter& painter, const QRectF& area, const Chart& chart, const QLocale& locale) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The margins leave 52 units at the left, 8 at the right, 18 at the top and 28 at the bottom.
    // For example, a 752 by 292 area gives a 692 by 246 plot.
    const QRectF plot(area.left() + 52, area.top() + 18, area.width() - 60, area.height() - 46);
    const Axes axes{plot, chart};
    DrawTitleAndAxes(painter, area, axes, locale);
    painter.save();
    // Keeps the content inside the plot when data fall outside the axis ranges. The inner restore
    // lifts the clip before the border and legend are drawn.
    painter.setClipRect(plot);
    DrawBandsAndBars(painter, axes);
    DrawLines(painter, axes);
    DrawLevelsAndRings(painter, axes);
    painter.restore();
    painter.setPen(QPen(Qt::black, 0.6));
    painter.drawRect(plot);
    DrawLegend(painter, axes);
    painter.restore();
}

}  // namespace kivo::report
