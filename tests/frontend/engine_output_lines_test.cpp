/*
 * Tests how the front end treats the lines the engine prints. It covers which lines are shown and
 * how a trailing request for a key is cut off, which lines count as warnings, the run-complete
 * status for each warning count, and the summary that groups warnings under the file being
 * analysed when each was printed.
 */
#include "frontend/engine_output_lines.h"

#include <QtTest>

using namespace kivo::gui;

class EngineOutputLinesTest : public QObject {
    Q_OBJECT

  private slots:
    void requestsForAKeyAreLeftOut_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");  // null: not shown
        QTest::newRow("warning") << "WARNING! No data found for window size 42!"
                                 << "WARNING! No data found for window size 42!";
        // Only the trailing request is cut off; the sentence before it is still shown.
        QTest::newRow("after a warning")
            << "Please check your analysis period and segment! Press a key to continue..."
            << "Please check your analysis period and segment!";
        // A line that consists only of the closing request is dropped entirely.
        QTest::newRow("at the end") << "Hit any key to close." << QString();
        QTest::newRow("ordinary") << "Analysis complete."
                                  << "Analysis complete.";
        QTest::newRow("empty") << ""
                               << "";
        // The same request after other text on the line is kept, so only a whole line is dropped.
        QTest::newRow("a file named so") << "Analysing file:\tHit any key to close."
                                         << "Analysing file:\tHit any key to close.";
    }

    void requestsForAKeyAreLeftOut() {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        const std::optional<QString> text = ShownEngineLine(line);
        // Presence is compared first, so a line wrongly shown or dropped is reported before any
        // text difference.
        QCOMPARE(text.has_value(), !shown.isNull());
        if (text) QCOMPARE(*text, shown);
    }

    void warningsAreCountedAndListedAtTheEnd() {
        QVERIFY(IsEngineWarning(QStringLiteral("WARNING! No data found")));
        // The engine's "- Warning:" input-file line is not counted as a warning.
        QVERIFY(!IsEngineWarning(QStringLiteral("- Warning: Input file \"a\" not found")));
        QCOMPARE(CompleteRunStatus(0), QStringLiteral("Run complete."));
        QCOMPARE(CompleteRunStatus(1), QStringLiteral("Run complete, with 1 warning"));
        QCOMPARE(CompleteRunStatus(3), QStringLiteral("Run complete, with 3 warnings"));
        // An empty warning list gives no lines, not even a heading.
        QCOMPARE(WarningSummaryLines({}), QStringList());
    }

    // Each warning is listed under the file the engine was analysing when it wrote it.
    void warningsAreListedUnderTheirFile() {
        // Traced: the first warning comes before any file and is listed without a heading. The
        // "Please check..." line is not a warning. R1 has no warnings, so no heading appears for
        // it. File names lose their folder. That makes 4 warnings in all.
        const QStringList lines = {
            "WARNING! before any file",
            "Analysing file:\t\t/out/D1_ditch_seg10.con",
            "WARNING! No data found for window size 1!",
            "Please check your analysis period and segment! Press a key to continue...",
            "WARNING! No data found for window size 2!",
            "Analysing file:\t\t/out/R1_stream_seg20.con",
            "Analysing file:\t\t/out/D2_ditch_seg10.con",
            "WARNING! No data found for window size 1!",
            "Analysis complete."};
        const std::vector<EngineWarning> warnings = EngineWarnings(lines);
        QCOMPARE(warnings.size(), std::size_t{4});
        QCOMPARE(warnings[1].file, QStringLiteral("D1_ditch_seg10.con"));
        QCOMPARE(WarningSummaryLines(warnings),
                 (QStringList{"The run's 4 warnings:", "WARNING! before any file",
                              "D1_ditch_seg10.con:", "  WARNING! No data found for window size 1!",
                              "  WARNING! No data found for window size 2!", "D2_ditch_seg10.con:",
                              "  WARNING! No data found for window size 1!"}));
        // A single warning gets the singular heading "The run's warning:" instead of a count.
        QCOMPARE(WarningSummaryLines({warnings[3]}),
                 (QStringList{"The run's warning:", "D2_ditch_seg10.con:",
                              "  WARNING! No data found for window size 1!"}));
    }
};

QTEST_MAIN(EngineOutputLinesTest)
#include "engine_output_lines_test.moc"
