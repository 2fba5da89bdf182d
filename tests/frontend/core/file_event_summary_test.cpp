/*
 * Checks SummariseEventsPerFile, which gives one summary per input file and threshold, on the
 * fixture records and on the tables of an engine run. The summaries are ordered file by file, with
 * the thresholds in the order given. With three thresholds, index 7 is therefore the third run at
 * 1.0, and index 4 is the second run, the stream, at 1.0.
 */
#include "frontend/core/file_event_summary.h"

#include <QtTest>

#include "overview_fixture.h"

using namespace kivo::gui;
using namespace kivo::gui::test;

class FileEventSummaryTest : public QObject {
    Q_OBJECT

  private slots:
    void summarisesEventsPerFileAndThreshold() {
        const OverviewRecords records = FixtureRecords();
        const std::vector<FileEventSummary> summaries =
            SummariseEventsPerFile(records, {0.1, 1.0, 5.0});
        // Three fixture runs times three thresholds give nine entries. Each one holds the count,
        // longest duration, highest maximum and largest AUC of one run's events at one threshold.
        QCOMPARE(summaries.size(), std::size_t{9});
        QCOMPARE(summaries[0].eventCount, 3);
        QCOMPARE(summaries[0].longestDuration, 2.5);
        QCOMPARE(summaries[0].highestMaxConcentration, 5.0);
        QCOMPARE(summaries[0].largestAuc, 80.0);
        QCOMPARE(summaries[1].eventCount, 1);
        QCOMPARE(summaries[2].eventCount, 0);  // no row above 5.0
        QCOMPARE(summaries[4].eventCount, 0);  // the stream
        // TableString shows the threshold in the tables' three-decimal exponent form.
        QCOMPARE(TableString(summaries[7].threshold), QStringLiteral("1.000e+00"));
        QCOMPARE(summaries[7].eventCount, 2);
        QCOMPARE(summaries[7].highestMaxConcentration, 7.0);

        // Without the settings' thresholds those of the table are taken.
        QCOMPARE(SummariseEventsPerFile(records, {}).size(), std::size_t{6});
    }

    // The event summary of an engine run, per file and threshold.
    void summarisesTheEventsOfAnEngineRun() {
        const OverviewRecords records =
            EngineRecords(QStringLiteral(KIVO_TEST_DATA_DIR "/analysis/expected"),
                          {QStringLiteral("series/alpha.con"), QStringLiteral("beta.con")});
        const std::vector<FileEventSummary> summaries =
            SummariseEventsPerFile(records, {0.1, 1.0, 5.0});
        // Two files with three thresholds each: index 3 is the second file at 0.1.
        QCOMPARE(summaries[0].eventCount, 2);
        QCOMPARE(summaries[0].longestDuration, 5.0);
        QCOMPARE(summaries[3].eventCount, 3);
        QCOMPARE(summaries[4].eventCount, 0);
    }
};

QTEST_APPLESS_MAIN(FileEventSummaryTest)
#include "file_event_summary_test.moc"
