/*
 * Saves a small three-point chart with SaveChartPicture in each of four formats, chosen by the
 * path's suffix, and checks that each written file begins with that format's leading bytes. It
 * then saves onto a path that is a folder and expects the save to report failure, leaving the
 * folder in place.
 */
#include "frontend/viewer/chart_export.h"

#include <qcustomplot.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kivo::gui::SaveChartPicture;

namespace {

// Reads at most `bytes` bytes from the start of the file. A file that cannot be opened gives an
// empty array, which then fails the comparison with the expected start.
QByteArray FileStart(const QString& path, int bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(bytes);
}

}  // namespace

class ChartExportTest : public QObject {
    Q_OBJECT

  private slots:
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
        QCOMPARE(FileStart(path, start.size()), start);

        // A name that is a folder cannot take the picture: the save fails and leaves no
        // file beside it.
        const QString folder = dir.filePath(QStringLiteral("folder.") + suffix);
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(!SaveChartPicture(chart, folder));
        QVERIFY(QFileInfo(folder).isDir());
        // Hidden files are counted as well, so a leftover temporary file next to the folder would
        // show up. The single file expected is chart.<suffix> from the first save.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
};

QTEST_MAIN(ChartExportTest)
#include "chart_export_test.moc"
