// Times the result viewer's "All files" page on a large project: 100 input files of 20 years
// hourly data, whose overview tables are written synthetically in the engine's layout (three
// thresholds, a few hundred events per file and threshold). Measures the page from its
// creation until its tables are read and shown, and a redraw of the window profile after a
// change of statistic, quantity or RAC, at 1600 x 900 pixels.
//
// Usage: overview_bench WORK_DIRECTORY   (run with QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <span>
#include <vector>

#include "common/result_tables.h"
#include "frontend/viewer/overview_grid.h"
#include "frontend/viewer/overview_page.h"
#include "frontend/viewer/window_profile_chart.h"

namespace {

// Writes the three overview tables of a synthetic 100-file project into WORK_DIRECTORY, then
// measures TOverviewPage: LoadOverview alone, opening the page until both its summaries and events
// are shown, ProfileChart redraws after changing each selector, and a sort of the events grid.
// WriteProject builds every row in memory with Prefix, ThresholdCell, Labels and Scientific, and
// writes each table with WriteTable. main needs the returned input names to build the
// OverviewPageInput. The page from the last opening run is kept for all later measurements.
constexpr int kFiles = 100;
constexpr int kYears = 20;
constexpr int kRuns = 5;
const double kThresholds[] = {0.001, 0.01, 0.02};
const std::array<int, kivo::kWindowCount> kWindows = kivo::WindowSizes(56);
const char* const kScenarios[] = {"D1 Ditch", "D2 Ditch", "D3 Ditch",  "D4 Pond",   "D4 Stream",
                                  "D5 Pond",  "D6 Ditch", "R1 Stream", "R3 Stream", "R4 Stream"};

/// The row labels of a summary: Max, Min and the percentiles with the user's 95th last.
QStringList Labels() {
    // The loops in WriteProject use the first eight of these labels; only the last percentile
    // level is passed true as the second argument.
    QStringList labels = {QString::fromLatin1(kivo::kMaxRowLabel),
                          QString::fromLatin1(kivo::kMinRowLabel)};
    const std::vector<int> levels = kivo::PercentileLevels(95);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        labels << QString::fromStdString(kivo::PercentileLabel(levels[i], i + 1 == levels.size()));
    }
    return labels;
}

QString Scientific(double value) {
    return QString::asprintf("%.3e", value);
}

QString ThresholdCell(int index) {
    // Passes true as the second argument only for the first threshold.
    return QString::fromStdString(kivo::ThresholdCell(kThresholds[index], index == 0));
}

/// The title line of an overview table of series tables with `titles`, in µg/L.
QString OverviewTitles(std::span<const kivo::ColumnTitle> titles) {
    const kivo::UnitBrackets units{" [\xb5g/L]", " [h*\xb5g/L]"};
    // The prefix columns and the table's own columns are joined by one tab into a single title
    // line, and both get the same concentration and area unit suffixes.
    return QString::fromLatin1(kivo::TitleLine(kivo::kOverviewPrefixTitles, units) + '\t' +
                               kivo::TitleLine(titles, units));
}

bool WriteTable(const QDir& dir, kivo::ResultTable table, const QStringList& lines) {
    QFile file(dir.filePath(QString::fromLatin1(kivo::OverviewTableName(table))));
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Each line is written as Latin-1 ending in CR LF, with the title line first.
    for (const QString& line : lines) file.write(line.toLatin1() + "\r\n");
    return true;
}

QString Prefix(int file) {
    // For file 7 this gives "R1 Stream", 10007 and "/project/run007/", each followed by a tab, so
    // the threshold or window cell can be appended directly.
    return QStringLiteral("%1\t%2\t/project/run%3/\t")
        .arg(QString::fromLatin1(kScenarios[file % 10]))
        .arg(10000 + file)
        .arg(file, 3, 10, QLatin1Char('0'));
}

/// Writes the three overview files of the project; returns the input file names.
QStringList WriteProject(const QDir& dir) {
    QStringList events = {OverviewTitles(kivo::kEventsTitles)};
    QStringList summary = {OverviewTitles(kivo::kSummaryTitles)};
    QStringList windows = {OverviewTitles(kivo::kWindowTitles)};
    QStringList inputs;
    const QStringList labels = Labels();
    // 20 years of 365.25 days, 7,305 days, is the span that the event start times are spread over.
    const double days = kYears * 365.25;
    for (int file = 0; file < kFiles; ++file) {
        inputs << QStringLiteral("/project/run%1/FOCUS_%2.out")
                      .arg(file, 3, 10, QLatin1Char('0'))
                      .arg(file);
        const QString prefix = Prefix(file);
        // scale repeats every 17 files, from 1.0 up to 5.8 for file 16, so the files differ in
        // their values.
        const double scale = 1.0 + (file % 17) * 0.3;
        for (int t = 0; t < 3; ++t) {
            // The three thresholds give 600, 300 and 200 events, each plus file % 13; over all 100
            // files this totals 111,746 event rows.
            const int count = 600 / (t + 1) + file % 13;
            for (int e = 1; e <= count; ++e) {
                // Events start at the middles of count equal slices of the period: for count 305,
                // event 1 starts at 7305 × 0.5 / 305 ≈ 11.975 days.
                const double start = days * (e - 0.5) / count;
                events << prefix + ThresholdCell(t) +
                              QStringLiteral(
                                  "\t%1\t1980-01-01 06:00:00\t%2\t%3\t%4\t%5\t%6\t%7\t%8"
                                  "\t%9")
                                  .arg(e)
                                  .arg(start, 0, 'f', 3)
                                  .arg(Scientific(kThresholds[t] * scale * (1 + e % 7)))
                                  .arg(0.5 + e % 11, 0, 'f', 3)
                                  .arg(e == 1 ? QStringLiteral("-")
                                              : QString::number(days / count, 'f', 3))
                                  .arg(e % 4)
                                  .arg(Scientific(0.3 * scale * e))
                                  .arg(Scientific(0.01 * scale))
                                  .arg(Scientific(0.002 * scale));
            }
            // Eight summary rows per threshold and file, one per label, make 2,400 rows in all;
            // each row repeats the threshold's event count.
            for (int l = 0; l < 8; ++l) {
                summary << prefix + ThresholdCell(t) +
                               QStringLiteral("\t%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t%10")
                                   .arg(count)
                                   .arg(labels[l])
                                   .arg(Scientific(kThresholds[t] * scale * (8 - l)))
                                   .arg(10.5 - l, 0, 'f', 3)
                                   .arg(40.0 - l, 0, 'f', 3)
                                   .arg(3.0, 0, 'f', 3)
                                   .arg(Scientific(100.0 * scale * (8 - l)))
                                   .arg(Scientific(0.01 * scale))
                                   .arg(Scientific(1.0))
                                   .arg(Scientific(0.001));
            }
        }
        // One block of eight rows per window size; only the last size is passed true to
        // WindowSizeCell.
        for (int w = 0; w < kivo::kWindowCount; ++w) {
            const QString size = QString::fromStdString(
                kivo::WindowSizeCell(kWindows[w], w == kivo::kWindowCount - 1));
            for (int l = 0; l < 8; ++l) {
                const double twac = 0.05 * scale * (8 - l) / std::sqrt(kWindows[w]);
                windows << prefix + size + QLatin1Char('\t') + labels[l] + QLatin1Char('\t') +
                               Scientific(twac * kWindows[w] * 24) + QLatin1Char('\t') +
                               Scientific(twac);
            }
        }
    }
    if (!WriteTable(dir, kivo::ResultTable::Events, events) ||
        !WriteTable(dir, kivo::ResultTable::EventSummary, summary) ||
        !WriteTable(dir, kivo::ResultTable::MovingWindowSummary, windows)) {
        // An empty list tells main that writing failed; on success the list holds 100 names.
        return {};
    }
    std::printf("%d files of %d years: %lld event rows, %lld summary rows, %lld window rows\n",
                kFiles, kYears, static_cast<long long>(events.size() - 1),
                static_cast<long long>(summary.size() - 1),
                static_cast<long long>(windows.size() - 1));
    return inputs;
}

/// Median wall time in milliseconds of `runs` calls.
double MedianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: overview_bench WORK_DIRECTORY\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QStringList inputs = WriteProject(dir);
    if (inputs.isEmpty()) {
        std::fprintf(stderr, "Cannot write the overview tables into %s\n", argv[1]);
        return 1;
    }
    const kivo::gui::OverviewPageInput input{
        dir.path(), inputs, {kThresholds, kThresholds + 3}, QStringLiteral("\u00b5g/L")};
    // Running LoadOverview three times without any widget gives the cost of reading and joining
    // alone.
    const double readMs = MedianMs(3, [&]() { kivo::gui::LoadOverview(input); });
    std::unique_ptr<kivo::gui::TOverviewPage> page;
    std::vector<double> openTimes, eventTimes;
    for (int run = 0; run < 3; ++run) {
        // Deletes the previous page and lets its pending events run before the timer starts, so
        // teardown is not counted.
        page.reset();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        page = std::make_unique<kivo::gui::TOverviewPage>(input);
        page->resize(1600, 900);
        page->show();
        QEventLoop wait;
        // loaded and eventsShown can arrive in either order; each handler stops the wait only when
        // the other part is done too, so the loop ends once both are.
        QObject::connect(page.get(), &kivo::gui::TOverviewPage::loaded, &wait, [&]() {
            // This replot puts drawing the profile into the measured opening time.
            page->ProfileChart->replot(QCustomPlot::rpImmediateRefresh);
            openTimes.push_back(timer.nsecsElapsed() / 1e6);
            if (page->eventsLoaded()) wait.quit();
        });
        QObject::connect(page.get(), &kivo::gui::TOverviewPage::eventsShown, &wait, [&]() {
            QApplication::processEvents();
            eventTimes.push_back(timer.nsecsElapsed() / 1e6);
            if (page->isLoaded()) wait.quit();
        });
        // Ends the wait after 30 seconds if a signal never comes; the check after the loop then
        // reports the failure.
        QTimer::singleShot(30000, &wait, &QEventLoop::quit);
        wait.exec();
    }
    std::sort(openTimes.begin(), openTimes.end());
    std::sort(eventTimes.begin(), eventTimes.end());
    // -1 marks a measurement whose signal arrived in no run.
    const double openMs = openTimes.empty() ? -1.0 : openTimes[openTimes.size() / 2];
    const double eventsMs = eventTimes.empty() ? -1.0 : eventTimes[eventTimes.size() / 2];
    if (!page->isLoaded() || !page->eventsLoaded()) {
        std::fprintf(stderr, "The page did not load\n");
        return 1;
    }
    int statistic = 0;
    const double statisticMs = MedianMs(kRuns, [&]() {
        // Moves to the next statistic each run, wrapping at the selector's end, so consecutive
        // runs select different entries whenever there are at least two.
        statistic = (statistic + 1) % page->StatisticSelector->count();
        page->StatisticSelector->setCurrentIndex(statistic);
        page->ProfileChart->replot(QCustomPlot::rpImmediateRefresh);
    });
    int quantity = 0;
    const double quantityMs = MedianMs(kRuns, [&]() {
        // Alternates between entries 1 and 0 over the five runs; entry 0 is set again afterwards
        // for the later measurements.
        quantity = 1 - quantity;
        page->QuantitySelector->setCurrentIndex(quantity);
        page->ProfileChart->replot(QCustomPlot::rpImmediateRefresh);
    });
    page->QuantitySelector->setCurrentIndex(0);
    int rac = 0;
    const double racMs = MedianMs(kRuns, [&]() {
        // Sets 0.01, 0.02 and so on up to 0.05, a new value each run.
        page->RacEdit->setText(QString::number(0.01 * (++rac)));
        page->ProfileChart->replot(QCustomPlot::rpImmediateRefresh);
    });
    const double replotMs =
        MedianMs(kRuns, [&]() { page->ProfileChart->replot(QCustomPlot::rpImmediateRefresh); });
    page->Tabs->setCurrentIndex(2);
    int order = 0;
    // Sorts column 10 descending, ascending, then descending; processEvents lets the view react to
    // each sort inside the timed call.
    const double sortMs = MedianMs(3, [&]() {
        page->EventsGrid->sortByColumn(10,
                                       (++order % 2) ? Qt::DescendingOrder : Qt::AscendingOrder);
        QApplication::processEvents();
    });
    std::printf(
        "All files page open (profile and summaries read, joined, shown) %7.1f ms (reading and "
        "joining alone %7.1f ms), events table shown %7.1f ms   "
        "window profile redraw: statistic %5.1f ms, TWAC/AUC %5.1f ms, RAC %5.1f ms (replot "
        "alone %5.1f ms)   sort %d event rows %6.1f ms  (%dx%d)\n",
        openMs, readMs, eventsMs, statisticMs, quantityMs, racMs, replotMs,
        page->EventsGrid->model()->rowCount(), sortMs, page->ProfileChart->width(),
        page->ProfileChart->height());
    return 0;
}
