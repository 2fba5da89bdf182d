/*
 * Checks that SaveChartPicture writes PNG, BMP, SVG and PDF files, and that the two drawing
 * formats carry the chart's title. The first test is data-driven: each row gives a file suffix and
 * the leading bytes that format starts with, and the test compares the start of the saved file
 * with them. It then points a save at an existing directory and expects the save to fail and leave
 * nothing behind. The second test saves once with the chart's own title and once inside
 * WithExportTitle, which supplies a different title only while its callback runs.
 */
#include "frontend/viewer/chart_export.h"

#include <qcustomplot.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kivo::gui::SaveChartPicture;
using kivo::gui::WithExportTitle;

namespace {

// Returns at most `bytes` bytes from the start of the file. A file that cannot be opened gives an
// empty array, so a comparison then fails instead of the test stopping.
QByteArray FileStart(const QString& path, int bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(bytes);
}

}  // namespace

class ChartExportTest : public QObject {
    Q_OBJECT

  private slots:
    // Each row pairs a suffix with the first bytes that format's writer puts at the start of the
    // file.
    void savedPictureReplacesTheFileOnlyWhenComplete_data() {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("png") << QStringLiteral("png") << QByteArray("\x89PNG");
        QTest::newRow("bmp") << QStringLiteral("bmp") << QByteArray("BM");
        QTest::newRow("svg") << QStringLiteral("svg") << QByteArray("<?xml");
        QTest::newRow("pdf") << QStringLiteral("pdf") << QByteArray("%PDF");
    }

    void savedPictureReplacesTheFileOnlyWhenComplete() {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, start);
        QTemporaryDir dir;
        QCustomPlot chart;
        chart.resize(200, 120);
        chart.addGraph()->setData({0, 1, 2}, {1, 3, 2});

        const QString path = dir.filePath(QStringLiteral("chart.") + suffix);
        QVERIFY(SaveChartPicture(chart, path));
        // Only the first start.size() bytes are read, so the check covers the format's leading
        // signature and nothing else.
        QCOMPARE(FileStart(path, start.size()), start);

        // A name that is a folder cannot take the picture: the save fails and leaves no
        // file beside it.
        const QString folder = dir.filePath(QStringLiteral("folder.") + suffix);
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(!SaveChartPicture(chart, folder));
        QVERIFY(QFileInfo(folder).isDir());
        // The first save left exactly one file, chart.<suffix>. Counting hidden files as well
        // means a temporary or partial file left by the failed save would raise the count above 1.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A saved drawing is titled as its chart: the export title shown above it, else the
    // chart's own title.
    void drawingsCarryTheChartsTitle() {
        QTemporaryDir dir;
        QCustomPlot chart;
        chart.resize(200, 120);
        // A new layout row 0 holding a text element gives the chart its own title, "Own", which
        // the first SVG must carry.
        chart.plotLayout()->insertRow(0);
        chart.plotLayout()->addElement(0, 0, new QCPTextElement(&chart, QStringLiteral("Own")));
        const QString svg = dir.filePath(QStringLiteral("chart.svg"));
        const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
        QVERIFY(SaveChartPicture(chart, svg));
        QVERIFY(FileStart(svg, 4000).contains("<title>Own</title>"));
        // The export title applies only to the saves inside the callback. The SVG check after the
        // callback reads the file written within it.
        WithExportTitle(chart, QStringLiteral("D1_ditch.out, segment 10"), [&]() {
            QVERIFY(SaveChartPicture(chart, svg));
            QVERIFY(SaveChartPicture(chart, pdf));
        });
        QVERIFY(FileStart(svg, 4000).contains("<title>D1_ditch.out, segment 10</title>"));
        const QString title = QStringLiteral("D1_ditch.out");
        // The title's UTF-16 code units are taken as raw bytes in memory order. The loop then
        // swaps the two bytes of each unit to get big-endian order, which is how PDF stores UTF-16
        // text strings. Only the file-name part of the title is searched for, within the first 1
        // MiB (1 << 20 bytes).
        QByteArray utf16(reinterpret_cast<const char*>(title.utf16()), title.size() * 2);
        QByteArray bigEndian;
        for (qsizetype i = 0; i < utf16.size(); i += 2)
            bigEndian += utf16.mid(i + 1, 1) + utf16.mid(i, 1);
        QVERIFY(FileStart(pdf, 1 << 20).contains(bigEndian));
    }
};

QTEST_MAIN(ChartExportTest)
#include "chart_export_test.moc"
