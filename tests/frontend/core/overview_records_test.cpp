#include "frontend/core/overview_records.h"

#include <QtTest>
#include <algorithm>

#include "overview_fixture.h"

using namespace kivo::gui;
using namespace kivo::gui::test;

class OverviewRecordsTest : public QObject {
    Q_OBJECT

  private slots:
    void joinsRowsToTheirInputFiles() {
        const OverviewRecords records = FixtureRecords();
        QCOMPARE(records.runs.size(), std::size_t{3});
        QCOMPARE(TableString(records.runs[1].scenario), QStringLiteral("R1 Stream"));
        QCOMPARE(QString::fromStdString(records.runs[1].fileName), QStringLiteral("R1_stream.out"));
        QCOMPARE(QString::fromStdString(records.runs[0].Label()),
                 QStringLiteral("D1 Ditch, 00001, D1_ditch.out"));
        QCOMPARE(records.windowsRun[0], 0);
        QCOMPARE(records.windowsRun[9], 1);
        QCOMPARE(records.windowsRun[26], 2);
        // The stream has no events: the repeated "Max" row of 1.0 starts the third entry.
        QCOMPARE(records.summaryRun, (std::vector<int>{0, 0, 0, 2}));
        // Event number 1 again above the same threshold starts the third entry.
        QCOMPARE(records.eventsRun, (std::vector<int>{0, 0, 0, 2, 2}));
    }

    // The overview tables of an engine run (two concentration files, one of them with a run id,
    // the other with a water body): every row joins its file.
    void joinsTheTablesOfAnEngineRun() {
        const OverviewRecords records =
            EngineRecords(QStringLiteral(KIVO_TEST_DATA_DIR "/analysis/expected"),
                          {QStringLiteral("series/alpha.con"), QStringLiteral("beta.con")});
        QCOMPARE(TableString(records.runs[0].runId), QStringLiteral("R7"));
        QCOMPARE(TableString(records.runs[1].scenario), QStringLiteral("FOCUS D1 ditch"));
        for (const std::vector<int>* runs :
             {&records.windowsRun, &records.summaryRun, &records.eventsRun}) {
            QVERIFY(!runs->empty());
            QVERIFY(std::find(runs->begin(), runs->end(), -1) == runs->end());
        }
    }

    void rowsOfAFileMissingFromTheRunStayUnjoined() {
        OverviewRecords records;
        kivo::OverviewRecord<kivo::WindowRecord> row;
        row.source = {"X", "1", "/elsewhere/"};
        row.record.days = 1;
        row.record.statistic.kind = kivo::StatisticLabel::Kind::Max;
        records.windowRecords.rows = {row};
        JoinOverviewRows(records, {"/in/a.out"});
        QCOMPARE(records.windowsRun, std::vector<int>{-1});
        QVERIFY(records.runs[0].scenario.empty());
    }

    // The tables write the folder and the scenario in Windows-1252, the input list names the
    // file in UTF-8: the rows still join, and the label is UTF-8 throughout.
    void joinsAFolderTheTablesWriteInWindows1252() {
        OverviewRecords records;
        kivo::OverviewRecord<kivo::WindowRecord> row;
        row.source = {
            "B\xe4"
            "che\xa0",
            " 7 ", "/in/M\xfcller/"};
        row.record.days = 1;
        row.record.statistic.kind = kivo::StatisticLabel::Kind::Max;
        records.windowRecords.rows = {row};
        JoinOverviewRows(records, {"/in/M\xc3\xbcller/a.out"});
        QCOMPARE(records.windowsRun, std::vector<int>{0});
        QCOMPARE(QString::fromStdString(records.runs[0].Label()),
                 QStringLiteral("Bäche, 7, a.out"));
        records.runs[0].caption = "Bäche · 1";
        QCOMPARE(QString::fromStdString(records.runs[0].Label()), QStringLiteral("Bäche · 1"));
    }
};

QTEST_APPLESS_MAIN(OverviewRecordsTest)
#include "overview_records_test.moc"
