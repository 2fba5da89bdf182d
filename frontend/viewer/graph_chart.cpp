/*
 * Implements the concentration chart. It keeps a shared copy of the samples and redraws graph 0 as
 * a per-column reduction whenever the time axis changes or the widget resizes. It then refits the
 * concentration axis, unless that axis is fixed or setView is placing both axes. Mouse press, move
 * and release go to the pan drag helper first and reach QCustomPlot only when the helper does not
 * take them. Threshold shading lives on its own layer, so it can be cleared without touching other
 * items.
 */
#include "frontend/viewer/graph_chart.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <algorithm>
#include <cmath>

#include "frontend/core/graph_navigation.h"
#include "frontend/viewer/chart_axes.h"

namespace kivo::gui {
namespace {

constexpr double kLogFloor = 1e-10;
const QString kShadingLayer = QStringLiteral("shading");

}  // namespace

// Example: lower 0 and upper 10 give 10.5 on a linear axis and 11 on a log axis; a span of zero
// size or less leaves upper as it is.
double UpperWithRoom(double lower, double upper, bool logScale) {
    if (logScale) return upper * 1.1;
    return upper > lower ? upper + (upper - lower) * 0.05 : upper;
}

TGraphChart::TGraphChart(QWidget* parent) : QCustomPlot(parent) {
    // The layer sits right above the grid and so below QCustomPlot's main layer, which puts the
    // shading behind the graphs.
    addLayer(kShadingLayer, layer(QStringLiteral("grid")), QCustomPlot::limAbove);
    // Every change of the time range, whether from setView, panning, the wheel, the buttons or a
    // rectangle zoom, ends up in timeRangeChanged.
    connect(xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &TGraphChart::timeRangeChanged);
    KeepValueTicksApart(*this);
}

void TGraphChart::setSamples(std::shared_ptr<const SeriesSamples> samples) {
    samples_ = std::move(samples);
    redrawSamples();
}

void TGraphChart::setView(const QCPRange& x, const QCPRange& y) {
    // While the flag is set, the x change below redraws the samples but does not refit y, so y
    // keeps the range given here.
    settingView_ = true;
    xAxis->setRange(x);
    yAxis->setRange(y);
    settingView_ = false;
}

std::optional<ValueRange> TGraphChart::visibleValueRange() const {
    if (!samples_) return std::nullopt;
    const QCPRange range = xAxis->range();
    return VisibleValueRange(*samples_, range.lower, range.upper,
                             yAxis->scaleType() == QCPAxis::stLogarithmic);
}

void TGraphChart::fitValueAxisToVisibleData() {
    const std::optional<ValueRange> visible = visibleValueRange();
    if (!visible) return;
    if (yAxis->scaleType() == QCPAxis::stLogarithmic) {
        // Example: visible 0 to 5 on a log axis gives 1e-10 to 5.5; if the high value is not above
        // 1e-10 either, the axis spans a decade on each side of the floor.
        const double lower = std::max(visible->low, kLogFloor);
        const double upper = std::max(visible->high, lower);
        yAxis->setRange(upper > lower ? QCPRange(lower, UpperWithRoom(lower, upper, true))
                                      : QCPRange(lower / 10.0, lower * 10.0));
        return;
    }
    // A linear axis always includes zero. Example: visible 2..8 gives a room of 0.4 and the range
    // 0 to 8.4; visible -2..8 gives -2.5 to 8.5.
    const double lower = std::min(0.0, visible->low);
    const double upper = visible->high;
    // The negated comparison also catches NaN ends, because every comparison with NaN is false.
    if (!(upper > lower)) {
        yAxis->setRange(lower - 0.5, lower + 0.5);
        return;
    }
    const double room = (upper - lower) * 0.05;
    yAxis->setRange(lower < 0.0 ? lower - room : 0.0, UpperWithRoom(lower, upper, false));
}

void TGraphChart::setValueAxisFixed(bool fixed) {
    valueAxisFixed_ = fixed;
    // Releasing the axis refits it at once instead of waiting for the next zoom or pan.
    if (!fixed) {
        fitValueAxisToVisibleData();
        replot(QCustomPlot::rpQueuedReplot);
    }
}

void TGraphChart::timeRangeChanged() {
    redrawSamples();
    if (!settingView_ && !valueAxisFixed_) fitValueAxisToVisibleData();
}

void TGraphChart::redrawSamples() {
    // With no samples or no graph yet there is nothing to redraw.
    if (!samples_ || graphCount() == 0) return;
    const QCPRange range = xAxis->range();
    // Before the first layout the chart has no width; a full-screen width is drawn then.
    const int columns = axisRect()->width() > 50 ? axisRect()->width() : 2000;
    // The reduction is rebuilt for the visible range only, so its size follows the pixel width and
    // not the file length; true tells QCustomPlot the points are already sorted.
    graph(0)->data()->set(ReducedPoints(*samples_, range.lower, range.upper, columns), true);
}

void TGraphChart::processRectZoom(QRect rect, QMouseEvent* event) {
    // The base class applies the rectangle to both axes; a fixed axis keeps that value range,
    // otherwise the refit replaces it.
    QCustomPlot::processRectZoom(rect, event);
    if (!valueAxisFixed_) fitValueAxisToVisibleData();
    replot(QCustomPlot::rpQueuedReplot);
}

void TGraphChart::resizeEvent(QResizeEvent* event) {
    QCustomPlot::resizeEvent(event);
    redrawSamples();
}

void TGraphChart::setContextMenu(QMenu* menu) {
    menu_ = menu;
}

void TGraphChart::shadeExposure(int index) {
    QCPLayer* shading = layer(kShadingLayer);
    // Only rectangles on the shading layer are removed, so other items stay.
    for (QCPLayerable* item : shading->children()) {
        if (auto* rect = qobject_cast<QCPItemRect*>(item)) removeItem(rect);
    }
    // An index outside spans counts as -1, so shadedThreshold then reports no shading.
    shaded_ = index >= 0 && index < static_cast<int>(spans.size()) ? index : -1;
    if (shaded_ >= 0) {
        for (const ExposureSpan& span : spans[static_cast<std::size_t>(shaded_)]) {
            auto* rect = new QCPItemRect(this);
            rect->setLayer(shading);
            rect->setSelectable(false);
            rect->setPen(Qt::NoPen);
            rect->setBrush(QColor(255, 170, 60, 90));
            // In axis-rect ratio, y 0 is the top and 1 the bottom, so each rectangle fills the
            // full height while x follows the span's times.
            rect->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
            rect->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
            rect->topLeft->setCoords(span.start, 0.0);
            rect->bottomRight->setCoords(span.end, 1.0);
        }
    }
    replot(QCustomPlot::rpQueuedReplot);
}

int TGraphChart::shadedThreshold() const {
    return shaded_;
}

void TGraphChart::showCalendarDates(bool on) {
    if (on) {
        xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new CalendarTicker(serialOffset)));
        xAxis->setLabel(QStringLiteral("Date"));
    } else {
        xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
        xAxis->setLabel(TimeAxisTitle());
    }
    replot(QCustomPlot::rpQueuedReplot);
}

double TGraphChart::resetYLow() const {
    if (yAxis->scaleType() != QCPAxis::stLogarithmic) return bounds.yLow;
    // Labels read values below 1e-10 as zero, so a log axis ends there.
    const double lower = bounds.yLow > 0.0 ? bounds.yLow : smallestPositive;
    return std::max(lower, kLogFloor);
}

void TGraphChart::useLogScale(bool on) {
    // With no positive maximum, 1 is used as the top of the axis.
    const double upper = bounds.yHigh > 0.0 ? bounds.yHigh : 1.0;
    if (on) {
        yAxis->setScaleType(QCPAxis::stLogarithmic);
        yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new ExponentLogTicker));
        yAxis->setRange(resetYLow(), UpperWithRoom(resetYLow(), upper, true));
    } else {
        yAxis->setScaleType(QCPAxis::stLinear);
        yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new ExponentTicker));
        yAxis->setRange(0.0, UpperWithRoom(0.0, upper, false));
    }
    replot(QCustomPlot::rpQueuedReplot);
}

void TGraphChart::mousePressEvent(QMouseEvent* event) {
    // When Press takes the event, the pan drag owns it; otherwise it reaches QCustomPlot, which
    // runs the left-button rectangle zoom.
    if (panDrag_.Press(*event, xAxis->range())) {
        event->accept();
        return;
    }
    QCustomPlot::mousePressEvent(event);
}

void TGraphChart::mouseMoveEvent(QMouseEvent* event) {
    double share = 0.0;
    const TPanDrag::Step step = panDrag_.Move(*event, axisRect()->width(), share);
    if (step == TPanDrag::Step::NotDragging) {
        QCustomPlot::mouseMoveEvent(event);
        return;
    }
    if (step == TPanDrag::Step::Moved) {
        const QCPRange& start = panDrag_.StartRange();
        // The shift is taken from the range at press time, not the current one, so successive
        // moves do not add up; the negative sign moves the view against the drag direction, held
        // within the x bounds.
        const AxisSpan span =
            Panned({start.lower, start.upper}, -share * start.size(), bounds.xLow, bounds.xHigh);
        xAxis->setRange(span.min, span.max);
        replot(QCustomPlot::rpQueuedReplot);
    }
}

void TGraphChart::mouseReleaseEvent(QMouseEvent* event) {
    // Release gets the menu so that a right click without dragging can open it.
    if (panDrag_.Release(*event, menu_)) {
        event->accept();
        return;
    }
    QCustomPlot::mouseReleaseEvent(event);
}

void TGraphChart::wheelEvent(QWheelEvent* event) {
    // One notch of a standard wheel is 120 units; a purely horizontal scroll gives 0 and is
    // ignored.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0.0) return;
    const QCPRange range = xAxis->range();
    // The time under the cursor stays in place while the span shrinks or grows around it.
    const double at = xAxis->pixelToCoord(event->position().x());
    const AxisSpan span = WheelZoomed({range.lower, range.upper}, at, notches);
    xAxis->setRange(span.min, span.max);
    replot(QCustomPlot::rpQueuedReplot);
    event->accept();
}

void TGraphChart::contextMenuEvent(QContextMenuEvent* event) {
    // The mouse opens the menu on release (a right drag pans); the menu key opens it here.
    if (event->reason() != QContextMenuEvent::Mouse && menu_ != nullptr) {
        // Only non-mouse reasons open the menu here; accepting the event in every case stops it
        // from reaching the parent.
        menu_->popup(event->globalPos());
    }
    event->accept();
}

}  // namespace kivo::gui
