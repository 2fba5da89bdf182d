// Times the concentration graph on long hourly series: reading the series file with the
// engine's row reader, one full replot at 1600 x 900 pixels, and a pan and a zoom with their
// replots. Sizes: 20 years (175,320 points) and 100 years (876,576 points).
//
// Usage: graph_bench WORK_DIRECTORY   (run with QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "frontend/core/edited_settings.h"
#include "frontend/viewer/graph_chart.h"
#include "frontend/viewer/graph_page.h"
#include "frontend/viewer/graph_series.h"

namespace {

// Generates hourly concentration series files, then for each one builds a graph page and times
// reading the series, page construction, a full replot, a pan and a one-year zoom of its
// TGraphChart, printing one line per size. WriteSeries produces the data, MedianMs times repeated
// work, and Measure runs the steps in order. The page is shown and its events processed before any
// replot is timed.
constexpr int kRuns = 5;
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

/// Writes an hourly series of `years` years from 1 January 1901: a weekly decaying pulse
/// with a seasonal swing, so the line has detail at every zoom level.
QString WriteSeries(const QDir& dir, int years) {
    const QString path = dir.filePath(QStringLiteral("series_%1y.con").arg(years));
    std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (out == nullptr) return {};
    std::fputs("# Date/Time\t\t\tt\t\tConcentration\r\n", out);
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    long hour = 0;
    // Walks the real calendar from 1901 with leap years: 20 years hold five leap days (1904 to
    // 1920), giving 7,305 days and 175,320 rows.
    for (int year = 1901; year < 1901 + years; ++year) {
        for (int month = 0; month < 12; ++month) {
            const int days = kDays[month] + (month == 1 && IsLeapYear(year) ? 1 : 0);
            for (int day = 1; day <= days; ++day) {
                for (int h = 0; h < 24; ++h, ++hour) {
                    const double t = hour / 24.0;
                    // The exponential restarts every 7 days of t and the sine has a period of
                    // about 365 days (2π / 0.0172), so values lie between 0 and 2e-3, a range that
                    // spans both thresholds used in Measure.
                    const double pulse =
                        std::exp(-std::fmod(t, 7.0) * 1.3) * (1.0 + std::sin(t * 0.0172));
                    std::fprintf(out, "%02d-%s-%04d-%02dh00\t%.4f\t%.6e\r\n", day, kMonths[month],
                                 year, h, t, 1e-3 * pulse);
                }
            }
        }
    }
    std::fclose(out);
    return path;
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
    // With 3 runs index 1 is the median, and with 5 runs index 2.
    return times[times.size() / 2];
}

void Measure(const QString& path, int years) {
    int points = 0;
    // Reads the series three times without any widget, so this time covers the reader alone.
    const double readMs = MedianMs(3, [&]() {
        points = static_cast<int>(kivo::gui::ReadGraphSeries(path, {1e-4, 1e-3}).samples.size());
    });
    kivo::gui::EditedSettings settings;
    settings.dataSource = 1;
    settings.inputFiles = {{path.toStdString(), -1}};
    settings.thresholdLevels = {1e-4, 1e-3};
    settings.unitName = "mg/L";
    QWidget page;
    page.resize(1600, 900 + 33);
    QElapsedTimer build;
    build.start();
    // Page construction is timed once, not as a median.
    kivo::gui::BuildGraphPage(&page, settings, 0, QString(), kivo::gui::SeriesReading::Now);
    const double buildMs = build.nsecsElapsed() / 1e6;
    page.show();
    // Runs the pending show and layout events, so the chart has its final size before the replots
    // are timed.
    QApplication::processEvents();
    auto* chart = page.findChild<kivo::gui::TGraphChart*>();
    const double replotMs =
        MedianMs(kRuns, [&]() { chart->replot(QCustomPlot::rpImmediateRefresh); });
    const QCPRange all = chart->xAxis->range();
    const double panMs = MedianMs(kRuns, [&]() {
        // Each run shifts the range by another 1% of the full span, so the five runs pan step by
        // step to the right.
        chart->xAxis->moveRange(all.size() * 0.01);
        chart->replot(QCustomPlot::rpImmediateRefresh);
    });
    const double yearMs = MedianMs(kRuns, [&]() {
        // Every run sets the same 365-unit range starting at the middle of the full span, so only
        // the first run changes the view.
        chart->xAxis->setRange(all.center(), all.center() + 365.0);
        chart->replot(QCustomPlot::rpImmediateRefresh);
    });
    std::printf(
        "%3d years %7d points  read %7.1f ms  page build %7.1f ms  full replot %6.1f ms  "
        "pan+replot %6.1f ms  one-year zoom+replot %6.1f ms  (%dx%d)\n",
        years, points, readMs, buildMs, replotMs, panMs, yearMs, chart->width(), chart->height());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: graph_bench WORK_DIRECTORY\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // Each size writes its own file, named after its year count, into WORK_DIRECTORY.
    for (int years : {20, 100}) {
        const QString path = WriteSeries(dir, years);
        if (path.isEmpty()) {
            std::fprintf(stderr, "Cannot write the series into %s\n", argv[1]);
            return 1;
        }
        Measure(path, years);
    }
    return 0;
}
