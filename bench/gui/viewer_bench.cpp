// Times the result viewer on five input files of six million rows each: how soon the viewer
// answers after View results, how long the event loop stalls while a graph's series is read
// in the background, and the memory the process holds after every graph was shown.
//
// Usage: viewer_bench WORK_DIRECTORY [ROWS]   (run with QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/result_tables.h"
#include "frontend/core/edited_settings.h"
#include "frontend/viewer/graph_chart.h"
#include "frontend/viewer/result_dialog.h"
#include "frontend/widgets/message_boxes.h"

namespace {

constexpr int kFiles = 5;
constexpr long kDefaultRows = 6'000'000;
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

/// Writes an hourly series of `rows` rows: a weekly decaying pulse with a seasonal swing.
bool WriteSeries(const QString& path, long rows) {
    std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (out == nullptr) return false;
    std::fputs("# Date/Time\t\t\tt\t\tConcentration\r\n", out);
    for (long hour = 0; hour < rows; ++hour) {
        const double t = static_cast<double>(hour) / 24.0;
        const long day = hour / 24;
        const double pulse = std::exp(-std::fmod(t, 7.0) * 1.3) * (1.0 + std::sin(t * 0.0172));
        // The date token only has to read; the time t carries the position.
        std::fprintf(out, "%02ld-%s-%04ld-%02ldh00\t%.4f\t%.6e\r\n", day % 28 + 1,
                     kMonths[(day / 28) % 12], 1901 + day / 336 % 8000, hour % 24, t, 1e-3 * pulse);
    }
    return std::fclose(out) == 0;
}

/// Kilobytes of a "Vm..." line of /proc/self/status.
long StatusKb(const char* key) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    long kb = -1;
    const std::size_t length = std::string(key).size();
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::string(line).compare(0, length, key) == 0) kb = std::atol(line + length + 1);
    }
    std::fclose(status);
    return kb;
}

/// Milliseconds until the event loop runs a zero-time timer (how soon the window answers).
double EventLoopDelayMs() {
    QElapsedTimer timer;
    timer.start();
    bool ran = false;
    QTimer::singleShot(0, [&ran]() { ran = true; });
    while (!ran) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return timer.nsecsElapsed() / 1e6;
}

/// Shows the graph page of entry `entry` and waits for its series; returns the longest gap
/// between two 10 ms ticks of the event loop meanwhile (the worst stall a click would meet).
/// `firstPictureMs` is the time until the chart first drew a line, `readMs` until it holds the
/// whole series.
double ShowGraphAndWait(kivo::gui::TResultDlg& viewer, int entry, double& firstPictureMs,
                        double& readMs) {
    // With several files the "All files" page comes first.
    const int index = entry + (viewer.Pages->tabText(0) == QStringLiteral("All files") ? 1 : 0);
    viewer.Pages->setCurrentIndex(index);
    auto* inner = viewer.Pages->widget(index)->findChild<QTabWidget*>();
    QElapsedTimer clock;
    clock.start();
    inner->setCurrentIndex(3);
    auto* chart = inner->widget(3)->findChild<kivo::gui::TGraphChart*>();
    firstPictureMs = -1.0;
    if (chart != nullptr) {
        QObject::connect(chart, &QCustomPlot::afterReplot, chart, [&, chart]() {
            if (firstPictureMs < 0.0 && chart->graphCount() > 0 &&
                chart->graph(0)->dataCount() > 0) {
                firstPictureMs = clock.nsecsElapsed() / 1e6;
            }
        });
    }
    double worst = clock.nsecsElapsed() / 1e6;
    qint64 last = clock.nsecsElapsed();
    QTimer tick;
    tick.start(10);
    QObject::connect(&tick, &QTimer::timeout, [&]() {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, (now - last) / 1e6);
        last = now;
    });
    while (chart != nullptr && chart->samples() == nullptr) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    readMs = clock.nsecsElapsed() / 1e6;
    while (chart != nullptr && firstPictureMs < 0.0) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QApplication::processEvents();
    if (chart != nullptr) QObject::disconnect(chart, &QCustomPlot::afterReplot, chart, nullptr);
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Usage: viewer_bench WORK_DIRECTORY [ROWS]\n");
        return 2;
    }
    const long rows = argc > 2 ? std::atol(argv[2]) : kDefaultRows;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QString series = dir.filePath(QStringLiteral("series.con"));
    if (!WriteSeries(series, rows)) {
        std::fprintf(stderr, "Cannot write the series into %s\n", argv[1]);
        return 1;
    }
    kivo::gui::EditedSettings settings;
    settings.dataSource = kivo::conc_data;
    settings.outputDirectory = dir.path().toStdString();
    settings.thresholdLevels = {1e-4, 1e-3};
    settings.unitName = "mg/L";
    for (int i = 0; i < kFiles; ++i) {
        // Five inputs of the same rows; each is read on its own.
        const QString input = dir.filePath(QStringLiteral("input%1.con").arg(i + 1));
        QFile::link(series, input);
        settings.inputFiles.push_back({input.toStdString(), -1});
        for (kivo::ResultTable table : kivo::kResultTables) {
            const std::string base = QStringLiteral("input%1").arg(i + 1).toStdString();
            QFile file(dir.filePath(QString::fromStdString(kivo::SeriesTableName(base, table))));
            if (!file.open(QIODevice::WriteOnly)) return 1;
            file.write("Threshold\tEvent no.\r\n1.000e-03\t1\r\n");
        }
    }
    kivo::gui::SetMessageBoxHandler(
        [](kivo::gui::MessageKind, const QString&, kivo::gui::MessageButtons) {
            return kivo::gui::MessageAnswer::Ok;
        });
    const long startKb = StatusKb("VmRSS:");

    QElapsedTimer open;
    open.start();
    kivo::gui::TResultDlg viewer(settings);
    viewer.resize(1600, 900);
    viewer.BuildResultPages();
    viewer.ShowViewer();
    const double delay = EventLoopDelayMs();
    const double usableMs = open.nsecsElapsed() / 1e6;
    std::printf(
        "%d files x %ld rows: viewer usable after %.1f ms (event loop answered in %.1f ms)\n",
        kFiles, rows, usableMs, delay);
    double worstStall = 0.0;
    double slowestFirst = 0.0;
    double slowestWhole = 0.0;
    for (int entry = 0; entry < kFiles; ++entry) {
        double firstMs = 0.0;
        double readMs = 0.0;
        const double stall = ShowGraphAndWait(viewer, entry, firstMs, readMs);
        worstStall = std::max(worstStall, stall);
        slowestFirst = std::max(slowestFirst, firstMs);
        slowestWhole = std::max(slowestWhole, readMs);
        std::printf(
            "  graph %d: first picture after %7.1f ms, whole series read in the background in "
            "%7.1f ms, longest event-loop stall %6.1f ms, resident %6.1f MB\n",
            entry + 1, firstMs, readMs, stall, StatusKb("VmRSS:") / 1024.0);
    }
    std::printf(
        "graph on screen: first picture after at most %.1f ms, whole series after at most "
        "%.1f ms (ratio %.2f; target: first picture within 1000 ms)\n",
        slowestFirst, slowestWhole, slowestWhole > 0.0 ? slowestFirst / slowestWhole : 0.0);
    std::printf(
        "longest stall %.1f ms; resident at start %.1f MB, peak %.1f MB, now %.1f MB "
        "(target: usable within 500 ms, below 300 MB)\n",
        worstStall, startKb / 1024.0, StatusKb("VmHWM:") / 1024.0, StatusKb("VmRSS:") / 1024.0);
    viewer.close();
    return 0;
}
