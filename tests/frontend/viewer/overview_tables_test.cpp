/*
 * Checks that the overview tables in a fixture folder are read into titles and rows and that a
 * file that does not exist reads as not found. It also checks that the tables read are joined to
 * the input files to make a table of events per file. Each test writes the fixture into its own
 * temporary folder through WrittenTables, so no two tests share files.
 */
#include "frontend/viewer/overview_tables.h"

#include <QTemporaryDir>
#include <QTest>

#include "frontend/viewer/events_per_file_table.h"
#include "overview_fixture.h"

using namespace kivo::gui;

namespace {

using namespace kivo::gui::test;

// The caller owns `dir`, so the folder and its files last for the whole test;
// readsLatin1TablesWithoutEmptyLines reads one more path from it after the tables are built.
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
        // The title is compared with a µ sign, so the file's bytes must be decoded as Latin-1 for
        // this to match.
        QCOMPARE(tables.eventSummary.titles.at(3), QStringLiteral("Threshold conc. [µg/L]"));
        QCOMPARE(tables.eventSummary.rows.size(), std::size_t{4});
        // The trailing space of the Run ID cell is kept, so cells are compared as read and are not
        // trimmed.
        QCOMPARE(tables.eventSummary.rows[0].at(1), QStringLiteral("00001 "));
        QCOMPARE(tables.movingWindows.rows.size(), std::size_t{27});
        QVERIFY(!ReadTextTable(dir.filePath(QStringLiteral("missing.txt"))).found);
    }

    // The files read are joined to the input files: the table of events per file names them.
    void tabulatesTheEventsPerFileOfTheTablesRead() {
        QTemporaryDir dir;
        const OverviewTables tables = WrittenTables(dir);
        const TextTable table =
            EventsPerFileTable(tables, SummariseEventsPerFile(tables, {0.1, 1.0, 5.0}));
        QCOMPARE(table.titles, (QStringList{"Scenario", "Run ID", "File", "Threshold conc. [µg/L]",
                                            "No. events", "Longest duration [days]",
                                            "Highest max. conc. [µg/L]", "Largest AUC [h*µg/L]"}));
        QCOMPARE(table.rows[0], (QStringList{"D1 Ditch", "00001 ", "D1_ditch.out", "1.000e-01", "3",
                                             "2.500", "5.000e+00", "8.000e+01"}));
        // A file with no events at a threshold shows 0 events and a dash in each of the columns
        // after it.
        QCOMPARE(table.rows[4], (QStringList{"R1 Stream", "00002", "R1_stream.out", "1.000e+00",
                                             "0", "-", "-", "-"}));
    }
};

QTEST_APPLESS_MAIN(OverviewTablesTest)
#include "overview_tables_test.moc"
