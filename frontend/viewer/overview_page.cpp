/*
 * Builds the page that shows a run's overview tables: a filter row, a window profile chart tab and
 * four grids in tabs. On construction the page starts two worker threads. One reads the event
 * summary and moving window tables and derives the events per file, profile windows and statistic
 * names (LoadOverview); the other reads the events table's records (LoadOverviewEvents). Each
 * thread's finished signal hands its result to ShowLoaded or ShowEvents, which fill the grids, the
 * filter choices and the notice; the two may arrive in either order. Filter changes push one
 * OverviewFilter to every grid and redraw the profile, while the profile's own controls redraw
 * only the chart.
 */
#include "frontend/viewer/overview_page.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "frontend/core/edited_settings.h"
#include "frontend/viewer/chart_export.h"
#include "frontend/viewer/event_values.h"
#include "frontend/viewer/overview_grid.h"
#include "frontend/viewer/overview_models.h"
#include "frontend/viewer/page_panel.h"
#include "frontend/viewer/table_text.h"
#include "frontend/viewer/window_profile_chart.h"

namespace kivo::gui {
namespace {

// First entry of every filter combo; index 0 means "no restriction", which ChoiceOf, ApplyFilter
// and redrawProfile test as index <= 0 or > 0.
const QString kAll = QStringLiteral("(all)");

// The buddy lets the label's "&" mnemonic focus the combo; the combo holds only "(all)" until
// ShowLoaded fills it.
QComboBox* FilterCombo(QHBoxLayout* row, const QString& label, const QString& name) {
    auto* caption = new QLabel(label);
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->addItem(kAll);
    caption->setBuddy(combo);
    row->addWidget(caption);
    row->addWidget(combo);
    row->addSpacing(12);
    return combo;
}

/// Fills a filter with its choices: texts shown and the values they stand for.
void FillCombo(QComboBox* combo, const QStringList& items, const QVariantList& values = {}) {
    combo->clear();
    combo->addItem(kAll);
    // values.value(i) yields an invalid QVariant past the end of `values`, so the scenario filter,
    // filled without values, has items with no data and is read by its text instead.
    for (qsizetype i = 0; i < items.size(); ++i) combo->addItem(items[i], values.value(i));
}

/// The value chosen in a filter, nothing for "(all)".
QVariant ChoiceOf(const QComboBox* combo) {
    // Index 0 is "(all)" and -1 an empty combo; both give an invalid QVariant, which Chosen turns
    // into nullopt.
    return combo->currentIndex() <= 0 ? QVariant() : combo->currentData();
}

template <typename Value>
std::optional<Value> Chosen(const QVariant& choice) {
    return choice.isValid() ? std::optional<Value>(choice.value<Value>()) : std::nullopt;
}

/// The windows of the moving window rows, in the order the table first names them: their
/// cell text and the (days, user window) pair the filter compares.
void WindowChoices(const kivo::OverviewWindowTable& windows, QStringList& texts,
                   QVariantList& values) {
    // Keyed by (days, user window), so rows of the same length that differ in userWindow become
    // separate choices; e.g. 30 days as a user window is packed as QPoint(30, 1), which
    // ApplyFilter unpacks.
    QSet<QPair<int, bool>> seen;
    for (const auto& row : windows.rows) {
        const QPair<int, bool> window(row.record.days, row.record.userWindow);
        if (seen.contains(window)) continue;
        seen.insert(window);
        texts << TableText(row.record.sizeText);
        values << QVariant::fromValue(QPoint(window.first, window.second ? 1 : 0));
    }
}

TOverviewGrid* AddGrid(QTabWidget* tabs, const QString& caption, const QString& name) {
    auto* grid = new TOverviewGrid;
    grid->setObjectName(name);
    tabs->addTab(grid, caption);
    return grid;
}

/// The tables of a loaded overview, sharing its lifetime.
std::shared_ptr<const OverviewTables> TablesOf(const std::shared_ptr<LoadedOverview>& overview) {
    // Aliasing constructor: the pointer addresses `tables` but shares ownership with the whole
    // LoadedOverview, so the grid models keep it alive after the page drops `loaded_`.
    return {overview, &overview->tables};
}

}  // namespace

// Captions are left empty here, so LoadOverview gives every run an empty caption unless the caller
// sets them.
OverviewPageInput OverviewInputOf(const EditedSettings& settings) {
    OverviewPageInput input;
    input.outputDirectory = QString::fromStdString(settings.outputDirectory);
    for (const EditedInputFile& file : settings.inputFiles) {
        input.inputFiles << QString::fromStdString(file.fileName);
    }
    input.thresholds = settings.thresholdLevels;
    input.unitName = QString::fromStdString(settings.unitName);
    return input;
}

LoadedOverview LoadOverview(const OverviewPageInput& input) {
    LoadedOverview overview;
    // Skipped: the large events table is read by the second thread instead, so this read stays
    // quick.
    overview.tables =
        ReadOverviewTables(input.outputDirectory, input.inputFiles, OverviewEventsRead::Skipped);
    // A run past the end of input.captions gets an empty caption, because QStringList::value
    // returns a default QString there.
    for (std::size_t run = 0; run < overview.tables.runs.size(); ++run) {
        overview.tables.runs[run].caption =
            input.captions.value(static_cast<qsizetype>(run)).toStdString();
    }
    const OverviewTables& tables = overview.tables;
    // The derived data is built here on the worker thread, so ShowLoaded only copies it into the
    // widgets.
    overview.eventsPerFile = SummariseEventsPerFile(tables, input.thresholds);
    overview.windows = ProfileWindows(tables);
    for (const std::string& statistic : ProfileStatistics(tables)) {
        overview.statistics << TableText(statistic);
    }
    return overview;
}

// Reads the events records without their text; the events grid shows the records, and only the
// summaries' rows are needed again for the join.
OverviewTables LoadOverviewEvents(const OverviewPageInput& input) {
    // The summaries are read again: their rows tell which input file each event row is of.
    return ReadOverviewTables(input.outputDirectory, input.inputFiles, OverviewEventsRead::Records);
}

// StartReading comes last because ShowLoaded and ShowEvents use every widget built before it.
TOverviewPage::TOverviewPage(OverviewPageInput input, QWidget* parent)
    : QWidget(parent), input_(std::move(input)) {
    setObjectName(QStringLiteral("OverviewPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* filters = new QWidget;
    // Same fixed height as the profile tab's top panel, which AddTopPanel sets, so both rows line
    // up.
    filters->setFixedHeight(kPagePanelHeight);
    auto* row = new QHBoxLayout(filters);
    row->setContentsMargins(6, 2, 6, 2);
    ScenarioFilter =
        FilterCombo(row, QStringLiteral("&Scenario:"), QStringLiteral("ScenarioFilter"));
    ThresholdFilter =
        FilterCombo(row, QStringLiteral("&Threshold:"), QStringLiteral("ThresholdFilter"));
    WindowFilter =
        FilterCombo(row, QStringLiteral("&Window size:"), QStringLiteral("WindowSizeFilter"));
    // Shows this text until ShowMissingFiles replaces it with problems or clears it once both
    // reads are in.
    Notice = new QLabel(QStringLiteral("Reading the overview tables..."));
    Notice->setObjectName(QStringLiteral("OverviewNotice"));
    Notice->setStyleSheet(QStringLiteral("color: blue"));
    // Stretch 1 makes the notice take the rest of the row after the three filters.
    row->addWidget(Notice, 1);
    layout->addWidget(filters);

    Tabs = new QTabWidget;
    Tabs->setObjectName(QStringLiteral("OverviewTabs"));
    Tabs->addTab(BuildProfileTab(), QStringLiteral("   Window profile   "));
    EventsPerFileGrid =
        AddGrid(Tabs, QStringLiteral("   Events per file   "), QStringLiteral("EventsPerFileGrid"));
    EventsGrid =
        AddGrid(Tabs, QStringLiteral("   Events   "), QStringLiteral("OverviewEventsGrid"));
    SummaryGrid =
        AddGrid(Tabs, QStringLiteral("   Event summary   "), QStringLiteral("OverviewSummaryGrid"));
    WindowsGrid = AddGrid(Tabs, QStringLiteral("   Moving window analysis   "),
                          QStringLiteral("OverviewWindowsGrid"));
    layout->addWidget(Tabs, 1);

    // Any filter change re-applies all three filters; ShowLoaded blocks these signals while it
    // refills the combos.
    for (QComboBox* combo : {ScenarioFilter, ThresholdFilter, WindowFilter}) {
        connect(combo, &QComboBox::currentIndexChanged, this, [this]() { ApplyFilter(); });
    }
    connect(EventsGrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenEvent(index); });
    StartReading();
}

// AddTopPanel sets `layout` through its reference and returns the fixed-height panel that holds
// the controls row; the chart goes below it.
QWidget* TOverviewPage::BuildProfileTab() {
    auto* tab = new QWidget;
    QVBoxLayout* layout = nullptr;
    QWidget* panel = AddTopPanel(tab, layout);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(3, 4, 6, 4);
    row->setSpacing(2);
    ProfileChart = new TWindowProfileChart;
    ProfileChart->setObjectName(QStringLiteral("WindowProfileChart"));
    ProfileChart->setContextMenu(CreateChartMenu(*ProfileChart));
    // A local copy lets the button lambdas capture the chart itself rather than `this`.
    TWindowProfileChart* chart = ProfileChart;
    struct Button {
        const char* text;
        const char* hint;
        void (TWindowProfileChart::*action)();
    };
    // Static table of member function pointers: each button calls its action on the chart as
    // (chart->*action)().
    static const Button kButtons[] = {
        {"\u25c0", "Scroll left", &TWindowProfileChart::scrollLeft},
        {"+", "Zoom in", &TWindowProfileChart::zoomIn},
        {"\u2212", "Zoom out", &TWindowProfileChart::zoomOut},
        {"\u25b6", "Scroll right", &TWindowProfileChart::scrollRight},
        {"Reset", "Reset zoom", &TWindowProfileChart::resetView},
    };
    for (const Button& entry : kButtons) {
        auto* button = new QToolButton;
        button->setAutoRaise(true);
        button->setText(QString::fromUtf8(entry.text));
        button->setToolTip(QString::fromUtf8(entry.hint));
        button->setFixedHeight(22);
        button->setMinimumWidth(24);
        // Using the chart as the context object ends the connection when the chart is destroyed.
        connect(button, &QToolButton::clicked, chart,
                [chart, action = entry.action]() { (chart->*action)(); });
        row->addWidget(button);
    }
    row->addSpacing(16);
    auto* showLabel = new QLabel(QStringLiteral("Show:"));
    QuantitySelector = new QComboBox;
    QuantitySelector->setObjectName(QStringLiteral("QuantitySelector"));
    // Index 0 is TWAC and index 1 AUC; redrawProfile treats index 0 as TWAC.
    QuantitySelector->addItems({QStringLiteral("TWAC"), QStringLiteral("AUC")});
    showLabel->setBuddy(QuantitySelector);
    // Left empty here; ShowLoaded fills it with the statistics of the loaded tables.
    StatisticSelector = new QComboBox;
    StatisticSelector->setObjectName(QStringLiteral("StatisticSelector"));
    StatisticSelector->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* racLabel = new QLabel(QStringLiteral("&RAC [%1]:").arg(input_.unitName));
    RacEdit = new QLineEdit;
    RacEdit->setObjectName(QStringLiteral("RacEdit"));
    RacEdit->setMaximumWidth(90);
    racLabel->setBuddy(RacEdit);
    row->addWidget(showLabel);
    row->addWidget(StatisticSelector);
    row->addWidget(QuantitySelector);
    row->addSpacing(16);
    row->addWidget(racLabel);
    row->addWidget(RacEdit);
    row->addStretch(1);
    layout->addWidget(ProfileChart, 1);
    // Every profile control redraws the chart; redrawProfile returns early until the summaries
    // have been loaded.
    connect(QuantitySelector, &QComboBox::currentIndexChanged, this, [this]() { redrawProfile(); });
    connect(StatisticSelector, &QComboBox::currentIndexChanged, this,
            [this]() { redrawProfile(); });
    connect(RacEdit, &QLineEdit::textChanged, this, [this]() { redrawProfile(); });
    return tab;
}

void TOverviewPage::StartReading() {
    // Two threads: the events table, by far the largest, does not hold up the rest.
    QPointer<TOverviewPage> page(this);
    // Shared by the worker lambda, which writes it, and the finished handler, which reads it only
    // after the thread ends.
    auto overview = std::make_shared<LoadedOverview>();
    QThread* summaries =
        QThread::create([overview, input = input_]() { *overview = LoadOverview(input); });
    // With the page as context object, the handler runs as a queued call on the page's thread,
    // though `finished` is emitted from the worker thread.
    connect(summaries, &QThread::finished, this, [page, overview]() {
        if (page) page->ShowLoaded(overview);
    });
    auto events = std::make_shared<OverviewTables>();
    QThread* eventRows =
        QThread::create([events, input = input_]() { *events = LoadOverviewEvents(input); });
    connect(eventRows, &QThread::finished, this, [page, events]() {
        if (page) page->ShowEvents(events);
    });
    for (QThread* thread : {summaries, eventRows}) {
        // Each QThread object deletes itself once its work has finished.
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
    }
}

// Called by both ShowLoaded and ShowEvents, so its state accumulates: the second call keeps what
// the first reported. Example: summaries arrive first with no problems, so the flag is false,
// `problems_` is empty and isLoaded() is true but eventsLoaded_ is false, so the notice keeps
// "Reading..."; it is cleared only when the events arrive clean as well.
void TOverviewPage::ShowMissingFiles(bool missing, const QStringList& problems) {
    // Sticky: a table missing in either read stays reported.
    missingFiles_ = missingFiles_ || missing;
    for (const QString& problem : problems) {
        // Duplicates are dropped, since both reads can name the same summary table's fault.
        if (!problems_.contains(problem)) problems_ << problem;
    }
    QStringList lines;
    if (missingFiles_) {
        lines << QStringLiteral("Overview files (\"%1\") not found in \"%2\"!")
                     .arg(TableText(kOverviewNamePattern), input_.outputDirectory);
    }
    // A malformed table shows the rows before its fault; the fault is named here.
    for (const QString& problem : problems_) {
        lines << QStringLiteral("Not read to its end: ") + problem;
    }
    if (!lines.isEmpty()) {
        Notice->setText(lines.join(QLatin1Char('\n')));
    } else if (isLoaded() && eventsLoaded_) {
        Notice->clear();
    }
}

void TOverviewPage::ShowEvents(std::shared_ptr<const OverviewTables> events) {
    // Set before ShowMissingFiles, so that call can clear the notice if the summaries were shown
    // first.
    eventsLoaded_ = true;
    ShowMissingFiles(!events->events.found, events->problems);
    // The model gets the shared `events` pointer, which keeps the records alive as long as it
    // does.
    EventsGrid->setTable(
        new OverviewEventsModel(events, events->eventRecords, events->eventsRun, true));
    emit eventsShown();
}

void TOverviewPage::OpenEvent(const QModelIndex& index) {
    // Null while the grid holds no events model, which is the case before ShowEvents runs.
    const auto* events =
        dynamic_cast<const OverviewEventsModel*>(EventsGrid->filterModel()->sourceModel());
    if (events == nullptr || !index.isValid()) return;
    // The view's index is in the filtered and sorted model; mapToSource gives the row in the
    // events model.
    const int row = EventsGrid->filterModel()->mapToSource(index).row();
    const int entry = events->runOf(row);
    // A negative entry means the row was joined to no input file, so no event is opened.
    if (entry < 0) return;
    const kivo::EventRecord& event = events->record(row);
    emit eventOpened(entry, event.t, event.duration);
}

void TOverviewPage::ShowLoaded(std::shared_ptr<LoadedOverview> overview) {
    // Set first, so ShowMissingFiles sees isLoaded() as true and redrawProfile below can draw.
    loaded_ = std::move(overview);
    const LoadedOverview& data = *loaded_;
    // Reported missing if either of the two summary tables is missing.
    ShowMissingFiles(!data.tables.movingWindows.found || !data.tables.eventSummary.found,
                     data.tables.problems);
    const std::shared_ptr<const OverviewTables> tables = TablesOf(loaded_);
    EventsPerFileGrid->setTable(new EventsPerFileModel(tables, data.eventsPerFile));
    SummaryGrid->setTable(
        new OverviewSummaryModel(tables, tables->summaryRecords, tables->summaryRun, false));
    WindowsGrid->setTable(
        new OverviewWindowsModel(tables, tables->windowRecords, tables->windowsRun, false));

    // Scenarios in run order, each once, empty ones skipped; this filter carries no data and is
    // compared by text.
    QStringList scenarios;
    for (const OverviewRun& run : data.tables.runs) {
        const QString scenario = TableText(run.scenario);
        if (!scenario.isEmpty() && !scenarios.contains(scenario)) scenarios << scenario;
    }
    // The thresholds as the user writes numbers; the filter compares them as the tables key
    // their rows.
    QStringList thresholds;
    // Parallel to `thresholds`: the text follows the page's locale, and the key is the value as
    // the table rows store it.
    QVariantList thresholdKeys;
    for (double threshold : input_.thresholds) {
        thresholds << ThresholdItemText(threshold, locale());
        thresholdKeys << ThresholdTableKey(threshold);
    }
    QStringList windows;
    QVariantList windowKeys;
    WindowChoices(data.tables.windowRecords, windows, windowKeys);
    // Signals are blocked so that clearing and refilling the combos does not call ApplyFilter once
    // per change; each refilled combo ends on "(all)", because its first added item becomes the
    // current one.
    for (QComboBox* combo : {ScenarioFilter, ThresholdFilter, WindowFilter}) {
        combo->blockSignals(true);
    }
    FillCombo(ScenarioFilter, scenarios);
    FillCombo(ThresholdFilter, thresholds, thresholdKeys);
    FillCombo(WindowFilter, windows, windowKeys);
    for (QComboBox* combo : {ScenarioFilter, ThresholdFilter, WindowFilter}) {
        combo->blockSignals(false);
    }
    // Blocked while refilling so the single redrawProfile below draws once.
    StatisticSelector->blockSignals(true);
    StatisticSelector->clear();
    StatisticSelector->addItems(data.statistics);
    // A run whose files hold no window values has no statistic to choose.
    StatisticSelector->setEnabled(!data.statistics.isEmpty());
    StatisticSelector->blockSignals(false);
    redrawProfile();
    // Emitted after the grids, filters and chart are filled.
    emit loaded();
}

void TOverviewPage::ApplyFilter() {
    OverviewFilter filter;
    // Scenario by text; the threshold and window filters by the data FillCombo stored.
    if (ScenarioFilter->currentIndex() > 0) filter.scenario = ScenarioFilter->currentText();
    filter.threshold = Chosen<double>(ChoiceOf(ThresholdFilter));
    // E.g. the stored QPoint(30, 1) becomes windowDays 30 and userWindow true; with "(all)" both
    // fields stay unset.
    if (const std::optional<QPoint> window = Chosen<QPoint>(ChoiceOf(WindowFilter))) {
        filter.windowDays = window->x();
        filter.userWindow = window->y() != 0;
    }
    // One filter for all four grids, so the tabs always show the same selection.
    for (TOverviewGrid* grid : {EventsPerFileGrid, EventsGrid, SummaryGrid, WindowsGrid}) {
        grid->filterModel()->setFilter(filter);
    }
    // The profile follows the scenario filter, so it is redrawn as well.
    redrawProfile();
}

void TOverviewPage::redrawProfile() {
    // Nothing to draw before ShowLoaded; the selectors' signals can fire earlier.
    if (!loaded_) return;
    const LoadedOverview& data = *loaded_;
    const bool twac = QuantitySelector->currentIndex() == 0;
    const QString statistic = StatisticSelector->currentText();
    const QString scenario =
        ScenarioFilter->currentIndex() > 0 ? ScenarioFilter->currentText() : QString();
    ProfileView view;
    view.windows = data.windows;
    // One flag per run; it stays false for a run that gets no line or whose values are all NaN.
    std::vector<bool> drawn(data.tables.runs.size(), false);
    for (ProfileLine& line : ProfileLines(data.tables, data.windows, TableBytes(statistic),
                                          twac ? ProfileQuantity::Twac : ProfileQuantity::Auc)) {
        const OverviewRun& run = data.tables.runs[static_cast<std::size_t>(line.run)];
        // Lines of other scenarios are skipped when a scenario is chosen.
        if (!scenario.isEmpty() && TableText(run.scenario) != scenario) continue;
        // A run counts as drawn if its line has at least one non-NaN value.
        drawn[static_cast<std::size_t>(line.run)] =
            std::any_of(line.values.begin(), line.values.end(),
                        [](double value) { return !std::isnan(value); });
        // Labels and paths are kept parallel to view.lines, one entry per line drawn.
        view.labels << QString::fromStdString(run.Label());
        view.paths << QString::fromStdString(run.path + run.fileName);
        view.lines.push_back(std::move(line));
    }
    // The files left without a line are named under the chart, not left out silently.
    for (std::size_t run = 0; run < drawn.size(); ++run) {
        const OverviewRun& file = data.tables.runs[run];
        // The same scenario test applies, so runs of other scenarios are not listed as missing
        // values.
        if (!drawn[run] && (scenario.isEmpty() || TableText(file.scenario) == scenario)) {
            view.withoutValues << QString::fromStdString(file.Label());
        }
    }
    // With statistic S and AUC chosen the title reads "Window profile: S AUC"; without statistics
    // it is "Window profile: AUC".
    const QString quantity = twac ? QStringLiteral("TWAC") : QStringLiteral("AUC");
    view.title = QStringLiteral("Window profile: ") +
                 (statistic.isEmpty() ? quantity : statistic + QLatin1Char(' ') + quantity);
    const kivo::OverviewWindowTable& windows = data.tables.windowRecords;
    // The value axis takes the moving window table's column title with its units, or the bare
    // quantity when that table has no titles.
    view.valueTitle =
        windows.titles.empty()
            ? quantity
            : TableText(TitleText(kWindowTitles[twac ? WindowColumn::Twac : WindowColumn::Auc],
                                  windows.units));
    // Thresholds and RAC are drawn only for TWAC.
    if (twac) {
        view.thresholds = input_.thresholds;
        bool ok = false;
        // The RAC is parsed in the page's locale; text that fails to parse, or gives infinity or
        // NaN, leaves hasRac false.
        const double rac = locale().toDouble(RacEdit->text().trimmed(), &ok);
        view.hasRac = ok && std::isfinite(rac);
        view.rac = rac;
    }
    // The RAC field is disabled for AUC, where it is not drawn.
    RacEdit->setEnabled(twac);
    ProfileChart->showProfile(view);
}

}  // namespace kivo::gui
