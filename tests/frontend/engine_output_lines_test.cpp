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
        QTest::newRow("after a warning")
            << "Please check your analysis period and segment! Press a key to continue..."
            << "Please check your analysis period and segment!";
        QTest::newRow("at the end") << "Hit any key to close." << QString();
        QTest::newRow("ordinary") << "Analysis complete."
                                  << "Analysis complete.";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("a file named so") << "Analysing file:\tHit any key to close."
                                         << "Analysing file:\tHit any key to close.";
    }

    void requestsForAKeyAreLeftOut() {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        const std::optional<QString> text = ShownEngineLine(line);
        QCOMPARE(text.has_value(), !shown.isNull());
        if (text) QCOMPARE(*text, shown);
    }

    void warningsAreCountedAndListedAtTheEnd() {
        QVERIFY(IsEngineWarning(QStringLiteral("WARNING! No data found")));
        QVERIFY(!IsEngineWarning(QStringLiteral("- Warning: Input file \"a\" not found")));
        QCOMPARE(CompleteRunStatus(0), QStringLiteral("Run complete."));
        QCOMPARE(CompleteRunStatus(1), QStringLiteral("Run complete, with 1 warning"));
        QCOMPARE(CompleteRunStatus(3), QStringLiteral("Run complete, with 3 warnings"));
        QCOMPARE(WarningSummaryLines({}), QStringList());
        QCOMPARE(WarningSummaryLines({"WARNING! a", "WARNING! b"}),
                 (QStringList{"The run's 2 warnings:", "WARNING! a", "WARNING! b"}));
    }
};

QTEST_MAIN(EngineOutputLinesTest)
#include "engine_output_lines_test.moc"
