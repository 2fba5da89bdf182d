/*
 * Builds and refreshes the parameter distribution page of the result viewer: threshold and
 * parameter selectors in a top panel, a histogram chart with a hidden no-data label, and a value
 * grid beside it. BuildDistributionsPage creates the widgets, stores their pointers in a
 * TMyHistogramTab, appends it to the shared tabs vector and tags both selectors with its index.
 * Every selector change calls UpdateHistogram. It finds the record through that tag, collects the
 * parameter's values for the selected threshold, and shows either the list and bars or the no-data
 * message. The chart's context menu names exports from the selectors' current state.
 */
#include "frontend/viewer/distributions_page.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "frontend/core/edited_settings.h"
#include "frontend/core/histogram_classes.h"
#include "frontend/viewer/chart_axes.h"
#include "frontend/viewer/chart_export.h"
#include "frontend/viewer/event_values.h"
#include "frontend/viewer/graph_chart.h"
#include "frontend/viewer/page_panel.h"
#include "frontend/widgets/grid.h"

namespace kivo::gui {
namespace {

// The chart panel keeps this fixed width; the value grid beside it takes the rest of the row.
constexpr int kChartPanelWidth = 650;
constexpr int kInnerBorder = 5;

QFont ArialFont(int pixels, bool bold = false) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

/// A caption and a drop-down list at the given places (145 x 21 pixels), moved right or
/// widened only where the font would otherwise cut their text; returns the list's right edge.
int PlaceSelector(QWidget* panel, QLabel* caption, QComboBox* selector, int labelLeft, int left) {
    caption->setParent(panel);
    caption->move(labelLeft, 8);
    caption->adjustSize();
    // The list starts at left unless the caption's right edge plus 6 pixels passes it: a caption
    // ending at 118 with left 120 puts the list at 124.
    const int x = std::max(left, caption->geometry().right() + 6);
    // 145 pixels is the least width; a longer item widens the list to its size hint.
    selector->setGeometry(x, 5, std::max(145, selector->sizeHint().width()), 21);
    // The returned edge lets the caller place the next caption after this list.
    return selector->geometry().right();
}

void SetUpAxis(QCPAxis* axis) {
    axis->setBasePen(QPen(Qt::black, 1));
    axis->setTickPen(QPen(Qt::black));
    axis->setSubTickPen(QPen(Qt::black));
    axis->grid()->setVisible(false);
    axis->setLabelFont(ArialFont(11));
    axis->setLabelColor(Qt::black);
}

QCustomPlot* CreateHistogramChart(QWidget* parent, TMyHistogramTab& tab,
                                  const ChartExportInfo& exportInfo) {
    auto* chart = new QCustomPlot(parent);
    chart->setLocale(QLocale());
    chart->setBackground(Qt::white);
    chart->legend->setVisible(false);
    // The full axes box also draws the top and right axes, which serve below only as frame lines.
    chart->axisRect()->setupFullAxesBox(false);
    SetUpAxis(chart->xAxis);
    chart->xAxis->setSubTickLength(0, 0);
    // Grouped ticks are only a starting point; UpdateHistogram replaces the x ticker with the one
    // its parameter needs.
    chart->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new GroupedTicker));
    SetUpAxis(chart->yAxis);
    chart->yAxis->setLabel(QStringLiteral("N"));
    // Counts are whole, so the y axis gets whole-number ticks.
    chart->yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new WholeNumberTicker));
    for (QCPAxis* axis : {chart->xAxis2, chart->yAxis2}) {
        axis->setBasePen(QPen(Qt::black, 1));
        axis->setTicks(false);
        axis->setTickLabels(false);
    }
    // The title goes into a new row 0 above the axis rect; UpdateHistogram sets its text, and as
    // the chart's topmost text it also titles saved SVG and PDF drawings.
    tab.title = new QCPTextElement(chart, QString(), ArialFont(13, true));
    tab.title->setTextColor(Qt::black);
    chart->plotLayout()->insertRow(0);
    chart->plotLayout()->addElement(0, 0, tab.title);
    QFont footFont = chart->font();
    footFont.setPixelSize(11);
    footFont.setBold(false);
    tab.foot = new QCPTextElement(chart, QString(), footFont);
    tab.foot->setTextColor(Qt::black);
    // After the insertion the axis rect sits in row 1, so row 2 places the foot below the x axis.
    chart->plotLayout()->addElement(2, 0, tab.foot);
    tab.series = new QCPBars(chart->xAxis, chart->yAxis);
    tab.series->setPen(QPen(Qt::black, 1));
    tab.series->setBrush(QBrush(Qt::black, Qt::FDiagPattern));
    // Widths in plot coordinates let ShowBars give the bars the class width in axis units.
    tab.series->setWidthType(QCPBars::wtPlotCoords);
    chart->setContextMenuPolicy(Qt::CustomContextMenu);
    // The callback holds tab by reference: the record lives behind a unique_ptr in tabs, so its
    // address stays the same when the vector grows; exportInfo is copied in.
    QMenu* menu = CreateChartMenu(*chart, [&tab, exportInfo]() {
        static const char* const kNameParts[] = {"duration", "interval", "extrema",
                                                 "AUC",      "TWAC",     "TWAC-background"};
        // Clamping keeps the table index in range, also when an empty selector gives -1, which
        // then names "duration".
        const int parameter = std::clamp(tab.parameterSelector->currentIndex(), 0, 5);
        ChartExportInfo info = exportInfo;
        // Example: base "D1_graph" with AUC selected proposes "D1_graph_distribution_AUC"; an
        // empty base stays empty, so no name is proposed.
        if (!info.proposedBase.isEmpty()) {
            info.proposedBase +=
                QStringLiteral("_distribution_") + QString::fromLatin1(kNameParts[parameter]);
        }
        // The threshold is added only to a non-empty title and only when thresholds exist, e.g. ",
        // threshold 1.000e-03".
        if (!info.title.isEmpty() && tab.thresholdSelector->count() > 0) {
            info.title += QStringLiteral(", threshold ") + tab.thresholdSelector->currentText();
        }
        return info;
    });
    // The custom policy makes right clicks emit customContextMenuRequested; the menu pops up at
    // that point, mapped to screen coordinates.
    QObject::connect(chart, &QWidget::customContextMenuRequested, menu,
                     [chart, menu](const QPoint& at) { menu->popup(chart->mapToGlobal(at)); });
    return chart;
}

TAGrid* CreateValuesGrid(QWidget* parent) {
    auto* grid = new TAGrid(parent);
    // Column 0 numbers the values and column 1 holds them; row 0 is the fixed heading row.
    grid->setColumnCount(2);
    grid->setRowCount(2);
    grid->setFixedRowCount(1);
    grid->setFixedColCount(1);
    grid->setColumnWidth(0, 40);
    // Column 1 starts at 112 pixels; FillValueList later sizes it to its widest text.
    grid->setColumnWidth(1, 112);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return grid;
}

QWidget* BorderedPanel(QWidget* parent, QWidget*& content, QWidget* child) {
    // Wraps child in a panel with a kInnerBorder margin on each side and reparents it there;
    // content gets the child back so the caller can cast it to its own type.
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(kInnerBorder, kInnerBorder, kInnerBorder, kInnerBorder);
    child->setParent(panel);
    layout->addWidget(child);
    content = child;
    return panel;
}

/// The message alone in place of the chart and in the list: no histogram without values.
void ShowNoData(TMyHistogramTab& tab, const QString& heading) {
    TAGrid& grid = *tab.valuesGrid;
    // Two rows are kept, the heading row and one row for the message; the number cell is cleared
    // so that no stale index remains.
    grid.setRowCount(2);
    grid.setFixedRowCount(1);
    grid.setCellText(0, 1, heading);
    grid.setCellText(1, 0, QString());
    grid.setCellText(1, 1, QStringLiteral("No data found."));
    // The label takes the chart's place in the panel's layout until UpdateHistogram shows the
    // chart again.
    tab.chart->setVisible(false);
    tab.noDataLabel->setVisible(true);
}

void FillValueList(TMyHistogramTab& tab, const EventValues& collected, int parameter) {
    TAGrid& grid = *tab.valuesGrid;
    const int n = static_cast<int>(collected.values.size());
    // One heading row plus one row per value: row i + 1 shows value i under the number i + 1, so
    // three values fill rows 1 to 3, numbered 1 to 3.
    grid.setRowCount(n + 1);
    grid.setFixedRowCount(1);
    grid.setCellText(0, 1, ParameterHeading(parameter, tab.unitName, tab.unitFactor));
    for (int i = 0; i < n; ++i) {
        grid.setCellText(i + 1, 0, QString::number(i + 1));
        grid.setCellText(i + 1, 1,
                         ValueListText(collected.values[static_cast<std::size_t>(i)], parameter));
    }
    // Column 1 is sized to its widest text, heading included, plus 8 pixels of room.
    const QFontMetrics metrics(grid.font());
    int widest = 0;
    for (int row = 0; row <= n; ++row) {
        widest = std::max(widest, metrics.horizontalAdvance(grid.cellText(row, 1)));
    }
    grid.setColumnWidth(1, widest + 8);
}

void ShowBars(TMyHistogramTab& tab, const HistogramClasses& classes) {
    QVector<double> centers;
    QVector<double> counts;
    int highest = 0;
    // Centers become bar keys and counts bar heights; the highest count sets the y range below.
    for (const THistogramBar& bar : classes.bars) {
        centers << bar.center;
        counts << bar.count;
        highest = std::max(highest, bar.count);
    }
    tab.series->setWidth(classes.width);
    // The last argument tells the bars that the keys are already in ascending order, so they are
    // not sorted again.
    tab.series->setData(centers, counts, true);
    // front and back need at least one class; UpdateHistogram calls this only for a non-empty
    // value list.
    const double lower = classes.bars.front().lower;
    const double upper = classes.bars.back().upper;
    // The axis spans the first class's lower bound to the last class's upper bound; when upper is
    // not above lower, e.g. both 3, the range becomes 3 to 4, so it never collapses.
    tab.chart->xAxis->setRange(lower, upper > lower ? upper : lower + 1.0);
    // Room above the highest bar, so that it does not end at the frame.
    tab.chart->yAxis->setRange(0.0, UpperWithRoom(0.0, std::max(1, highest), false));
}

/// The parameter axis: AUC and TWAC as 1.50E-5, the number of extrema in whole numbers,
/// durations and intervals as 1,234.5.
QSharedPointer<QCPAxisTicker> ParameterTicker(int parameter) {
    if (UsesExponentLabels(parameter)) return QSharedPointer<QCPAxisTicker>(new ExponentTicker);
    if (IsCountParameter(parameter)) return QSharedPointer<QCPAxisTicker>(new WholeNumberTicker);
    return QSharedPointer<QCPAxisTicker>(new GroupedTicker);
}

}  // namespace

void BuildDistributionsPage(QWidget* page, std::shared_ptr<const kivo::EventsTable> events,
                            const EditedSettings& settings, THistogramTabs& tabs,
                            const ChartExportInfo& exportInfo) {
    auto tab = std::make_unique<TMyHistogramTab>();
    // A missing table is replaced by an empty one, so UpdateHistogram can always read
    // tab.events->rows; an empty table simply gives no values.
    tab->events = events != nullptr ? std::move(events) : std::make_shared<kivo::EventsTable>();
    tab->unitName = QString::fromStdString(settings.unitName);
    tab->unitFactor = settings.unitFactor;

    QVBoxLayout* layout = nullptr;
    QWidget* panel = AddTopPanel(page, layout);
    tab->thresholdSelector = new QComboBox(panel);
    tab->thresholdSelector->setObjectName(QStringLiteral("ThresholdSelector"));
    // Each item shows the threshold's text and stores its table key as data, the value
    // UpdateHistogram matches event rows against.
    for (double level : settings.thresholdLevels)
        tab->thresholdSelector->addItem(ThresholdItemText(level), ThresholdTableKey(level));
    tab->parameterSelector = new QComboBox(panel);
    tab->parameterSelector->setObjectName(QStringLiteral("ParameterSelector"));
    tab->parameterSelector->addItems(ParameterNames());
    // The threshold list's right edge decides where the parameter caption starts: at 280, or 15
    // pixels past that edge when that is further right.
    const int thresholdRight =
        PlaceSelector(panel, new QLabel(QStringLiteral("Select threshold level:")),
                      tab->thresholdSelector, 8, 120);
    PlaceSelector(panel, new QLabel(QStringLiteral("Show distribution of:")),
                  tab->parameterSelector, std::max(280, thresholdRight + 15), 384);
    QWidget::setTabOrder(tab->thresholdSelector, tab->parameterSelector);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // Stretch 1 lets the body take all the height below the top panel.
    layout->addLayout(body, 1);
    QWidget* chartWidget = nullptr;
    QWidget* chartPanel =
        BorderedPanel(page, chartWidget, CreateHistogramChart(page, *tab, exportInfo));
    // The panel hands back the chart it wraps, cast back to its chart type.
    tab->chart = static_cast<QCustomPlot*>(chartWidget);
    auto* noData = new QLabel(QStringLiteral("No data found."), chartPanel);
    noData->setObjectName(QStringLiteral("NoDataLabel"));
    noData->setAlignment(Qt::AlignCenter);
    noData->setVisible(false);
    // The no-data label shares the chart panel's layout, so hiding one and showing the other swaps
    // them in place.
    chartPanel->layout()->addWidget(noData);
    tab->noDataLabel = noData;
    chartPanel->setFixedWidth(kChartPanelWidth);
    body->addWidget(chartPanel);
    QWidget* gridWidget = nullptr;
    // Stretch 1 gives the grid panel all the width left beside the fixed-width chart panel.
    body->addWidget(BorderedPanel(page, gridWidget, CreateValuesGrid(page)), 1);
    tab->valuesGrid = static_cast<TAGrid*>(gridWidget);

    // The index is taken before the push, so it is the record's position in tabs and the tag both
    // selectors carry.
    const int index = static_cast<int>(tabs.size());
    // The selector pointers are copied out first, because tab is empty after the move.
    QComboBox* selectors[] = {tab->thresholdSelector, tab->parameterSelector};
    tabs.push_back(std::move(tab));
    for (QComboBox* selector : selectors) {
        selector->setProperty("tag", index);
        // The lambda keeps tabs by reference, so tabs must outlive both selectors; with the
        // selector as context object, the connection ends with it.
        QObject::connect(selector, &QComboBox::currentIndexChanged, selector,
                         [&tabs, selector](int) { UpdateHistogram(tabs, selector); });
    }
    // The first distribution is shown at once, for the selectors' initial choices.
    UpdateHistogram(tabs, selectors[0]);
}

void UpdateHistogram(THistogramTabs& tabs, QComboBox* trigger) {
    const int index = trigger->property("tag").toInt();
    // An index outside tabs changes nothing.
    if (index < 0 || index >= static_cast<int>(tabs.size())) return;
    TMyHistogramTab& tab = *tabs[static_cast<std::size_t>(index)];
    // Old bars are cleared first, so a threshold without a valid key leaves an empty chart rather
    // than the previous histogram.
    tab.series->data()->clear();
    const int parameter = tab.parameterSelector->currentIndex();
    const QString heading = ParameterHeading(parameter, tab.unitName, tab.unitFactor);
    tab.foot->setText(heading);
    // Title and foot both carry the heading, and the title also becomes the title of saved
    // drawings.
    tab.title->setText(heading);
    tab.chart->xAxis->setTicker(ParameterTicker(parameter));
    // The chart is shown and the label hidden by default; only ShowNoData reverses this below.
    tab.chart->setVisible(true);
    tab.noDataLabel->setVisible(false);
    bool ok = false;
    // ok is false when no threshold is selected, e.g. with an empty threshold list; the chart then
    // stays empty under its heading.
    const double threshold = tab.thresholdSelector->currentData().toDouble(&ok);
    if (ok) {
        // Rows are matched against the stored table key; see ThresholdTableKey.
        const EventValues collected = SelectEventValues(tab.events->rows, threshold, parameter);
        if (collected.values.empty()) {
            ShowNoData(tab, heading);
        } else {
            FillValueList(tab, collected, parameter);
            // The classes span the collected minimum to maximum.
            ShowBars(tab, CountIntoClasses(collected.values, collected.min, collected.max));
        }
    }
    // The queued replot draws the new state once control returns to the event loop.
    tab.chart->replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace kivo::gui
