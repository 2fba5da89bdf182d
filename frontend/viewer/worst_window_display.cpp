/*
 * Shades and labels the worst moving window on a graph page's chart and links the event and
 * moving-window tables to that page. ShowWorstWindow removes any earlier shade and label by their
 * object names, finds the window with FindWorstWindow, adds a rectangle and a text item, and
 * stores the window's start and end as chart properties. AddWorstWindowSelector adds a combo box
 * whose changes call ShowWorstWindow, reading the full-precision series only on the first choice
 * other than Off. The table handlers switch to the graph page and wait through WhenSeriesShown
 * until the chart has samples and the selector exists; the moving-window handler then selects the
 * window and zooms using the properties that ShowWorstWindow has just written.
 */
#include "frontend/viewer/worst_window_display.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "common/result_tables.h"
#include "frontend/viewer/chart_axes.h"
#include "frontend/viewer/graph_chart.h"
#include "frontend/viewer/result_models.h"
#include "frontend/viewer/table_text.h"
#include "frontend/widgets/grid.h"

namespace kivo::gui {
namespace {

// These object names find the shade and label again for removal, and find the selector when
// checking readiness or selecting a window.
const QString kShadeName = QStringLiteral("WorstWindowShade");
const QString kLabelName = QStringLiteral("WorstWindowLabel");
const QString kSelectorName = QStringLiteral("WorstWindowSelector");
// Margin on each side of an event view, as a fraction of the event's length.
constexpr double kEventMargin = 0.2;
constexpr int kPollMs = 50;
constexpr qint64 kWaitForSeriesMs = 120000;
// Written by ShowWorstWindow and read back by the moving-window double-click handler to zoom to
// the shaded window.
const char* const kStartProperty = "worstWindowStart";
const char* const kEndProperty = "worstWindowEnd";

/// A date-time serial (days since 30 December 1899) as yyyy-MM-dd HH:mm.
QString SerialText(double serial) {
    // Rounds to the nearest minute; e.g. serial 1.5 gives 2160 minutes, which is 1899-12-31 12:00.
    const qint64 minutes = std::llround(serial * 24.0 * 60.0);
    const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return origin.addSecs(minutes * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

bool ShowsCalendarDates(const TGraphChart& chart) {
    // Calendar dates are shown exactly when the x axis uses a CalendarTicker.
    return !chart.xAxis->ticker().dynamicCast<CalendarTicker>().isNull();
}

void RemoveWorstWindow(TGraphChart& chart) {
    // Walks backwards because removing an item shifts the indexes of the items after it.
    for (int i = chart.itemCount() - 1; i >= 0; --i) {
        QCPAbstractItem* item = chart.item(i);
        if (item->objectName() == kShadeName || item->objectName() == kLabelName) {
            chart.removeItem(item);
        }
    }
}

/// Runs `action` on the page's chart once its series has been read and shown (at once when it
/// has been); gives up after two minutes.
void WhenSeriesShown(QWidget* graphPage, std::function<void(TGraphChart&)> action) {
    // Ready needs the selector as well as the samples, since selecting a worst window goes through
    // that combo box.
    const auto ready = [graphPage]() -> TGraphChart* {
        auto* chart = graphPage->findChild<TGraphChart*>();
        const bool shown = chart != nullptr && chart->samples() != nullptr &&
                           graphPage->findChild<QComboBox*>(kSelectorName) != nullptr;
        return shown ? chart : nullptr;
    };
    if (TGraphChart* chart = ready()) return action(*chart);
    auto* poll = new QTimer(graphPage);
    // Heap-allocated so that every copy of the lambda shares one clock; it is deleted when polling
    // stops.
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, graphPage, [poll, clock, ready, action]() {
        TGraphChart* chart = ready();
        // Keeps polling every 50 ms until the chart is ready or two minutes have passed; on
        // timeout the action is dropped.
        if (chart == nullptr && clock->elapsed() < kWaitForSeriesMs) return;
        poll->stop();
        // deleteLater, because the timer is still inside its own timeout slot.
        poll->deleteLater();
        delete clock;
        if (chart != nullptr) action(*chart);
    });
    poll->start(kPollMs);
}

/// The record a grid row shows; null when the grid shows its file as text (a file that does
/// not read as its table).
template <typename Record>
const Record* RecordShownIn(const QAbstractItemView& grid, const QModelIndex& index) {
    // The cast fails when the grid shows its file as text, so the caller gets null and ignores the
    // click.
    const auto* model = dynamic_cast<const SeriesTableModel<Record>*>(grid.model());
    return model != nullptr && index.isValid() ? &model->record(index.row()) : nullptr;
}

/// Puts the label right of the window's end where it fits in the plot, else left of its
/// start, else at the plot's right edge.
void PlaceLabelInside(TGraphChart& chart, QCPItemText& label, double start, double end) {
    const QRect plot = chart.axisRect()->rect();
    const QMargins padding = label.padding();
    // Text width plus horizontal padding plus 2 px of slack, so the box is not clipped at the plot
    // edge.
    const int width =
        QFontMetrics(label.font()).boundingRect(QRect(), Qt::AlignLeft, label.text()).width() +
        padding.left() + padding.right() + 2;
    const double endPixel = chart.xAxis->coordToPixel(end);
    const double startPixel = chart.xAxis->coordToPixel(start);
    double x = plot.right() - 2.0;
    Qt::Alignment side = Qt::AlignRight;
    // E.g. with the plot's right edge at 800, an end pixel of 600 and a width of 150, 750 fits, so
    // the label sits left-aligned at 600; it is clamped 2 px inside the left edge when the window
    // ends left of the plot.
    if (endPixel + width <= plot.right()) {
        x = std::max(endPixel, static_cast<double>(plot.left()) + 2.0);
        side = Qt::AlignLeft;
    } else if (startPixel - width >= plot.left()) {
        x = std::min(startPixel, x);
    }
    label.setPositionAlignment(side | Qt::AlignTop);
    // The y value is an axis-rect ratio, so 0.02 sits just below the plot's top whatever the value
    // range.
    label.position->setCoords(x, 0.02);
}

}  // namespace

QString WorstWindowLabel(const WorstWindow& worst, int days, bool calendarDates,
                         double serialOffset, const QString& unitName, const QLocale& locale) {
    // Singular only for exactly one day.
    const QString length =
        days == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(days);
    const QString span =
        calendarDates
            ? SerialText(worst.start + serialOffset) + QStringLiteral(" to ") +
                  SerialText(worst.end + serialOffset)
            : QStringLiteral("t = %1 to %2 days")
                  .arg(locale.toString(worst.start, 'f', 3), locale.toString(worst.end, 'f', 3));
    const QString twac = ExponentLabelText(worst.twac, locale, false);
    return QStringLiteral("Worst window of %1\n%2\nTWAC %3")
        .arg(length, span, unitName.isEmpty() ? twac : twac + QLatin1Char(' ') + unitName);
}

AxisSpan EventView(double start, double duration) {
    // A duration of zero or less counts as one hour; e.g. start 10 and duration 5 give 9 to 16,
    // while duration 0 gives 12 minutes on each side.
    const double length = duration > 0.0 ? duration : 1.0 / 24.0;
    return {start - kEventMargin * length, start + length + kEventMargin * length};
}

WorstWindow ShowWorstWindow(TGraphChart& chart, const ExactSeries& series, int days) {
    // Runs even for Off (days 0), so choosing Off clears the previous window.
    RemoveWorstWindow(chart);
    WorstWindow worst;
    if (days > 0) {
        worst = FindWorstWindow(series, days);
        if (worst.found) {
            auto* shade = new QCPItemRect(&chart);
            shade->setObjectName(kShadeName);
            shade->setSelectable(false);
            // The grid layer draws the shade beneath the graph lines.
            shade->setLayer(QStringLiteral("grid"));
            shade->setPen(QPen(QColor(60, 110, 200), 1));
            shade->setBrush(QColor(60, 110, 200, 60));
            // y in axis-rect ratio from 0 to 1, so the shade spans the plot's full height at any
            // zoom.
            shade->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
            shade->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
            shade->topLeft->setCoords(worst.start, 0.0);
            shade->bottomRight->setCoords(worst.end, 1.0);
            auto* label = new QCPItemText(&chart);
            label->setObjectName(kLabelName);
            label->setSelectable(false);
            label->setText(WorstWindowLabel(worst, days, ShowsCalendarDates(chart),
                                            chart.serialOffset,
                                            chart.property("unitName").toString(), chart.locale()));
            label->setTextAlignment(Qt::AlignLeft);
            label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setBrush(QColor(255, 255, 255, 220));
            label->setPen(QPen(QColor(60, 110, 200)));
            label->setPadding(QMargins(4, 2, 4, 2));
            // x in pixels, because PlaceLabelInside computes a pixel position.
            label->position->setTypeX(QCPItemPosition::ptAbsolute);
            label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
            TGraphChart* target = &chart;
            const auto place = [target, label, start = worst.start, end = worst.end]() {
                PlaceLabelInside(*target, *label, start, end);
            };
            place();
            // The label is re-placed when the x range or the layout changes; using it as the
            // connection context ends these connections once RemoveWorstWindow deletes it.
            QObject::connect(chart.xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), label,
                             place);
            QObject::connect(&chart, &QCustomPlot::afterLayout, label, place);
        }
    }
    // No start (an invalid QVariant) marks that no window is shown; the double-click handler
    // checks for this before zooming.
    chart.setProperty(kStartProperty, worst.found ? QVariant(worst.start) : QVariant());
    chart.setProperty(kEndProperty, worst.end);
    chart.replot(QCustomPlot::rpQueuedReplot);
    return worst;
}

void AddWorstWindowSelector(QWidget* panel, TGraphChart& chart, const QString& seriesFile) {
    const int userWindowSize = chart.property("userWindowSize").toInt();
    int left = 0;
    // Starts after the right edge of the rightmost direct child, then adds an 18 px gap.
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        left = std::max(left, child->geometry().right() + 1);
    }
    left += 18;
    auto* caption = new QLabel(QStringLiteral("Show &worst window:"), panel);
    caption->setGeometry(left, 6, caption->sizeHint().width(), 21);
    auto* selector = new QComboBox(panel);
    selector->setObjectName(kSelectorName);
    selector->addItem(QStringLiteral("Off"), 0);
    for (int days : kFixedWindowDays) {
        selector->addItem(days == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(days),
                          days);
    }
    // The user window is the last entry; SelectWorstWindow relies on that position.
    selector->addItem(QStringLiteral("%1 days").arg(userWindowSize) + TableText(kUserDefinedMark),
                      userWindowSize);
    selector->setGeometry(caption->geometry().right() + 5, 5, selector->sizeHint().width(), 21);
    caption->setBuddy(selector);
    // Disabled when the chart has no samples to search.
    selector->setEnabled(chart.samples() != nullptr && chart.samples()->size() > 0);
    TGraphChart* target = &chart;
    // The chart draws single-precision samples; the window sums need the file's own values.
    auto exact = std::make_shared<std::optional<ExactSeries>>();
    const auto show = [target, selector, exact, seriesFile]() {
        const int days = selector->currentData().toInt();
        if (days > 0 && !exact->has_value()) {
            *exact = ReadExactSeries(QFile::encodeName(seriesFile).toStdString(),
                                     seriesFile.toStdString());
        }
        // Off, or a series that could not be read, passes an empty series, for which no window is
        // found.
        ShowWorstWindow(*target, exact->has_value() ? **exact : ExactSeries(), days);
    };
    QObject::connect(selector, &QComboBox::currentIndexChanged, &chart, show);
    if (auto* calendar = panel->findChild<QCheckBox*>(QStringLiteral("CalendarDatesCheck"))) {
        // Rebuilds the label in the new date format, but only while a window is shown.
        QObject::connect(calendar, &QCheckBox::toggled, &chart, [selector, show]() {
            if (selector->currentIndex() > 0) show();
        });
    }
}

bool SelectWorstWindow(QWidget* graphPage, int days, bool userWindow) {
    auto* selector = graphPage->findChild<QComboBox*>(kSelectorName);
    if (selector == nullptr) return false;
    // findData returns -1 when days is not offered, and index 0 is Off, so neither of these
    // selects anything.
    const int index = userWindow ? selector->count() - 1 : selector->findData(days);
    if (index <= 0) return false;
    selector->setCurrentIndex(index);
    return true;
}

void ZoomChartTo(TGraphChart& chart, AxisSpan span) {
    chart.xAxis->setRange(span.min, span.max);
    // Rescales the value axis to the data inside the new time span.
    chart.fitValueAxisToVisibleData();
    chart.replot(QCustomPlot::rpQueuedReplot);
}

void OpenGraphAtEvent(QTabWidget& pages, QWidget* graphPage, double start, double duration) {
    pages.setCurrentWidget(graphPage);
    WhenSeriesShown(graphPage, [start, duration](TGraphChart& chart) {
        ZoomChartTo(chart, EventView(start, duration));
    });
}

void ConnectTablesToGraph(QTabWidget& pages, QAbstractItemView& events,
                          QAbstractItemView& movingWindows, QWidget* graphPage) {
    QTabWidget* tabs = &pages;
    QObject::connect(&events, &QAbstractItemView::doubleClicked, graphPage,
                     [tabs, graphPage, &events](const QModelIndex& index) {
                         const auto* event = RecordShownIn<kivo::EventRecord>(events, index);
                         if (event != nullptr) {
                             OpenGraphAtEvent(*tabs, graphPage, event->t, event->duration);
                         }
                     });
    QObject::connect(
        &movingWindows, &QAbstractItemView::doubleClicked, graphPage,
        [tabs, graphPage, &movingWindows](const QModelIndex& index) {
            const auto* window = RecordShownIn<kivo::WindowRecord>(movingWindows, index);
            // Only Max rows with a positive length correspond to a single window to show.
            if (window == nullptr || window->statistic.kind != kivo::StatisticLabel::Kind::Max ||
                window->days <= 0) {
                return;
            }
            tabs->setCurrentWidget(graphPage);
            WhenSeriesShown(graphPage, [graphPage, days = window->days,
                                        user = window->userWindow](TGraphChart& chart) {
                // setCurrentIndex emits currentIndexChanged, which runs ShowWorstWindow at once
                // and sets the properties read below.
                if (!SelectWorstWindow(graphPage, days, user)) return;
                const QVariant start = chart.property(kStartProperty);
                if (!start.isValid()) return;
                const double end = chart.property(kEndProperty).toDouble();
                // Zooms to the shaded window with the same margins as an event.
                ZoomChartTo(chart, EventView(start.toDouble(), end - start.toDouble()));
            });
        });
}

}  // namespace kivo::gui
