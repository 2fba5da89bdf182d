/*
 * Builds a page that charts the concentration series of one entry, with a top panel of navigation
 * buttons and view options above a TGraphChart. BuildGraphPage finds the series file and shows a
 * notice when it is missing. Otherwise it sets up the chart and reads the series either at once or
 * on a worker thread. In the background case, a shared ReadingState carries progress, a cancel
 * flag and preview pictures between the threads. A timer polls that state, and the future's
 * finished signal calls ShowSeries, which replaces the preview with the full data and adds the
 * controls. The buttons find their chart again through its tag property.
 */
#include "frontend/viewer/graph_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "common/code_tables.h"
#include "frontend/core/edited_settings.h"
#include "frontend/core/graph_navigation.h"
#include "frontend/viewer/chart_axes.h"
#include "frontend/viewer/chart_export.h"
#include "frontend/viewer/event_values.h"
#include "frontend/viewer/graph_chart.h"
#include "frontend/viewer/graph_series.h"
#include "frontend/viewer/page_panel.h"
#include "frontend/viewer/worst_window_display.h"
#include "frontend/widgets/message_boxes.h"

namespace kivo::gui {
namespace {

// SetUpChart stores this as the chart's "tag" property and ChartOfPage looks for it, so the
// buttons need no pointer to the chart.
constexpr int kChartTag = 10;
/// A series still being read after this long shows the rows read so far, and then again
/// every interval; the page looks for a new picture at every poll.
constexpr qint64 kFirstPreviewMs = 150;
// Example: the first snapshot comes at 150 ms at the earliest, and each later one at least 500 ms
// after the one before; the 50 ms poll draws whichever snapshot is newest.
constexpr qint64 kPreviewIntervalMs = 500;
constexpr int kPollMs = 50;
/// Pixel columns of a preview over the whole expected time span.
constexpr int kPreviewColumns = 2000;

enum class ButtonPicture { ScrollLeft, ZoomIn, ZoomOut, ScrollRight };

/// The 16 x 16 pictures of the four navigation buttons.
QIcon PictureOf(ButtonPicture kind) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.6));
    if (kind == ButtonPicture::ScrollLeft || kind == ButtonPicture::ScrollRight) {
        const bool left = kind == ButtonPicture::ScrollLeft;
        QPolygonF arrow;
        // The tip points in the direction of the scroll.
        arrow << QPointF(left ? 4 : 12, 8) << QPointF(left ? 11 : 5, 3)
              << QPointF(left ? 11 : 5, 13);
        painter.setBrush(Qt::black);
        painter.drawPolygon(arrow);
    } else {
        painter.setBrush(Qt::NoBrush);
        // The lens and handle are shared by both zoom pictures; the horizontal bar alone is the
        // minus, and the vertical bar added for ZoomIn makes it a plus.
        painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        painter.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
        painter.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
        if (kind == ButtonPicture::ZoomIn) painter.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
    }
    painter.end();
    return QIcon(pixmap);
}

/// The chart with marker 10 among the controls of a page, nullptr when there is none.
TGraphChart* ChartOfPage(QWidget* page) {
    for (TGraphChart* chart : page->findChildren<TGraphChart*>()) {
        // Only the first chart carrying the tag is used.
        if (chart->property("tag").toInt() == kChartTag) return chart;
    }
    return nullptr;
}

/// Widens a range of zero size so that the chart can show it.
QCPRange ShowableRange(double lower, double upper) {
    // Example: 3..3 becomes 2.5..3.5.
    if (upper > lower) return QCPRange(lower, upper);
    return QCPRange(lower - 0.5, lower + 0.5);
}

void SetTimeSpan(TGraphChart& chart, AxisSpan span) {
    chart.xAxis->setRange(span.min, span.max);
    chart.replot(QCustomPlot::rpQueuedReplot);
}

AxisSpan TimeSpanOf(const TGraphChart& chart) {
    return {chart.xAxis->range().lower, chart.xAxis->range().upper};
}

void ZoomInClick(QWidget* page) {
    if (TGraphChart* chart = ChartOfPage(page)) SetTimeSpan(*chart, ZoomedIn(TimeSpanOf(*chart)));
}

void ZoomOutClick(QWidget* page) {
    if (TGraphChart* chart = ChartOfPage(page)) {
        // Zooming out and scrolling are held to the data bounds; zooming in needs none.
        SetTimeSpan(*chart, ZoomedOut(TimeSpanOf(*chart), chart->bounds.xLow, chart->bounds.xHigh));
    }
}

void ScrollLeftClick(QWidget* page) {
    if (TGraphChart* chart = ChartOfPage(page)) {
        SetTimeSpan(*chart, ScrolledLeft(TimeSpanOf(*chart), chart->bounds.xLow));
    }
}

void ScrollRightClick(QWidget* page) {
    if (TGraphChart* chart = ChartOfPage(page)) {
        SetTimeSpan(*chart, ScrolledRight(TimeSpanOf(*chart), chart->bounds.xHigh));
    }
}

void ResetClick(QWidget* page) {
    TGraphChart* chart = ChartOfPage(page);
    if (chart == nullptr) return;
    // On a log axis this is the smallest positive value, held at 1e-10 or above; on a linear axis
    // it is yLow.
    const double lower = chart->resetYLow();
    // setView keeps the reset value range even when the value axis follows the data, while the x
    // change still redraws the samples.
    chart->setView(
        ShowableRange(chart->bounds.xLow, chart->bounds.xHigh),
        ShowableRange(lower, UpperWithRoom(lower, chart->bounds.yHigh,
                                           chart->yAxis->scaleType() == QCPAxis::stLogarithmic)));
    chart->replot(QCustomPlot::rpQueuedReplot);
}

QToolButton* AddButton(QWidget* panel, const QRect& geometry, const QString& hint) {
    auto* button = new QToolButton(panel);
    button->setAutoRaise(true);
    button->setGeometry(geometry);
    button->setToolTip(hint);
    button->setIconSize(QSize(16, 16));
    return button;
}

void AddButtons(QWidget* panel, QWidget* page) {
    struct ButtonEntry {
        int left;
        int width;
        ButtonPicture picture;
        const char* hint;
        void (*action)(QWidget*);
    };
    // Left edge and width in pixels; every button sits 4 pixels from the top and is 22 high.
    static const ButtonEntry kButtons[] = {
        {3, 24, ButtonPicture::ScrollLeft, "Scroll left", ScrollLeftClick},
        {31, 24, ButtonPicture::ZoomIn, "Zoom in", ZoomInClick},
        {57, 24, ButtonPicture::ZoomOut, "Zoom out", ZoomOutClick},
        {85, 24, ButtonPicture::ScrollRight, "Scroll right", ScrollRightClick},
    };
    for (const ButtonEntry& entry : kButtons) {
        QToolButton* button = AddButton(panel, QRect(entry.left, 4, entry.width, 22),
                                        QString::fromLatin1(entry.hint));
        button->setIcon(PictureOf(entry.picture));
        // The page is the connection's context, so the connection goes when the page is destroyed;
        // each button's action receives the page.
        QObject::connect(button, &QToolButton::clicked, page,
                         [page, action = entry.action]() { action(page); });
    }
    QToolButton* reset = AddButton(panel, QRect(120, 4, 57, 22), QStringLiteral("Reset zoom"));
    reset->setText(QStringLiteral("Reset"));
    QObject::connect(reset, &QToolButton::clicked, page, [page]() { ResetClick(page); });
}

/// The controls beyond the five buttons: shading of the events above a threshold, calendar
/// dates on the time axis and a logarithmic concentration axis.
void AddViewOptions(QWidget* panel, TGraphChart* chart, const std::vector<double>& thresholds,
                    bool hasPoints) {
    // Placed one after the other at their natural width, right of the Reset button.
    int left = 192;
    // Each control gets its natural width and a height of 21, and `gap` pixels follow it before
    // the next one.
    const auto place = [&left](QWidget* control, int top, int gap) {
        control->setGeometry(left, top, control->sizeHint().width(), 21);
        left += control->width() + gap;
    };
    auto* shade = new QCheckBox(QStringLiteral("Shade events above"), panel);
    shade->setObjectName(QStringLiteral("ShadeEventsCheck"));
    place(shade, 6, 2);
    auto* level = new QComboBox(panel);
    level->setObjectName(QStringLiteral("ShadeLevelSelector"));
    for (double threshold : thresholds) level->addItem(ThresholdItemText(threshold));
    place(level, 5, 18);
    // Shading needs a threshold to pick and points to have spans; the level list is enabled
    // exactly when the check box is.
    shade->setEnabled(!thresholds.empty() && hasPoints);
    level->setEnabled(shade->isEnabled());
    // Unchecking passes -1, which removes the shading; a new level while checked re-shades at
    // once.
    const auto applyShading = [chart, shade, level]() {
        chart->shadeExposure(shade->isChecked() ? level->currentIndex() : -1);
    };
    QObject::connect(shade, &QCheckBox::toggled, chart, applyShading);
    QObject::connect(level, &QComboBox::currentIndexChanged, chart, applyShading);

    auto* calendar = new QCheckBox(QStringLiteral("Calendar dates"), panel);
    calendar->setObjectName(QStringLiteral("CalendarDatesCheck"));
    place(calendar, 6, 18);
    // Calendar dates need an offset read from the series, so they are only offered when it has
    // points.
    calendar->setEnabled(hasPoints);
    QObject::connect(calendar, &QCheckBox::toggled, chart,
                     [chart](bool on) { chart->showCalendarDates(on); });

    auto* logScale = new QCheckBox(QStringLiteral("Log scale"), panel);
    logScale->setObjectName(QStringLiteral("LogScaleCheck"));
    place(logScale, 6, 18);
    QObject::connect(logScale, &QCheckBox::toggled, chart,
                     [chart](bool on) { chart->useLogScale(on); });

    auto* fixedY = new QCheckBox(QStringLiteral("Fixed y-axis"), panel);
    fixedY->setObjectName(QStringLiteral("FixedValueAxisCheck"));
    fixedY->setToolTip(QStringLiteral("Keep the concentration axis on zoom and pan"));
    place(fixedY, 6, 0);
    QObject::connect(fixedY, &QCheckBox::toggled, chart,
                     [chart](bool on) { chart->setValueAxisFixed(on); });
}

void SetUpAxis(QCPAxis* axis, const QString& title) {
    axis->setBasePen(QPen(Qt::black, 1));
    axis->setTickPen(QPen(Qt::black));
    axis->setSubTickPen(QPen(Qt::black));
    axis->grid()->setVisible(false);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    axis->setLabelFont(font);
    axis->setLabel(title);
}

void SetUpChart(TGraphChart& chart, const QString& unitName) {
    // ChartOfPage finds the chart through this tag.
    chart.setProperty("tag", kChartTag);
    chart.setLocale(QLocale());
    chart.setBackground(Qt::white);
    chart.legend->setVisible(false);
    // A left drag draws the gray selection rectangle, and the chart's processRectZoom applies it.
    chart.setSelectionRectMode(QCP::srmZoom);
    chart.selectionRect()->setPen(QPen(QColor(0x80, 0x80, 0x80)));
    chart.selectionRect()->setBrush(QColor(0xC0, 0xC0, 0xC0, 128));
    chart.setNoAntialiasingOnDrag(true);
    chart.axisRect()->setupFullAxesBox(false);
    SetUpAxis(chart.yAxis, QStringLiteral("Concentration [") + unitName + QStringLiteral("]"));
    chart.yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new ExponentTicker));
    SetUpAxis(chart.xAxis, TimeAxisTitle());
    // The top and right axes only close the frame, with no ticks and no labels.
    for (QCPAxis* axis : {chart.xAxis2, chart.yAxis2}) {
        axis->setVisible(true);
        axis->setBasePen(QPen(Qt::black, 1));
        axis->setTicks(false);
        axis->setTickLabels(false);
    }
}

/// Fills the chart with a series read: the reduced line, the threshold lines, the buttons and
/// the view options; an information box when the reading stopped at a row that does not read.
void ShowSeries(TGraphChart& chart, QWidget* panel, GraphSeries series, const QString& seriesFile,
                const std::vector<double>& thresholds, const ChartExportInfo& exportInfo) {
    QWidget* page = chart.parentWidget();
    // Clearing removes graph 0, which may hold a preview, so the full line is added as the new
    // graph 0 that redrawSamples fills.
    chart.clearGraphs();  // the picture drawn while the series was read
    QCPGraph* concentration = chart.addGraph();
    concentration->setName(QStringLiteral("Concentration"));
    concentration->setPen(QPen(Qt::black, 1));
    concentration->setLineStyle(QCPGraph::lsLine);
    concentration->setScatterStyle(QCPScatterStyle::ssNone);
    // The buttons are added only once the series is there, so they never act on a half-read chart.
    AddButtons(panel, page);

    ChartBounds& bounds = chart.bounds;
    // The bounds start from the series and are widened below by the threshold lines.
    const bool hasPoints = series.samples.size() > 0;
    bounds = {series.xLow, series.xHigh, series.yLow, series.yHigh};
    for (std::size_t i = 0; i < thresholds.size(); ++i) {
        const double level = thresholds[i];
        QCPGraph* line = chart.addGraph();
        line->setName(QStringLiteral("Threshold: %1").arg(i));
        line->setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine));
        line->setScatterStyle(QCPScatterStyle::ssNone);
        line->setData({bounds.xLow, bounds.xHigh}, {level, level}, true);
        // Without points, the first threshold replaces the empty-series bounds instead of merging
        // with them. Example: thresholds 5 and 2 give 5..5 and then 2..5; with points they widen
        // the data range, so Reset shows every line.
        bounds.yLow = hasPoints || i > 0 ? std::min(bounds.yLow, level) : level;
        bounds.yHigh = hasPoints || i > 0 ? std::max(bounds.yHigh, level) : level;
    }
    chart.smallestPositive = series.smallestPositive;
    chart.serialOffset = series.serialOffset;
    chart.spans = std::move(series.spans);
    // The first view starts the value axis at zero. Example: yHigh 10 gives 0..10.5, and a yHigh
    // of zero or below gives -0.5..0.5.
    chart.setView(ShowableRange(bounds.xLow, bounds.xHigh),
                  ShowableRange(0.0, UpperWithRoom(0.0, std::max(0.0, bounds.yHigh), false)));
    // The view is set first, so the first redraw of the samples already uses the final time range.
    chart.setSamples(std::make_shared<const SeriesSamples>(std::move(series.samples)));
    // The menu gets a copy of the export info on each request.
    chart.setContextMenu(CreateChartMenu(chart, [exportInfo]() { return exportInfo; }));
    AddViewOptions(panel, &chart, thresholds, hasPoints);
    AddWorstWindowSelector(panel, chart, seriesFile);
    // Controls created after the panel was shown stay hidden until they are shown here.
    for (QWidget* control : panel->findChildren<QWidget*>()) control->show();
    WrapPanelControls(panel);
    chart.replot(QCustomPlot::rpQueuedReplot);
    if (series.readError) {
        ShowInformation(page,
                        QStringLiteral("Error while reading file file \"%1\"!").arg(seriesFile));
    }
}

/// What a background reading shares with the page: how far it got, whether the page still
/// wants the result, and the latest picture of the rows read so far.
struct ReadingState {
    // Read progress in thousandths: the reader writes it and the poll timer reads it.
    std::atomic<int> permille{0};
    // Cleared when the chart is destroyed; the reader's progress callback returns it, so reading
    // stops once the page is gone.
    std::atomic<bool> wanted{true};
    QElapsedTimer clock;  ///< since the reading started
    // Used only on the reading thread, so it needs no lock.
    qint64 nextPreviewMs = kFirstPreviewMs;
    std::mutex previewLock;
    std::optional<SeriesPreview> preview;  ///< not yet drawn

    /// On the reading thread: keeps a picture of the rows so far when one is due.
    void TakeSnapshot(const GraphSeries& sofar, double share) {
        // The due check comes before PreviewOf, so the picture is only built once per interval.
        if (clock.elapsed() < nextPreviewMs) return;
        SeriesPreview picture = PreviewOf(sofar, share, kPreviewColumns);
        nextPreviewMs = clock.elapsed() + kPreviewIntervalMs;
        // The lock covers only the swap, not the building of the picture.
        const std::lock_guard<std::mutex> lock(previewLock);
        preview = std::move(picture);
    }
    /// On the page's thread: the picture not yet drawn, if any.
    std::optional<SeriesPreview> TakePreview() {
        const std::lock_guard<std::mutex> lock(previewLock);
        // Emptying the slot makes each picture drawn once; a newer snapshot replaces one not yet
        // drawn.
        return std::exchange(preview, std::nullopt);
    }
};

/// Draws the picture of the rows read so far as graph 0, on the time span the whole file is
/// expected to take.
void ShowPreview(TGraphChart& chart, const SeriesPreview& preview) {
    // The first preview has no graph yet, and ShowSeries clears this one later.
    if (chart.graphCount() == 0) chart.addGraph()->setPen(QPen(Qt::black, 1));
    chart.graph(0)->data()->set(preview.points, true);
    chart.setView(ShowableRange(preview.xLow, preview.xHigh),
                  ShowableRange(0.0, std::max(0.0, preview.yHigh)));
    chart.replot(QCustomPlot::rpQueuedReplot);
}

/// Reads the series on a worker thread; meanwhile the panel shows a progress bar, the chart a
/// busy cursor and, for a long series, the rows read so far. A page closed before the end
/// stops the reading.
void ReadSeriesInBackground(TGraphChart& chart, QWidget* panel, const QString& seriesFile,
                            const std::vector<double>& thresholds,
                            const ChartExportInfo& exportInfo) {
    // The poll timer, the destroyed handler and the worker all hold the state, so it lives until
    // the last of them lets go.
    auto state = std::make_shared<ReadingState>();
    state->clock.start();
    auto* progress = new QProgressBar(panel);
    progress->setObjectName(QStringLiteral("SeriesReadingProgress"));
    progress->setRange(0, 1000);
    progress->setFormat(QStringLiteral("Reading %1 ... %p%").arg(QFileInfo(seriesFile).fileName()));
    progress->setGeometry(8, 6, 360, 21);
    chart.setCursor(Qt::BusyCursor);
    // The timer is a child of the progress bar, so deleting the bar on finish also stops the
    // polling.
    auto* poll = new QTimer(progress);
    QObject::connect(poll, &QTimer::timeout, progress, [progress, state, &chart]() {
        progress->setValue(state->permille.load());
        if (std::optional<SeriesPreview> preview = state->TakePreview()) {
            ShowPreview(chart, *preview);
        }
    });
    poll->start(kPollMs);
    // This handler has no context object, so it still runs while the chart is destroyed; it
    // touches only the shared state.
    QObject::connect(&chart, &QObject::destroyed, [state]() { state->wanted = false; });

    auto* watcher = new QFutureWatcher<GraphSeries>(&chart);
    QObject::connect(watcher, &QFutureWatcher<GraphSeries>::finished, &chart,
                     [&chart, panel, progress, watcher, seriesFile, thresholds, exportInfo]() {
                         // The progress bar goes before ShowSeries fills the panel with the real
                         // controls.
                         delete progress;
                         chart.unsetCursor();
                         // takeResult moves the series out of the future instead of copying it.
                         ShowSeries(chart, panel, watcher->future().takeResult(), seriesFile,
                                    thresholds, exportInfo);
                         // deleteLater, because the watcher is still emitting the signal that
                         // called this.
                         watcher->deleteLater();
                     });
    // The worker captures the file, the thresholds and the state by value, so it does not depend
    // on the page's objects.
    watcher->setFuture(QtConcurrent::run([seriesFile, thresholds, state]() {
        return ReadGraphSeries(
            seriesFile, thresholds,
            [&state](double share) {
                // Example: a share of 0.25 becomes 250 on the 0..1000 bar.
                state->permille = static_cast<int>(share * 1000.0);
                return state->wanted.load();
            },
            [&state](const GraphSeries& sofar, double share) {
                state->TakeSnapshot(sofar, share);
            });
    }));
}

}  // namespace

QString SeriesFileOfEntry(const EditedSettings& settings, int entryIndex,
                          const QString& resultFileBase) {
    // For concentration data the entry's own input file is charted, otherwise the result base with
    // ".con"; at() throws when entryIndex is outside inputFiles.
    if (settings.dataSource == conc_data)
        return QString::fromStdString(
            settings.inputFiles.at(static_cast<size_t>(entryIndex)).fileName);
    return resultFileBase + QStringLiteral(".con");
}

bool BuildGraphPage(QWidget* page, const EditedSettings& settings, int entryIndex,
                    const QString& resultFileBase, SeriesReading reading) {
    const QString seriesFile = SeriesFileOfEntry(settings, entryIndex, resultFileBase);
    QVBoxLayout* layout = nullptr;
    QWidget* panel = AddTopPanel(page, layout);
    if (!QFileInfo(seriesFile).isFile()) {
        auto* notice = new QLabel(QStringLiteral("File \"%1\" not found!").arg(seriesFile), panel);
        notice->setObjectName(QStringLiteral("SeriesFileNotice"));
        notice->setStyleSheet(QStringLiteral("color: blue"));
        notice->setGeometry(8, 0, 2000, kPagePanelHeight);
        layout->addStretch();
        // false tells the caller that no chart was built; the stretch keeps the notice panel at
        // the top.
        return false;
    }
    auto* chart = new TGraphChart(page);
    layout->addWidget(chart, 1);
    SetUpChart(*chart, QString::fromStdString(settings.unitName));
    chart->setProperty("userWindowSize", settings.userWindowSize);
    chart->setProperty("unitName", QString::fromStdString(settings.unitName));
    // The thresholds are copied, so the reading and the handlers keep their own list.
    const std::vector<double> thresholds = settings.thresholdLevels;
    const ChartExportInfo exportInfo =
        ChartExportOf(settings, entryIndex, resultFileBase, QStringLiteral("_graph"));
    // Now reads on the calling thread and shows the series before returning.
    if (reading == SeriesReading::Now) {
        ShowSeries(*chart, panel, ReadGraphSeries(seriesFile, thresholds), seriesFile, thresholds,
                   exportInfo);
        return true;
    }
    ReadSeriesInBackground(*chart, panel, seriesFile, thresholds, exportInfo);
    return true;
}

}  // namespace kivo::gui
