/*
 * Checks that RunCaptions builds captions that tell apart runs with equal scenarios. Each data row
 * encodes runs as pipe-separated text, which the test splits into RunNaming values. Depending on
 * the case, the expected captions add the project folder, the run ID, the file name, or a list
 * position when one file appears twice. .con files with segment -1 get their base name, plus the
 * folder when that name repeats.
 */
#include "frontend/core/run_captions.h"

#include <QStringList>
#include <QtTest>

using kivo::gui::RunCaptions;
using kivo::gui::RunNaming;

class RunCaptionsTest : public QObject {
    Q_OBJECT

  private slots:
    // Each run is "scenario|run ID|path|segment".
    void captionsTellRepeatedNamesApart_data() {
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("names differ")
            << QStringList{"D1 Ditch|00001|/p/T/1.out|10", "R1 Stream|00002|/p/T/2.out|20"}
            << QStringList{"D1 Ditch (segment 10)", "R1 Stream (segment 20)"};
        QTest::newRow("project folders")
            << QStringList{"D1 Ditch|00003|/p/Project_1/TOXSWA/3.out|10",
                           "D1 Ditch|00003|/p/Project_2/TOXSWA/3.out|10",
                           "R1 Stream|00004|/p/Project_2/TOXSWA/4.out|10"}
            << QStringList{"D1 Ditch · Project_1 (segment 10)", "D1 Ditch · Project_2 (segment 10)",
                           "R1 Stream (segment 10)"};
        // Trailing blanks in the scenario and run ID are ignored, so "D1 Ditch " counts as equal
        // to "D1 Ditch".
        QTest::newRow("one folder, run IDs")
            << QStringList{"D1 Ditch |00003 |/p/T/3.out|10", "D1 Ditch|00004|/p/T/4.out|10"}
            << QStringList{"D1 Ditch · 00003 (segment 10)", "D1 Ditch · 00004 (segment 10)"};
        QTest::newRow("one folder, no run IDs")
            << QStringList{"D1 Ditch|-|/p/T/3.out|10", "D1 Ditch|-|/p/T/4.out|10"}
            << QStringList{"D1 Ditch · 3.out (segment 10)", "D1 Ditch · 4.out (segment 10)"};
        // The runs differ only in segment, and the segment suffix already tells them apart, so
        // nothing is added.
        QTest::newRow("segments differ")
            << QStringList{"D1 Ditch|1|/p/1.out|1", "D1 Ditch|1|/p/1.out|10"}
            << QStringList{"D1 Ditch (segment 1)", "D1 Ditch (segment 10)"};
        // The number after # is the run's 1-based position in the list, so the repeated file gets
        // #1 and #3.
        QTest::newRow("one file twice")
            << QStringList{"D1 Ditch|1|/p/1.out|10", "R1 Stream|2|/p/2.out|1",
                           "D1 Ditch|1|/p/1.out|10"}
            << QStringList{"D1 Ditch · #1 (segment 10)", "R1 Stream (segment 1)",
                           "D1 Ditch · #3 (segment 10)"};
        QTest::newRow(".con files without scenario")
            << QStringList{"-||/a/big1.con|-1", "-||/b/big1.con|-1", "||big2.con|-1"}
            << QStringList{"big1 · a", "big1 · b", "big2"};
    }
    void captionsTellRepeatedNamesApart() {
        QFETCH(QStringList, runs);
        std::vector<RunNaming> namings;
        for (const QString& run : runs) {
            const QStringList parts = run.split(QLatin1Char('|'));
            namings.push_back({parts[0].toStdString(), parts[1].toStdString(),
                               parts[2].toStdString(), parts[3].toInt()});
        }
        QStringList captions;
        for (const std::string& caption : RunCaptions(namings)) {
            captions << QString::fromStdString(caption);
        }
        QTEST(captions, "captions");
    }
};

QTEST_MAIN(RunCaptionsTest)
#include "run_captions_test.moc"
