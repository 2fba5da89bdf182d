/*
 * Plots the window profile with QCustomPlot. Each input file gets one graph over a logarithmic
 * window-size axis, thresholds get dotted lines, and there is an optional RAC line with circled
 * points above it. Below the plot, a footer holds the legend and a note naming the files without
 * values. showProfile rebuilds everything from a ProfileView and records the x and y extents that
 * resetView restores and that zoom-out and scrolling are bounded by. Navigation works on log10 of
 * the x range and leaves y as it is. After each layout the x tick labels are thinned so they do
 * not overlap, and each resize refits the footer.
 */
#include "frontend/viewer/window_profile_chart.h"

#include <QContextMenuEvent>
#include <QMap>
#include <QMenu>
#include <algorithm>
#include <cmath>

#include "common/result_tables.h"
#include "frontend/core/graph_navigation.h"
#include "frontend/viewer/chart_axes.h"
#include "frontend/viewer/table_text.h"

namespace kivo::gui {
namespace {

// Room left and right of the first and last window on the logarithmic axis (a factor).
constexpr double kWindowMargin = 1.25;
// Above this many lines, the legend is left out and lines and markers are drawn without
// antialiasing.
constexpr std::size_t kManyLines = 12;

// Line i takes colour i modulo 10.
const QColor kLineColours[] = {QColor(31, 119, 180),  QColor(255, 127, 14),  QColor(44, 160, 44),
                               QColor(214, 39, 40),   QColor(148, 103, 189), QColor(140, 86, 75),
                               QColor(227, 119, 194), QColor(127, 127, 127), QColor(188, 189, 34),
                               QColor(23, 190, 207)};
const QCPScatterStyle::ScatterShape kMarkers[] = {
    QCPScatterStyle::ssCircle,  QCPScatterStyle::ssSquare,          QCPScatterStyle::ssTriangle,
    QCPScatterStyle::ssDiamond, QCPScatterStyle::ssCross,           QCPScatterStyle::ssPlus,
    QCPScatterStyle::ssStar,    QCPScatterStyle::ssTriangleInverted};

/// "No values for: a; b" with line breaks between names, so that each name is shown whole
/// within `room` pixels.
QString WithoutValuesNote(const QStringList& names, const QFont& font, int room) {
    const QFontMetrics metrics(font);
    QString text = QStringLiteral("No values for:");
    int lineWidth = metrics.horizontalAdvance(text);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString part =
            QLatin1Char(' ') + names[i] + (i + 1 < names.size() ? QStringLiteral(";") : QString());
        const int partWidth = metrics.horizontalAdvance(part);
        if (lineWidth + partWidth > room) {
            text += QLatin1Char('\n');
            lineWidth = 0;
        }
        text += part;
        lineWidth += partWidth;
    }
    return text;
}

// The navigation helpers work in decades: a range of 1 to 100 becomes 0 to 2. Both ends must be
// positive for log10.
AxisSpan LogSpan(const QCPRange& range) {
    return {std::log10(range.lower), std::log10(range.upper)};
}

// x is given as a ratio of the axis rect from 0 to 1, so the line spans the full width at any
// zoom, while y stays in plot coordinates.
QCPItemStraightLine* HorizontalLine(QCustomPlot& chart, double y, const QPen& pen) {
    auto* line = new QCPItemStraightLine(&chart);
    line->setPen(pen);
    line->setSelectable(false);
    line->point1->setTypeX(QCPItemPosition::ptAxisRectRatio);
    line->point2->setTypeX(QCPItemPosition::ptAxisRectRatio);
    line->point1->setCoords(0.0, y);
    line->point2->setCoords(1.0, y);
    return line;
}

}  // namespace

// Each value strictly above the RAC becomes a point at its window's day count. NaN never compares
// greater, so missing values add nothing, and a view without a RAC gives no points.
std::vector<QPointF> PointsAboveRac(const ProfileView& view) {
    std::vector<QPointF> points;
    if (!view.hasRac) return points;
    for (const ProfileLine& line : view.lines) {
        for (std::size_t w = 0; w < line.values.size() && w < view.windows.size(); ++w) {
            if (line.values[w] > view.rac)
                points.emplace_back(view.windows[w].days, line.values[w]);
        }
    }
    return points;
}

TWindowProfileChart::TWindowProfileChart(QWidget* parent) : QCustomPlot(parent) {
    setBackground(Qt::white);
    setLocale(QLocale());
    setSelectionRectMode(QCP::srmZoom);
    selectionRect()->setPen(QPen(QColor(0x80, 0x80, 0x80)));
    selectionRect()->setBrush(QColor(0xC0, 0xC0, 0xC0, 128));
    // The new top row takes the title, which moves the axis rect to row 1; the footer is added as
    // row 2 below it.
    plotLayout()->insertRow(0);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(15);
    titleFont.setBold(true);
    title_ = new QCPTextElement(this, QString(), titleFont);
    plotLayout()->addElement(0, 0, title_);
    axisRect()->setupFullAxesBox(false);
    KeepValueTicksApart(*this);
    QFont axisFont(QStringLiteral("Arial"));
    axisFont.setPixelSize(13);
    xAxis->setLabelFont(axisFont);
    yAxis->setLabelFont(axisFont);
    xAxis->setLabel(TableText(kWindowTitles[WindowColumn::WindowSize].stem));
    xAxis->setScaleType(QCPAxis::stLogarithmic);
    xAxis->grid()->setVisible(true);
    yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new ExponentTicker));
    // The top and right axes only close the frame around the plot; they carry no ticks or labels.
    for (QCPAxis* axis : {xAxis2, yAxis2}) {
        axis->setVisible(true);
        axis->setTicks(false);
        axis->setTickLabels(false);
    }
    QFont legendFont(QStringLiteral("Arial"));
    legendFont.setPixelSize(11);
    legend->setFont(legendFont);
    legend->setBrush(QColor(255, 255, 255, 220));
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    // Legend and note sit below the plot, where they cover no point and no label.
    axisRect()->insetLayout()->take(legend);
    footer_ = new QCPLayoutGrid;
    plotLayout()->addElement(2, 0, footer_);
    // A near-zero stretch keeps the footer at its minimum height and leaves the rest of the chart
    // to the plot.
    plotLayout()->setRowStretchFactor(2, 0.001);
    footer_->setRowSpacing(2);
    QFont noteFont(QStringLiteral("Arial"));
    noteFont.setPixelSize(11);
    note_ = new QCPTextElement(this, QString(), noteFont);
    note_->setTextColor(QColor(160, 0, 0));
    note_->setTextFlags(Qt::AlignLeft | Qt::AlignTop);
    note_->setLayer(QStringLiteral("legend"));
    legend->setVisible(false);
    note_->setVisible(false);
    // Thinning needs the axis's pixel positions, which are known only after layout.
    connect(this, &QCustomPlot::afterLayout, this, &TWindowProfileChart::thinWindowLabels);
}

void TWindowProfileChart::showFooter(bool legendWanted, const QStringList& withoutValues) {
    legendWanted_ = legendWanted;
    withoutValues_ = withoutValues;
    arrangeFooter();
}

void TWindowProfileChart::arrangeFooter() {
    // Takes the legend and note out of the footer and then adds back only the shown ones in order,
    // legend first and note below it, so no empty row is left between them.
    const QList<QCPLayoutElement*> shown = footer_->elements(false);
    for (QCPLayoutElement* element :
         {static_cast<QCPLayoutElement*>(legend), static_cast<QCPLayoutElement*>(note_)}) {
        if (shown.contains(element)) footer_->take(element);
    }
    footer_->simplify();
    // A legend that would take more than a third of the chart leaves the room to the plot;
    // the tool tips still name the lines.
    const bool legendShown = legendWanted_ && fitLegendColumns() <= height() / 3;
    legend->setVisible(legendShown);
    int row = 0;
    if (legendShown) footer_->addElement(row++, 0, legend);
    note_->setVisible(!withoutValues_.isEmpty());
    if (withoutValues_.isEmpty()) return;
    // The note wraps at 40 pixels less than the chart width, but never narrower than 200 pixels.
    note_->setText(WithoutValuesNote(withoutValues_, note_->font(), std::max(200, width() - 40)));
    footer_->addElement(row, 0, note_);
}

// Wraps the legend into as many columns of the widest entry as fit the chart width, and returns
// the height the wrapped legend needs. Example: width 620 gives room 600; widest 140 plus spacing
// 10 gives 4 columns; 10 entries then take 3 rows.
int TWindowProfileChart::fitLegendColumns() {
    int widest = 1;
    int entries = 0;
    int rowHeight = 0;
    for (int i = 0; i < legend->itemCount(); ++i) {
        if (QCPAbstractLegendItem* entry = legend->item(i)) {
            const QSize size = entry->minimumOuterSizeHint();
            widest = std::max(widest, size.width());
            rowHeight = std::max(rowHeight, size.height());
            ++entries;
        }
    }
    // With no entries the legend needs no height, so arrangeFooter always finds that it fits.
    if (entries == 0) return 0;
    const int room = width() - 20;
    const int columns = std::clamp(room / (widest + legend->columnSpacing()), 1, entries);
    legend->setWrap(columns);
    // Also closes the gaps that removed entries leave.
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
    const int rows = (entries + columns - 1) / columns;
    return rows * (rowHeight + legend->rowSpacing()) + 8;
}

// Refits the footer to the new size before the base class handles the resize.
void TWindowProfileChart::resizeEvent(QResizeEvent* event) {
    arrangeFooter();
    QCustomPlot::resizeEvent(event);
}

// Keeps a label only when its left edge lies at least 4 pixels right of the last kept label's
// right edge. The other ticks stay with empty text, so their grid lines remain. Days are sorted
// and deduplicated first, so labels are checked from left to right.
void TWindowProfileChart::thinWindowLabels() {
    auto ticker = xAxis->ticker().dynamicCast<QCPAxisTickerText>();
    // Before the first showProfile the x axis has no text ticker, and there is nothing to thin.
    if (ticker.isNull() || windows_.empty()) return;
    std::vector<int> days;
    for (const ProfileWindow& window : windows_) days.push_back(window.days);
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    const QFontMetrics metrics(xAxis->tickLabelFont());
    QMap<double, QString> labels;
    double lastRight = -1e9;
    for (const int day : days) {
        const QString text = QString::number(day);
        const double x = xAxis->coordToPixel(day);
        const double half = metrics.horizontalAdvance(text) / 2.0;
        const bool fits = x - half >= lastRight + 4.0;
        labels.insert(day, fits ? text : QString());
        if (fits) lastRight = x + half;
    }
    // Setting ticks and replotting leads to another layout that calls this again; comparing with
    // the current ticks ends that loop once nothing changes.
    if (labels == ticker->ticks()) return;
    ticker->setTicks(labels);
    replot(QCustomPlot::rpQueuedReplot);
}

void TWindowProfileChart::showProfile(const ProfileView& view) {
    // Removing the items also drops the threshold lines, the RAC line and its label from the last
    // profile.
    clearGraphs();
    clearItems();
    title_->setText(view.title);
    yAxis->setLabel(view.valueTitle);

    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    windows_ = view.windows;
    paths_ = view.paths;
    // The x extent always covers at least 1 to 100 days, then widens by the margin: with windows
    // from 1 to 100 it becomes 0.8 to 125.
    xLow_ = 1.0;
    xHigh_ = 100.0;
    for (const ProfileWindow& window : view.windows) {
        ticker->addTick(window.days, QString::number(window.days));
        xLow_ = std::min(xLow_, static_cast<double>(window.days));
        xHigh_ = std::max(xHigh_, static_cast<double>(window.days));
    }
    xLow_ /= kWindowMargin;
    xHigh_ *= kWindowMargin;
    xAxis->setTicker(ticker);

    // y starts at 0 because resetView always puts the lower end of the value axis at zero.
    yHigh_ = 0.0;
    for (std::size_t i = 0; i < view.lines.size(); ++i) {
        const ProfileLine& line = view.lines[i];
        QCPGraph* graph = addGraph();
        // A line without a matching label gets an empty name, since value() returns an empty
        // string past the end.
        graph->setName(view.labels.value(static_cast<qsizetype>(i)));
        const QColor colour = kLineColours[i % std::size(kLineColours)];
        graph->setPen(QPen(colour, 1.5));
        graph->setScatterStyle(QCPScatterStyle(
            kMarkers[(i / std::size(kLineColours)) % std::size(kMarkers)], colour, 7));
        QVector<QCPGraphData> points;
        for (std::size_t w = 0; w < line.values.size() && w < view.windows.size(); ++w) {
            if (std::isnan(line.values[w])) continue;
            points.append(QCPGraphData(view.windows[w].days, line.values[w]));
            yHigh_ = std::max(yHigh_, line.values[w]);
        }
        graph->data()->set(points);  // sorts by window size; the user window falls in place
    }
    // Thresholds raise yHigh_ so each threshold line stays inside the reset view.
    for (double threshold : view.thresholds) {
        HorizontalLine(*this, threshold, QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine));
        yHigh_ = std::max(yHigh_, threshold);
    }
    if (view.hasRac) {
        HorizontalLine(*this, view.rac, QPen(QColor(200, 0, 0), 1.5, Qt::DashLine));
        auto* label = new QCPItemText(this);
        label->setText(QStringLiteral("RAC"));
        label->setColor(QColor(200, 0, 0));
        label->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
        // Placed at 99% of the width, aligned right and bottom, so the text sits just above the
        // RAC line at its right end.
        label->position->setTypeX(QCPItemPosition::ptAxisRectRatio);
        label->position->setCoords(0.99, view.rac);
        yHigh_ = std::max(yHigh_, view.rac);
        QCPGraph* above = addGraph();
        above->setName(QStringLiteral("Above RAC"));
        above->setLineStyle(QCPGraph::lsNone);
        above->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle,
                                               QPen(QColor(200, 0, 0), 2), Qt::NoBrush, 14));
        QVector<QCPGraphData> points;
        for (const QPointF& point : PointsAboveRac(view)) {
            points.append(QCPGraphData(point.x(), point.y()));
        }
        // Points are gathered line by line, so they are passed as unsorted and the container sorts
        // them by window.
        above->data()->set(points, false);
        // With no points above the RAC, the graph stays but has no legend entry.
        if (points.isEmpty()) above->removeFromLegend();
    }
    // Many files: the legend would take the chart's room, so it steps aside for the tool tips,
    // and lines and markers are drawn without antialiasing to keep the redraw quick.
    const bool many = view.lines.size() > kManyLines;
    showFooter(!many && !view.lines.empty(), view.withoutValues);
    setNotAntialiasedElements(many ? QCP::aePlottables | QCP::aeScatters : QCP::aeNone);
    resetView();
}

void TWindowProfileChart::resetView() {
    xAxis->setRange(xLow_, xHigh_);
    // Leaves 8% headroom above the highest value; with no positive value the axis shows 0 to 1.
    yAxis->setRange(0.0, yHigh_ > 0.0 ? yHigh_ * 1.08 : 1.0);
    replot(QCustomPlot::rpQueuedReplot);
}

void TWindowProfileChart::setLogSpan(double lower, double upper) {
    xAxis->setRange(std::pow(10.0, lower), std::pow(10.0, upper));
    replot(QCustomPlot::rpQueuedReplot);
}

void TWindowProfileChart::zoomIn() {
    const AxisSpan span = ZoomedIn(LogSpan(xAxis->range()));
    setLogSpan(span.min, span.max);
}

void TWindowProfileChart::zoomOut() {
    // Zooming out is bounded by the recorded x extent in decades; zooming in takes no bounds.
    const AxisSpan span = ZoomedOut(LogSpan(xAxis->range()), std::log10(xLow_), std::log10(xHigh_));
    setLogSpan(span.min, span.max);
}

void TWindowProfileChart::scrollLeft() {
    // Each scroll is bounded only on the side it moves toward.
    const AxisSpan span = ScrolledLeft(LogSpan(xAxis->range()), std::log10(xLow_));
    setLogSpan(span.min, span.max);
}

void TWindowProfileChart::scrollRight() {
    const AxisSpan span = ScrolledRight(LogSpan(xAxis->range()), std::log10(xHigh_));
    setLogSpan(span.min, span.max);
}

void TWindowProfileChart::mousePressEvent(QMouseEvent* event) {
    // When panDrag_ takes the press, the base handler is skipped, so no selection-rect zoom
    // starts.
    if (panDrag_.Press(*event, xAxis->range())) {
        event->accept();
        return;
    }
    QCustomPlot::mousePressEvent(event);
}

void TWindowProfileChart::mouseMoveEvent(QMouseEvent* event) {
    double share = 0.0;
    const TPanDrag::Step step = panDrag_.Move(*event, axisRect()->width(), share);
    if (step == TPanDrag::Step::Moved) {
        // The shift comes from the range at drag start, so it does not build up over moves.
        // Example: share 0.25 over 0 to 2 decades shifts by 0.5, giving -0.5 to 1.5.
        const AxisSpan span = LogSpan(panDrag_.StartRange());
        const double shift = share * (span.max - span.min);
        setLogSpan(span.min - shift, span.max - shift);
    }
    // While a drag is going on, the tool tip and the base handler are left out.
    if (step != TPanDrag::Step::NotDragging) return;
    if (event->buttons() == Qt::NoButton) {
        // The file a point belongs to, as a tool tip.
        double distance = 0.0;
        int nearest = -1;
        for (int i = 0; i < graphCount(); ++i) {
            const double d = graph(i)->selectTest(event->position(), false);
            // The closest graph within 8 pixels wins; a negative distance means the graph was not
            // hit.
            if (d >= 0.0 && d < 8.0 && (nearest < 0 || d < distance)) {
                nearest = i;
                distance = d;
            }
        }
        // A file's line names the file and its full path.
        const QString path = nearest >= 0 ? paths_.value(nearest) : QString();
        // The tool tip is cleared when no graph is near. A graph without a path, such as one past
        // the end of paths_, shows only its name.
        setToolTip(nearest < 0      ? QString()
                   : path.isEmpty() ? graph(nearest)->name()
                                    : graph(nearest)->name() + QLatin1Char('\n') + path);
    }
    QCustomPlot::mouseMoveEvent(event);
}

void TWindowProfileChart::mouseReleaseEvent(QMouseEvent* event) {
    if (panDrag_.Release(*event, menu_)) {
        event->accept();
        return;
    }
    QCustomPlot::mouseReleaseEvent(event);
}

void TWindowProfileChart::wheelEvent(QWheelEvent* event) {
    // One notch is 120 eighths of a degree. A purely horizontal wheel gives 0 and is left
    // unaccepted.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0.0) return;
    // Zooms around the cursor's position in decades, so the window under the cursor stays in
    // place.
    const double at = std::log10(xAxis->pixelToCoord(event->position().x()));
    const AxisSpan span = WheelZoomed(LogSpan(xAxis->range()), at, notches);
    setLogSpan(span.min, span.max);
    event->accept();
}

void TWindowProfileChart::contextMenuEvent(QContextMenuEvent* event) {
    // Mouse-requested menus are not opened here; only other requests, such as from the keyboard,
    // pop up menu_, and only when one is set. The event is accepted either way.
    if (event->reason() != QContextMenuEvent::Mouse && menu_ != nullptr) {
        menu_->popup(event->globalPos());
    }
    event->accept();
}

}  // namespace kivo::gui
