/*
 * Tests for locating the worst time window of a concentration series. StepsPerDay and
 * FindWorstWindow are checked directly on small hourly series built in memory. The engine program
 * also runs as a separate process on the bundled example and on a generated twenty-year series.
 * Its "Max" rows in each moving window summary table must then match FindWorstWindow, formatted
 * the same way, for every window size.
 */
#include "frontend/core/worst_window.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdio>

#include "common/number_formats.h"
#include "frontend/viewer/overview_tables.h"
#include "frontend_test_support.h"

using namespace kivo::gui;
using kivo::gui::test::WriteBytes;

namespace {

// Sample i is placed at i/24 days, so index 30 sits at 1.25 days.
ExactSeries Hourly(const std::vector<double>& concentrations) {
    ExactSeries series;
    for (std::size_t i = 0; i < concentrations.size(); ++i) {
        series.t.push_back(static_cast<double>(i) / 24.0);
        series.concentrations.push_back(concentrations[i]);
    }
    return series;
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

/// An hourly series of `years` years from 1 January 1981 with irregular pulses that decay,
/// written as a concentration file.
void WriteLongSeries(const QString& path, int years) {
    std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    QVERIFY(out != nullptr);
    std::fputs("# Date/Time\t\t\tt\t\tConcentration\r\n", out);
    const QDate first(1981, 1, 1);
    const QDate last = first.addYears(years);
    double c = 0.0;
    long hour = 0;
    unsigned state = 12345;
    for (QDate day = first; day < last; day = day.addDays(1)) {
        for (int h = 0; h < 24; ++h, ++hour) {
            // A fixed-seed linear congruential step makes the same series on every run. Roughly
            // one hour in 900 adds a pulse of 0 to 0.999, and the concentration then decays by
            // 0.5% each hour.
            state = state * 1103515245u + 12345u;
            if ((state >> 16) % 900 == 0) c += ((state >> 8) % 1000) * 1e-3;
            c *= 0.995;
            // Each line has a day-month-year-hour stamp, the time in days as hour/24, and the
            // concentration, ending with CR LF like the header.
            std::fprintf(out, "%02d-%s-%04d-%02dh00\t%.4f\t%.6e\r\n", day.day(),
                         kMonths[day.month() - 1], day.year(), h, hour / 24.0, c);
        }
    }
    std::fclose(out);
}

/// Runs the engine on a settings file with the given lines; true when it ended with 0.
bool RunEngine(const QString& settingsPath, const QByteArray& lines) {
    // The settings header line is prepended to the given lines. The engine runs in the settings
    // file's folder, and its standard input is closed so that any read from it ends at once.
    WriteBytes(settingsPath, "# KIVO SETTINGS FILE\r\n" + lines);
    QProcess engine;
    engine.setWorkingDirectory(QFileInfo(settingsPath).absolutePath());
    engine.start(QStringLiteral(KIVO_ENGINE_PROGRAM), {settingsPath});
    engine.closeWriteChannel();
    // The engine gets up to 300000 ms, five minutes, and must finish normally with exit code 0.
    return engine.waitForFinished(300000) && engine.exitStatus() == QProcess::NormalExit &&
           engine.exitCode() == 0;
}

/// Compares the worst window of every window size with the "Max" rows of the table.
void CompareWithTable(const QString& seriesPath, const QString& tablePath) {
    const ExactSeries series =
        ReadExactSeries(QFile::encodeName(seriesPath).toStdString(), seriesPath.toStdString());
    QVERIFY(!series.readError);
    const TextTable table = ReadTextTable(tablePath);
    QVERIFY(table.found);
    int compared = 0;
    for (const QStringList& row : table.rows) {
        if (row.value(1) != QStringLiteral("Max")) continue;
        // The window size is the first space-separated word of column 0.
        const int days = row.value(0).section(QLatin1Char(' '), 0, 0).toInt();
        const WorstWindow worst = FindWorstWindow(series, days);
        QVERIFY(worst.found);
        // Both values are compared as Scientific3 strings, so they must round to the table's exact
        // text. Column 3 holds the time-weighted average and column 2 holds the area.
        QCOMPARE(QString::fromStdString(kivo::Scientific3(worst.twac)), row.value(3));
        QCOMPARE(QString::fromStdString(kivo::Scientific3(worst.auc)), row.value(2));
        ++compared;
    }
    // Every table must hold exactly 11 "Max" rows.
    QCOMPARE(compared, 11);
}

}  // namespace

class WorstWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void countsStepsPerDayAsTheAnalysis() {
        // For example, 48 hourly samples give 24 steps per day, a single sample gives 0, and times
        // one day apart give 1.
        QCOMPARE(StepsPerDay(Hourly(std::vector<double>(48, 1.0)).t), 24);
        QCOMPARE(StepsPerDay(Hourly({1.0}).t), 0);
        QCOMPARE(StepsPerDay({0.0, 1.0, 2.0, 3.0}), 1);
    }

    void findsTheWindowWithTheHighestMean_data() {
        QTest::addColumn<std::vector<double>>("hourly");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("first");
        QTest::addColumn<double>("twac");
        // With a constant series every window ties and the earliest wins. A one-day or two-day
        // window fits into 48 hours, but a four-day window does not.
        std::vector<double> constant(48, 0.5);
        QTest::newRow("constant: the earliest") << constant << 1 << true << 0 << 0.5;
        QTest::newRow("whole series") << constant << 2 << true << 0 << 0.5;
        QTest::newRow("longer than the series") << constant << 4 << false << 0 << 0.0;
        std::vector<double> peak(72, 0.0);
        for (int h = 40; h < 52; ++h) peak[static_cast<std::size_t>(h)] = 2.0;
        peak[30] = 1.0;
        // 12 hours of 2.0 and the 1.0 ten hours earlier fit into every day from hour 28 to 30.
        QTest::newRow("peak: the earliest of equal") << peak << 1 << true << 28 << 25.0 / 24.0;
        // The only window that holds the final sample, index 49, starts at 49 - 23 = 26.
        std::vector<double> late(50, 0.0);
        late.back() = 3.0;
        QTest::newRow("last sample") << late << 1 << true << 26 << 3.0 / 24.0;
    }
    void findsTheWindowWithTheHighestMean() {
        QFETCH(std::vector<double>, hourly);
        QFETCH(int, days);
        const WorstWindow worst = FindWorstWindow(Hourly(hourly), days);
        QTEST(worst.found, "found");
        if (!worst.found) return;
        QTEST(worst.firstSample, "first");
        // The last sample is days*24 - 1 after the first, start and end are in days, and the area
        // equals the mean times the number of hourly samples.
        QCOMPARE(worst.lastSample, worst.firstSample + days * 24 - 1);
        QCOMPARE(worst.start, worst.firstSample / 24.0);
        QCOMPARE(worst.end, worst.lastSample / 24.0);
        QFETCH(double, twac);
        QVERIFY(std::abs(worst.twac - twac) < 1e-12);
        QVERIFY(std::abs(worst.auc - twac * days * 24) < 1e-9);
    }

    // The generated example is run with two input files and segment numbers. Each output base name
    // takes the input name plus "_seg" and the segment, with ".con" for the series and "_moving
    // window summary.txt" for the table.
    void equalsTheMaxTwacOfTheBundledExample() {
        QTemporaryDir work;
        const QString input = work.filePath(QStringLiteral("input"));
        QVERIFY(test::GenerateToxswaExample(input));
        QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("out"))));
        const QByteArray lines =
            "  DATA_SOURCE: toxswa_out_data_553\r\n"
            "  THRESHOLD_CONCENTRATION_LEVEL: 1.000E-01\r\n"
            "  USER_DEFINED_WINDOW_SIZE: 56\r\n"
            "  INPUT_FILE: " +
            input.toUtf8() +
            "/toxswa_553/D1_ditch.out, segment=10\r\n"
            "  INPUT_FILE: " +
            input.toUtf8() +
            "/toxswa_553/R1_stream.out, segment=20\r\n"
            "  OUTPUT_DIRECTORY: " +
            work.filePath(QStringLiteral("out")).toUtf8() +
            "\r\n"
            "  SUBSTANCE_SELECTION: CMPA\r\n"
            "  UNIT_NAME: \xb5g/L\r\n"
            "  UNIT_FACTOR: 1000\r\n";
        QVERIFY(RunEngine(work.filePath(QStringLiteral("example.kvo")), lines));
        for (const char* base : {"out/D1_ditch_seg10", "out/R1_stream_seg20"}) {
            const QString path = work.filePath(QString::fromLatin1(base));
            CompareWithTable(path + QStringLiteral(".con"),
                             path + QStringLiteral("_moving window summary.txt"));
        }
    }

    // Twenty years of hourly samples with a 365-day window check the search on a long series.
    void equalsTheMaxTwacOfATwentyYearSeries() {
        QTemporaryDir work;
        const QString series = work.filePath(QStringLiteral("long.con"));
        WriteLongSeries(series, 20);
        const QByteArray lines =
            "  DATA_SOURCE: conc_data\r\n"
            "  THRESHOLD_CONCENTRATION_LEVEL: 1.000E-01\r\n"
            "  USER_DEFINED_WINDOW_SIZE: 365\r\n"
            "  INPUT_FILE: " +
            series.toUtf8() +
            "\r\n"
            "  OUTPUT_DIRECTORY: " +
            work.path().toUtf8() +
            "\r\n"
            "  UNIT_NAME: mg/L\r\n"
            "  UNIT_FACTOR: 1\r\n";
        QVERIFY(RunEngine(work.filePath(QStringLiteral("long.kvo")), lines));
        CompareWithTable(series, work.filePath(QStringLiteral("long_moving window summary.txt")));
    }
};

// No QApplication is created here, because nothing in this suite builds widgets.
QTEST_APPLESS_MAIN(WorstWindowTest)
#include "worst_window_test.moc"
