#include "frontend/viewer/overview_tables.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "frontend/viewer/file_event_summary.h"
#include "frontend/viewer/window_profile.h"
#include "frontend_test_support.h"
#include "overview_fixture.h"

using namespace kivo::gui;
using kivo::gui::test::WriteBytes;

namespace {

using namespace kivo::gui::test;

OverviewTables WrittenTables(const QTemporaryDir& dir) {
    WriteOverviewFixture(dir.path());
    return ReadOverviewTables(dir.path(), kInputs);
}

}  // namespace

class OverviewTablesTest : public QObject {
    Q_OBJECT

  private slots:
    void readsLatin1TablesWithoutEmptyLines() {
        QTemporaryDir dir;
        const OverviewTables tables = WrittenTables(dir);
        QVERIFY(tables.eventSummary.found);
        QCOMPARE(tables.eventSummary.titles.size(), 14);
        QCOMPARE(tables.eventSummary.titles.at(3), QStringLiteral("Threshold conc. [µg/L]"));
        QCOMPARE(tables.eventSummary.rows.size(), std::size_t{4});
        QCOMPARE(tables.eventSummary.rows[0].at(1), QStringLiteral("00001 "));
        QCOMPARE(tables.movingWindows.rows.size(), std::size_t{27});
        QVERIFY(!ReadTextTable(dir.filePath(QStringLiteral("missing.txt"))).found);
    }

    void joinsRowsToTheirInputFiles() {
        QTemporaryDir dir;
        const OverviewTables tables = WrittenTables(dir);
        QCOMPARE(tables.runs.size(), std::size_t{3});
        QCOMPARE(tables.runs[1].scenario, QStringLiteral("R1 Stream"));
        QCOMPARE(tables.runs[1].fileName, QStringLiteral("R1_stream.out"));
        QCOMPARE(tables.runs[0].Label(), QStringLiteral("D1 Ditch, 00001, D1_ditch.out"));
        QCOMPARE(tables.windowsRun[0], 0);
        QCOMPARE(tables.windowsRun[9], 1);
        QCOMPARE(tables.windowsRun[26], 2);
        // The stream has no events: the repeated "Max" row of 1.0 starts the third entry.
        QCOMPARE(tables.summaryRun, (std::vector<int>{0, 0, 0, 2}));
        // Event number 1 again above the same threshold starts the third entry.
        QCOMPARE(tables.eventsRun, (std::vector<int>{0, 0, 0, 2, 2}));
    }

    // The overview tables of an engine run (two concentration files, one of them with a run id,
    // the other with a water body): every row joins its file, and the numbers are those of
    // the tables.
    void joinsTheTablesOfAnEngineRun() {
        const OverviewTables tables =
            ReadOverviewTables(QStringLiteral(KIVO_TEST_DATA_DIR "/analysis/expected"),
                               {QStringLiteral("series/alpha.con"), QStringLiteral("beta.con")});
        QCOMPARE(tables.runs[0].runId, QStringLiteral("R7"));
        QCOMPARE(tables.runs[1].scenario, QStringLiteral("FOCUS D1 ditch"));
        for (const std::vector<int>* runs :
             {&tables.windowsRun, &tables.summaryRun, &tables.eventsRun}) {
            QVERIFY(!runs->empty());
            QVERIFY(std::find(runs->begin(), runs->end(), -1) == runs->end());
        }
        const std::vector<ProfileWindow> windows = ProfileWindows(tables);
        QCOMPARE(windows.size(), std::size_t{5});
        QCOMPARE(windows.back().cell, QStringLiteral("3 (user defined)"));
        QCOMPARE(ProfileStatistics(tables),
                 (QStringList{"Max", "90th", "50th", "80th (user defined)"}));
        const std::vector<ProfileLine> max =
            ProfileLines(tables, windows, QStringLiteral("Max"), ProfileQuantity::Auc);
        QCOMPARE(max[0].values[0], 7.5);
        QVERIFY(std::isnan(max[1].values[2]));  // beta has no 4-day window
        const std::vector<FileEventSummary> summaries =
            SummariseEventsPerFile(tables, {0.1, 1.0, 5.0});
        QCOMPARE(summaries[0].eventCount, 2);
        QCOMPARE(summaries[0].longestDuration, 5.0);
        QCOMPARE(summaries[3].eventCount, 3);
        QCOMPARE(summaries[4].eventCount, 0);
    }

    void rowsOfAFileMissingFromTheRunStayUnjoined() {
        OverviewTables tables;
        kivo::OverviewRecord<kivo::WindowRecord> row;
        row.source = {"X", "1", "/elsewhere/"};
        row.record.days = 1;
        row.record.statistic.kind = kivo::StatisticLabel::Kind::Max;
        tables.windowRecords.rows = {row};
        JoinOverviewRows(tables, {QStringLiteral("/in/a.out")});
        QCOMPARE(tables.windowsRun, std::vector<int>{-1});
        QVERIFY(tables.runs[0].scenario.isEmpty());
    }

    void summarisesEventsPerFileAndThreshold() {
        QTemporaryDir dir;
        const OverviewTables tables = WrittenTables(dir);
        const std::vector<FileEventSummary> summaries =
            SummariseEventsPerFile(tables, {0.1, 1.0, 5.0});
        QCOMPARE(summaries.size(), std::size_t{9});
        QCOMPARE(summaries[0].eventCount, 3);
        QCOMPARE(summaries[0].longestDuration, 2.5);
        QCOMPARE(summaries[0].highestMaxConcentration, 5.0);
        QCOMPARE(summaries[0].largestAuc, 80.0);
        QCOMPARE(summaries[1].eventCount, 1);
        QCOMPARE(summaries[2].eventCount, 0);  // no row above 5.0
        QCOMPARE(summaries[4].eventCount, 0);  // the stream
        QCOMPARE(summaries[7].threshold, QStringLiteral("1.000e+00"));
        QCOMPARE(summaries[7].eventCount, 2);
        QCOMPARE(summaries[7].highestMaxConcentration, 7.0);

        // Without the settings' thresholds those of the table are taken.
        QCOMPARE(SummariseEventsPerFile(tables, {}).size(), std::size_t{6});

        const TextTable table = EventsPerFileTable(tables, summaries);
        QCOMPARE(table.titles, (QStringList{"Scenario", "Run ID", "File", "Threshold conc. [µg/L]",
                                            "No. events", "Longest duration [days]",
                                            "Highest max. conc. [µg/L]", "Largest AUC [h*µg/L]"}));
        QCOMPARE(table.rows[0], (QStringList{"D1 Ditch", "00001 ", "D1_ditch.out", "1.000e-01", "3",
                                             "2.500", "5.000e+00", "8.000e+01"}));
        QCOMPARE(table.rows[4], (QStringList{"R1 Stream", "00002", "R1_stream.out", "1.000e+00",
                                             "0", "-", "-", "-"}));
    }

    void profileTakesTheChosenStatisticPerWindow() {
        QTemporaryDir dir;
        const OverviewTables tables = WrittenTables(dir);
        const std::vector<ProfileWindow> windows = ProfileWindows(tables);
        QCOMPARE(windows.size(), std::size_t{3});
        QCOMPARE(windows[2].days, 56);
        QCOMPARE(windows[2].cell, QStringLiteral("56 (user defined)"));
        QCOMPARE(ProfileStatistics(tables), (QStringList{"Max", "50th", "95th (user defined)"}));

        const std::vector<ProfileLine> twac =
            ProfileLines(tables, windows, QStringLiteral("Max"), ProfileQuantity::Twac);
        QCOMPARE(twac.size(), std::size_t{3});
        QCOMPARE(twac[1].run, 1);
        QCOMPARE(twac[1].values, (std::vector<double>{2.0, 2.0, 2.0}));
        const std::vector<ProfileLine> auc = ProfileLines(
            tables, windows, QStringLiteral("95th (user defined)"), ProfileQuantity::Auc);
        QCOMPARE(auc[2].values[0], 3.5);

        // A window without a row for that statistic stays a gap.
        OverviewTables gap = tables;
        gap.windowRecords.rows.erase(gap.windowRecords.rows.begin());
        JoinOverviewRows(gap, kInputs);
        QVERIFY(std::isnan(
            ProfileLines(gap, windows, QStringLiteral("Max"), ProfileQuantity::Twac)[0].values[0]));
    }
};

QTEST_APPLESS_MAIN(OverviewTablesTest)
#include "overview_tables_test.moc"
