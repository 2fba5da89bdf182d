// The lines of TOXSWA's .sum file that the report compares: target segment, global maximum and
// the TWAECsw rows, and what makes a file unusable.

#include "frontend/report/toxswa_summary.h"

#include <QTest>

using kivo::report::ParseToxswaSummary;
using kivo::report::ToxswaSummary;

class ToxswaSummaryTest : public QObject {
    Q_OBJECT

  private slots:
    void ReadsTheComparedLines_data();
    void ReadsTheComparedLines();
    void MarksDifferencesAboveOnePercent();
};

namespace {

const char* const kTitle =
    "*  Window (d)   Date          TWAECsw (g.m-3)   Date          TWAECsed (mg.kg-1)\n";

}  // namespace

void ToxswaSummaryTest::ReadsTheComparedLines_data() {
    QTest::addColumn<QByteArray>("text");
    // The -1 sentinels are compared through value_or, so a missing value reads as -1.
    QTest::addColumn<int>("segment");     // -1: none
    QTest::addColumn<double>("maximum");  // -1: none
    QTest::addColumn<QString>("twaecs");  // "days=value ..."
    QTest::addColumn<bool>("usable");
    // Values in E notation are read as numbers, 0.855E-01 giving 0.0855; the row after the blank
    // line is not counted.
    QTest::newRow("all three, CR LF, rows end at a blank line")
        << (QByteArray(
                " Target segment : 10 (last)\r\n"
                " Global maximum concentration in water layer (g.m-3) :  0.855E-01  on x\r\n") +
            kTitle +
            "     1   22-Apr-1982   0.8083E-01   23-Apr-1982   0.3E-02\r\n"
            "    21   11-May-1982   0.1497E-01   12-May-1982   0.2E-02\r\n"
            "\r\n"
            "    99   nothing after the blank line counts   0.5E-01\r\n")
        << 10 << 0.0855 << QStringLiteral("1=0.08083 21=0.01497") << true;
    // A maximum alone is enough for a usable summary, with no segment and no rows.
    QTest::newRow("maximum alone")
        << QByteArray("* Global maximum concentration in water layer : 1.5\n") << -1 << 1.5
        << QString() << true;
    // A title with no rows and no maximum makes the file unusable, although the segment is still
    // read.
    QTest::newRow("title without rows, no maximum")
        << (QByteArray(" Target segment : 3\n") + kTitle + " end\n") << 3 << -1.0 << QString()
        << false;
    QTest::newRow("the generator's placeholder")
        << QByteArray(" Location : D1\n Maximum concentrations are listed in the main output\n")
        << -1 << -1.0 << QString() << false;
}

void ToxswaSummaryTest::ReadsTheComparedLines() {
    QFETCH(QByteArray, text);
    QFETCH(int, segment);
    QFETCH(double, maximum);
    QFETCH(QString, twaecs);
    QFETCH(bool, usable);
    // A usable summary is one whose problem text is empty.
    const ToxswaSummary summary = ParseToxswaSummary(text.toStdString());
    QCOMPARE(summary.segment.value_or(-1), segment);
    QCOMPARE(summary.globalMaximum.value_or(-1.0), maximum);
    QStringList rows;
    // Each row becomes days=value with QString::arg's default number form, e.g. 1=0.08083.
    for (const auto& twaec : summary.twaecs)
        rows << QStringLiteral("%1=%2").arg(twaec.days).arg(twaec.value);
    QCOMPARE(rows.join(QLatin1Char(' ')), twaecs);
    QCOMPARE(summary.problem.empty(), usable);
}

void ToxswaSummaryTest::MarksDifferencesAboveOnePercent() {
    using kivo::report::IsMarkedDifference;
    using kivo::report::RelativeDifference;
    // A difference of exactly one percent, 101 against 100, is not marked.
    QCOMPARE(*RelativeDifference(101.0, 100.0), 0.01);
    QVERIFY(!IsMarkedDifference(*RelativeDifference(101.0, 100.0)));
    // 98.9 against 100 differs by 1.1 percent and is marked.
    QVERIFY(IsMarkedDifference(*RelativeDifference(98.9, 100.0)));
    // A zero reference gives no relative difference.
    QVERIFY(!RelativeDifference(1.0, 0.0).has_value());
}

// The tests run without an application object, since the parser needs none.
QTEST_APPLESS_MAIN(ToxswaSummaryTest)
#include "toxswa_summary_test.moc"
