#include "frontend/viewer/overview_page.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "frontend/core/edited_settings.h"
#include "frontend/viewer/chart_export.h"
#include "frontend/viewer/file_event_summary.h"
#include "frontend/viewer/overview_grid.h"
#include "frontend/viewer/page_panel.h"
#include "frontend/viewer/table_text.h"
#include "frontend/viewer/window_profile_chart.h"

namespace kivo::gui {
namespace {

const QString kAll = QStringLiteral("(all)");

std::shared_ptr<const TextTable> Shared(TextTable table) {
    return std::make_shared<const TextTable>(std::move(table));
}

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

void FillCombo(QComboBox* combo, const QStringList& items) {
    combo->clear();
    combo->addItem(kAll);
    combo->addItems(items);
}

QString ChoiceOf(const QComboBox* combo) {
    return combo->currentIndex() <= 0 ? QString() : combo->currentText();
}

TOverviewGrid* AddGrid(QTabWidget* tabs, const QString& caption, const QString& name) {
    auto* grid = new TOverviewGrid;
    grid->setObjectName(name);
    tabs->addTab(grid, caption);
    return grid;
}

void ShowTable(TOverviewGrid* grid, const std::shared_ptr<const TextTable>& table) {
    grid->setTable(new TextTableModel(table));
}

}  // namespace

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
    overview.tables = ReadOverviewTables(input.outputDirectory, input.inputFiles, false);
    const OverviewTables& tables = overview.tables;
    overview.eventsPerFile =
        Shared(EventsPerFileTable(tables, SummariseEventsPerFile(tables, input.thresholds)));
    overview.eventSummary = Shared(tables.eventSummary);
    overview.movingWindows = Shared(tables.movingWindows);
    overview.windows = ProfileWindows(tables);
    overview.statistics = ProfileStatistics(tables);
    return overview;
}

TextTable LoadOverviewEvents(const OverviewPageInput& input) {
    return ReadTextTable(OverviewTablePath(input.outputDirectory, ResultTable::Events));
}

TOverviewPage::TOverviewPage(OverviewPageInput input, QWidget* parent)
    : QWidget(parent), input_(std::move(input)) {
    setObjectName(QStringLiteral("OverviewPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* filters = new QWidget;
    filters->setFixedHeight(kPagePanelHeight);
    auto* row = new QHBoxLayout(filters);
    row->setContentsMargins(6, 2, 6, 2);
    ScenarioFilter =
        FilterCombo(row, QStringLiteral("&Scenario:"), QStringLiteral("ScenarioFilter"));
    ThresholdFilter =
        FilterCombo(row, QStringLiteral("&Threshold:"), QStringLiteral("ThresholdFilter"));
    WindowFilter =
        FilterCombo(row, QStringLiteral("&Window size:"), QStringLiteral("WindowSizeFilter"));
    Notice = new QLabel(QStringLiteral("Reading the overview tables..."));
    Notice->setObjectName(QStringLiteral("OverviewNotice"));
    Notice->setStyleSheet(QStringLiteral("color: blue"));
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

    for (QComboBox* combo : {ScenarioFilter, ThresholdFilter, WindowFilter}) {
        connect(combo, &QComboBox::currentIndexChanged, this, [this]() { ApplyFilter(); });
    }
    StartReading();
}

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
    TWindowProfileChart* chart = ProfileChart;
    struct Button {
        const char* text;
        const char* hint;
        void (TWindowProfileChart::*action)();
    };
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
        connect(button, &QToolButton::clicked, chart,
                [chart, action = entry.action]() { (chart->*action)(); });
        row->addWidget(button);
    }
    row->addSpacing(16);
    auto* showLabel = new QLabel(QStringLiteral("Show:"));
    QuantitySelector = new QComboBox;
    QuantitySelector->setObjectName(QStringLiteral("QuantitySelector"));
    QuantitySelector->addItems({QStringLiteral("TWAC"), QStringLiteral("AUC")});
    showLabel->setBuddy(QuantitySelector);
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
    connect(QuantitySelector, &QComboBox::currentIndexChanged, this, [this]() { redrawProfile(); });
    connect(StatisticSelector, &QComboBox::currentIndexChanged, this,
            [this]() { redrawProfile(); });
    connect(RacEdit, &QLineEdit::textChanged, this, [this]() { redrawProfile(); });
    return tab;
}

void TOverviewPage::StartReading() {
    // Two threads: the events table, by far the largest, does not hold up the rest.
    QPointer<TOverviewPage> page(this);
    auto overview = std::make_shared<LoadedOverview>();
    QThread* summaries =
        QThread::create([overview, input = input_]() { *overview = LoadOverview(input); });
    connect(summaries, &QThread::finished, this, [page, overview]() {
        if (page) page->ShowLoaded(overview);
    });
    auto events = std::make_shared<TextTable>();
    QThread* eventRows =
        QThread::create([events, input = input_]() { *events = LoadOverviewEvents(input); });
    connect(eventRows, &QThread::finished, this, [page, events]() {
        if (page) page->ShowEvents(events);
    });
    for (QThread* thread : {summaries, eventRows}) {
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
    }
}

void TOverviewPage::ShowMissingFiles(bool missing) {
    missingFiles_ = missingFiles_ || missing;
    if (missingFiles_) {
        Notice->setText(QStringLiteral("Overview files (\"%1\") not found in \"%2\"!")
                            .arg(TableText(kOverviewNamePattern), input_.outputDirectory));
    } else if (isLoaded() && eventsLoaded_) {
        Notice->clear();
    }
}

void TOverviewPage::ShowEvents(std::shared_ptr<const TextTable> events) {
    eventsLoaded_ = true;
    ShowMissingFiles(!events->found);
    ShowTable(EventsGrid, events);
    emit eventsShown();
}

void TOverviewPage::ShowLoaded(std::shared_ptr<LoadedOverview> overview) {
    loaded_ = std::move(overview);
    const LoadedOverview& data = *loaded_;
    ShowMissingFiles(!data.tables.movingWindows.found || !data.tables.eventSummary.found);
    ShowTable(EventsPerFileGrid, data.eventsPerFile);
    ShowTable(SummaryGrid, data.eventSummary);
    ShowTable(WindowsGrid, data.movingWindows);

    QStringList scenarios;
    for (const OverviewRun& run : data.tables.runs) {
        if (!run.scenario.isEmpty() && !scenarios.contains(run.scenario)) scenarios << run.scenario;
    }
    QStringList thresholds;
    for (double threshold : input_.thresholds) thresholds << ThresholdKey(threshold);
    QStringList windows;
    for (const ProfileWindow& window : data.windows) windows << window.cell;
    for (QComboBox* combo : {ScenarioFilter, ThresholdFilter, WindowFilter}) {
        combo->blockSignals(true);
    }
    FillCombo(ScenarioFilter, scenarios);
    FillCombo(ThresholdFilter, thresholds);
    FillCombo(WindowFilter, windows);
    for (QComboBox* combo : {ScenarioFilter, ThresholdFilter, WindowFilter}) {
        combo->blockSignals(false);
    }
    StatisticSelector->blockSignals(true);
    StatisticSelector->clear();
    StatisticSelector->addItems(data.statistics);
    StatisticSelector->blockSignals(false);
    redrawProfile();
    emit loaded();
}

void TOverviewPage::ApplyFilter() {
    const OverviewFilter filter{ChoiceOf(ScenarioFilter), ChoiceOf(ThresholdFilter),
                                ChoiceOf(WindowFilter)};
    for (TOverviewGrid* grid : {EventsPerFileGrid, EventsGrid, SummaryGrid, WindowsGrid}) {
        grid->filterModel()->setFilter(filter);
    }
    redrawProfile();
}

void TOverviewPage::redrawProfile() {
    if (!loaded_) return;
    const LoadedOverview& data = *loaded_;
    const bool twac = QuantitySelector->currentIndex() == 0;
    const QString statistic = StatisticSelector->currentText();
    const QString scenario = ChoiceOf(ScenarioFilter);
    ProfileView view;
    view.windows = data.windows;
    for (ProfileLine& line : ProfileLines(data.tables, data.windows, statistic,
                                          twac ? ProfileQuantity::Twac : ProfileQuantity::Auc)) {
        const OverviewRun& run = data.tables.runs[static_cast<std::size_t>(line.run)];
        if (!scenario.isEmpty() && run.scenario != scenario) continue;
        view.labels << run.Label();
        view.lines.push_back(std::move(line));
    }
    const QString quantity = twac ? QStringLiteral("TWAC") : QStringLiteral("AUC");
    view.title = QStringLiteral("Window profile: %1 %2").arg(statistic, quantity);
    const kivo::OverviewWindowTable& windows = data.tables.windowRecords;
    view.valueTitle =
        windows.titles.empty()
            ? quantity
            : TableText(TitleText(kWindowTitles[twac ? WindowColumn::Twac : WindowColumn::Auc],
                                  windows.units));
    if (twac) {
        view.thresholds = input_.thresholds;
        bool ok = false;
        const double rac = locale().toDouble(RacEdit->text().trimmed(), &ok);
        view.hasRac = ok && std::isfinite(rac);
        view.rac = rac;
    }
    RacEdit->setEnabled(twac);
    ProfileChart->showProfile(view);
}

}  // namespace kivo::gui
