// File > Export report... of the result viewer: the report is written on a worker thread while
// the viewer goes on answering, and its numbers follow the user's locale.

#include "frontend/report/report_export.h"

#include <QAction>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "frontend/core/edited_settings.h"
#include "frontend/viewer/result_dialog.h"
#include "frontend/widgets/file_dialogs.h"

using namespace kivo::gui;

namespace {

// Returns an empty array when the file cannot be opened, so a missing report fails the checks on
// its content instead of the read.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of the first cell of the max-TWAC matrix that holds a number.
QString FirstMatrixNumber(const QByteArray& html) {
    // Searches from the matrix table's id to its body, then steps through five td opening tags,
    // skipping the four before the wanted cell. The text between that tag's closing bracket and
    // the next closing td is returned as UTF-8.
    const qsizetype table = html.indexOf("id=\"matrix\"");
    const qsizetype body = html.indexOf("<tbody>", table);
    qsizetype cell = body;
    for (int i = 0; i < 5; ++i) cell = html.indexOf("<td", cell + 1);
    const qsizetype start = html.indexOf('>', cell) + 1;
    return QString::fromUtf8(html.mid(start, html.indexOf("</td>", start) - start));
}

}  // namespace

class ReportExportTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void ExportsInTheUsersLocaleWhileTheViewerAnswers_data();
    void ExportsInTheUsersLocaleWhileTheViewerAnswers();

  private:
    // One temporary folder and one engine run serve every data row; initTestCase fills both.
    QTemporaryDir dir_;
    EditedSettings settings_;
};

void ReportExportTest::initTestCase() {
    // Makes the viewer's export action call the real report writer.
    SetReportExporter(kivo::report::ExportReportFromViewer);
    QVERIFY(dir_.isValid());
    const QString series = dir_.filePath(QStringLiteral("series.con"));
    QVERIFY(QFile::copy(QStringLiteral(KIVO_TEST_DATA_DIR "/driver/series.con"), series));
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("results")));
    settings_.dataSource = kivo::conc_data;
    settings_.settingsFile = dir_.filePath(QStringLiteral("run.kvo")).toStdString();
    settings_.inputFiles = {{series.toStdString(), -1}};
    settings_.outputDirectory = dir_.filePath(QStringLiteral("results")).toStdString();
    settings_.thresholdLevels = {0.05, 0.5};
    settings_.unitName = "mg/L";
    QFile file(QString::fromStdString(settings_.settingsFile));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Settings written by hand in CR LF lines with two thresholds; the paths are encoded with the
    // file system's encoding so the engine finds the files.
    file.write(
        "# KIVO SETTINGS FILE\r\n  DATA_SOURCE: conc_data\r\n  EVALUATION_PERIOD: complete\r\n"
        "  THRESHOLD_CONCENTRATION_LEVEL: 5.000E-02\r\n"
        "  THRESHOLD_CONCENTRATION_LEVEL: 5.000E-01\r\n  INPUT_FILE: " +
        QFile::encodeName(series) + "\r\n  OUTPUT_DIRECTORY: " +
        QFile::encodeName(QString::fromStdString(settings_.outputDirectory)) +
        "\r\n  UNIT_NAME: mg/L\r\n  UNIT_FACTOR: 1\r\n");
    file.close();
    QProcess engine;
    engine.setWorkingDirectory(dir_.path());
    engine.start(QStringLiteral(KIVO_ENGINE_PROGRAM),
                 {QString::fromStdString(settings_.settingsFile)});
    // With stdin closed, any read from it ends at once instead of waiting.
    engine.closeWriteChannel();
    // Allows up to two minutes for the run.
    QVERIFY(engine.waitForFinished(120000));
    QCOMPARE(engine.exitCode(), 0);
}

void ReportExportTest::ExportsInTheUsersLocaleWhileTheViewerAnswers_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QChar>("separator");
    // German must write a comma and English a point as the decimal separator.
    QTest::newRow("German") << QStringLiteral("de_DE") << QChar(',');
    QTest::newRow("English") << QStringLiteral("en_GB") << QChar('.');
}

void ReportExportTest::ExportsInTheUsersLocaleWhileTheViewerAnswers() {
    QFETCH(QString, locale);
    QFETCH(QChar, separator);
    QLocale::setDefault(QLocale(locale));
    const QString target = dir_.filePath(locale + QStringLiteral(".html"));
    // Only the HTML save dialog gets the target; any other request gets an empty list.
    SetFileDialogHandler([target](FileDialogKind, const FileDialogRequest& request) {
        return request.filter.contains(QStringLiteral("*.html")) ? QStringList{target}
                                                                 : QStringList{};
    });
    TResultDlg viewer(settings_);
    viewer.BuildResultPages();
    viewer.show();
    QVERIFY(viewer.ExportReport != nullptr);
    viewer.ExportReport->trigger();
    // The progress window is up and the viewer's own events are still handled.
    auto* bar = viewer.findChild<QProgressBar*>();
    QVERIFY(bar != nullptr);
    bool answered = false;
    // A zero-delay timer on the viewer fires only if the viewer's events keep being handled during
    // the export.
    QTimer::singleShot(0, &viewer, [&answered]() { answered = true; });
    QTRY_VERIFY(answered);
    // The report may take up to a minute; the bar disappears once the export has finished.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target), 60000);
    QTRY_VERIFY(viewer.findChild<QProgressBar*>() == nullptr);
    const QString number = FirstMatrixNumber(ReadAll(target));
    // Nine characters with the separator second means one digit stands before it, and the
    // separator shows the user's locale was applied.
    QVERIFY2(number.size() == 9 && number.at(1) == separator, qPrintable(number));
    // Clears the handler and restores the C locale so the next row starts from the same state.
    SetFileDialogHandler({});
    QLocale::setDefault(QLocale::c());
}

QTEST_MAIN(ReportExportTest)
#include "report_export_test.moc"
