#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "frontend/console_window.h"
#include "frontend/engine_start.h"
#include "frontend/grid.h"
#include "frontend/viewer/result_dialog.h"
#include "frontend_test_support.h"

using namespace kivo::gui;
using namespace kivo::gui::test;

namespace {

constexpr int kRunTimeoutMs = 60000;

// The rows of a tab-separated Latin-1 file as the engine wrote them.
QList<QStringList> TableRows(const QString& path) {
    QString text = QString::fromLatin1(ReadBytes(path));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    QList<QStringList> rows;
    for (const QString& line : text.split(QLatin1Char('\n'))) rows << line.split(QLatin1Char('\t'));
    return rows;
}

// True when the grid holds exactly the file's table, shorter rows padded with empty cells.
bool GridHoldsTable(const TAGrid& grid, const QString& path) {
    const QList<QStringList> rows = TableRows(path);
    qsizetype columns = 0;
    for (const QStringList& row : rows) columns = std::max(columns, row.size());
    if (grid.rowCount() != rows.size() || grid.columnCount() != columns) return false;
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < columns; ++column) {
            const QString expected = column < rows[row].size() ? rows[row][column] : QString();
            if (grid.cellText(row, column) != expected) return false;
        }
    }
    return true;
}

void MakeExecutable(const QString& path) {
    WriteBytes(path, "#!/bin/sh\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The console windows open now.
QList<TConsoleWindow*> Consoles() {
    QList<TConsoleWindow*> consoles;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* console = qobject_cast<TConsoleWindow*>(widget)) consoles << console;
    }
    return consoles;
}

// The one console window of the run just started.
TConsoleWindow* OnlyConsole() {
    const QList<TConsoleWindow*> consoles = Consoles();
    return consoles.size() == 1 ? consoles.first() : nullptr;
}

}  // namespace

class EngineRunTest : public QObject {
    Q_OBJECT

    QTemporaryDir work_;
    QString input_;
    QString startDirectory_;

    // A settings file of the generated example whose results go to `name` in the work
    // directory; `firstInput` replaces the first input file.
    QString WriteSettings(const QString& name, const QString& firstInput = {}) {
        const QString results = work_.filePath(name);
        QDir().mkpath(results);
        const QString ditch =
            firstInput.isEmpty() ? input_ + QStringLiteral("/toxswa_553/D1_ditch.out") : firstInput;
        const QByteArray text =
            "  DATA_SOURCE: toxswa_out_data_553\r\n"
            "  EVALUATION_PERIOD: complete\r\n"
            "  LOQ: 1.000E-10\r\n"
            "  THRESHOLD_CONCENTRATION_LEVEL: 1.000E-01\r\n"
            "  THRESHOLD_CONCENTRATION_LEVEL: 1.000E+00\r\n"
            "  USER_DEFINED_PERCENTILE: 95\r\n"
            "  USER_DEFINED_WINDOW_SIZE: 56\r\n"
            "  INPUT_FILE: " +
            ditch.toLatin1() +
            ", segment=10\r\n"
            "  INPUT_FILE: " +
            input_.toLatin1() +
            "/toxswa_553/R1_stream.out, segment=20\r\n"
            "  OUTPUT_DIRECTORY: " +
            results.toLatin1() +
            "\r\n"
            "  SUBSTANCE_SELECTION: CMPA\r\n"
            "  HOUR_SELECTION: FULL\r\n"
            "  UNIT_ID: 1\r\n"
            "  UNIT_NAME: \xb5g/L\r\n"
            "  UNIT_FACTOR: 1000\r\n";
        const QString path = work_.filePath(name + QStringLiteral(".kvo"));
        WriteBytes(path, text);
        return path;
    }

    // A main window that opened `settingsFile` and finds the engine in its start directory.
    void Prepare(TMainForm& window, const QString& settingsFile) {
        window.OpenSettingsFile(settingsFile);
        window.Settings().startDirectory = startDirectory_;
    }

  private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SetModalShowHandler([](QDialog& dialog) { dialog.show(); });
        input_ = work_.filePath(QStringLiteral("input"));
        QCOMPARE(QProcess::execute(
                     QStringLiteral("python3"),
                     {QStringLiteral(KIVO_SOURCE_DIR "/examples/generate_toxswa_example.py"),
                      input_, QStringLiteral("--formats"), QStringLiteral("out553"),
                      QStringLiteral("--days"), QStringLiteral("120")}),
                 0);
        startDirectory_ = work_.filePath(QStringLiteral("start"));
        QVERIFY(QDir().mkpath(startDirectory_));
        QVERIFY(QFile::link(QStringLiteral(KIVO_ENGINE_PROGRAM),
                            startDirectory_ + QLatin1Char('/') + EngineProgramName()));
    }
    void cleanupTestCase() { SetModalShowHandler({}); }

    void progressFromEngineLines_data() {
        QTest::addColumn<bool>("converted");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("text");
        QTest::newRow("settings") << true << QStringList() << 0 << 4 << "Reading the settings";
        QTest::newRow("first conversion") << true << QStringList{"Preprocessing file:\t/a.out"} << 0
                                          << 4 << "Converting file 1 of 2";
        QTest::newRow("second conversion")
            << true << QStringList{"Preprocessing file:\t/a.out", "Preprocessing file:\t/b.out"}
            << 1 << 4 << "Converting file 2 of 2";
        QTest::newRow("converted")
            << true
            << QStringList{"Preprocessing file:\t/a.out", "Preprocessing file:\t/b.out",
                           "Preprocessing complete."}
            << 2 << 4 << "All 2 files converted";
        QTest::newRow("second analysis")
            << true
            << QStringList{"Preprocessing complete.", "Analysing file:\t\t/o/a_seg1.con",
                           "Analysing file:\t\t/o/b_seg1.con"}
            << 3 << 4 << "Analysing file 2 of 2";
        QTest::newRow("complete") << true
                                  << QStringList{"Preprocessing complete.", "Analysing file:\t\tx",
                                                 "Analysing file:\t\ty", "Analysis complete."}
                                  << 4 << 4 << "All 2 files analysed";
        QTest::newRow("concentration files") << false << QStringList{"Analysing file:\t\t/a.con"}
                                             << 0 << 2 << "Analysing file 1 of 2";
    }
    void progressFromEngineLines() {
        QFETCH(bool, converted);
        QFETCH(QStringList, lines);
        TRunProgress progress(2, converted);
        for (const QString& line : lines) progress.TakeLine(line);
        QTEST(progress.StepsDone(), "done");
        QTEST(progress.StepCount(), "steps");
        QTEST(progress.Text(), "text");
    }

    void errorIsWhatFollowsTheLastProgressLine() {
        QCOMPARE(EngineErrorText({"Preprocessing file:\t/a.out", "",
                                  "Error while reading file "
                                  "\"/a.out\"! Line 3: no value for segment 10."}),
                 QStringLiteral("Error while reading file \"/a.out\"! Line 3: no value for "
                                "segment 10."));
        QCOMPARE(EngineErrorText({"Problems:", "- one", "- two"}),
                 QStringLiteral("Problems:\n- one\n- two"));
    }

    void engineLookup_data() {
        QTest::addColumn<bool>("inStart");
        QTest::addColumn<bool>("inProgram");
        QTest::addColumn<QString>("found");
        QTest::newRow("start directory first") << true << true << "start";
        QTest::newRow("beside the front end only") << false << true << "program";
        QTest::newRow("start directory only") << true << false << "start";
        QTest::newRow("neither") << false << false << "";
    }
    void engineLookup() {
        QFETCH(bool, inStart);
        QFETCH(bool, inProgram);
        QFETCH(QString, found);
        QTemporaryDir dir;
        const QString start = dir.filePath(QStringLiteral("start"));
        const QString program = dir.filePath(QStringLiteral("program"));
        QDir().mkpath(start);
        QDir().mkpath(program);
        // A file that cannot be run does not count.
        WriteBytes(start + QStringLiteral("/") + EngineProgramName(), "data");
        if (inStart) MakeExecutable(start + QStringLiteral("/") + EngineProgramName());
        if (inProgram) MakeExecutable(program + QStringLiteral("/") + EngineProgramName());
        const QString expected =
            found.isEmpty() ? QString() : dir.filePath(found + QStringLiteral("/KIVO"));
        QCOMPARE(FindEngineProgram(start, program), expected);
    }

    void runNeedsSavedSettingsAndAnEngine() {
        MessageRecorder messages;
        QTemporaryDir empty;
        TMainForm window;
        Prepare(window, WriteSettings(QStringLiteral("unsaved")));
        window.LOQEdit->setText(QStringLiteral("2E-10"));
        window.AnalysisRunExecute();
        QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Please save settings first!")});
        window.Settings().settingsSaved = true;
        window.Settings().startDirectory = empty.path();
        window.AnalysisRunExecute();
        QCOMPARE(messages.Texts().last(), QStringLiteral("ERROR. 'KIVO' not found!"));
        QCOMPARE(messages.shown.last().kind, MessageKind::Error);
        QVERIFY(Consoles().isEmpty());
    }

    // The built engine runs from the front end: its output reaches the console window, its
    // notice the main window, and the viewer shows exactly the tables it wrote.
    void endToEnd() {
        MessageRecorder messages;
        TMainForm window;
        const QString settingsFile = WriteSettings(QStringLiteral("end-to-end"));
        Prepare(window, settingsFile);
        window.AnalysisRunExecute();
        TConsoleWindow* console = OnlyConsole();
        QVERIFY(console != nullptr);
        QVERIFY(console->isVisible());
        QCOMPARE(console->windowTitle(), QStringLiteral("KIVO - end-to-end.kvo"));
        QCOMPARE(console->Process().arguments(), QStringList{settingsFile});
        QCOMPARE(console->Process().workingDirectory(), startDirectory_);
        QTRY_VERIFY_WITH_TIMEOUT(window.ResultDlg->isVisible(), kRunTimeoutMs);
        QVERIFY(window.ViewResults->isEnabled());
        QTRY_VERIFY(console->OutputLines().contains(QStringLiteral("Hit any key to close.")));
        QCOMPARE(console->OutputLines().first(), QStringLiteral("Preprocessing file:\t") + input_ +
                                                     QStringLiteral("/toxswa_553/D1_ditch.out"));
        QVERIFY(console->Output->toPlainText().contains(QStringLiteral("Analysis complete.")));
        QCOMPARE(console->ProgressBar->value(), 4);
        QCOMPARE(console->ProgressBar->maximum(), 4);
        QVERIFY(!console->Finished());

        const QString results = work_.filePath(QStringLiteral("end-to-end"));
        const QStringList bases = {results + QStringLiteral("/D1_ditch_seg10"),
                                   results + QStringLiteral("/R1_stream_seg20")};
        const QStringList suffixes = {QStringLiteral("_events.txt"),
                                      QStringLiteral("_event summary.txt"),
                                      QStringLiteral("_moving window summary.txt")};
        // The "All files" page is shown first; each file's page is filled when first shown.
        QCOMPARE(window.ResultDlg->Pages->tabText(0), QStringLiteral("All files"));
        QCOMPARE(window.ResultDlg->TableGrids().size(), 0);
        window.ResultDlg->Pages->setCurrentIndex(1);
        QCOMPARE(window.ResultDlg->TableGrids().size(), 3);
        window.ResultDlg->Pages->setCurrentIndex(2);
        QCOMPARE(window.ResultDlg->TableGrids().size(), 6);
        for (int i = 0; i < 6; ++i) {
            const QString path = bases[i / 3] + suffixes[i % 3];
            QVERIFY2(GridHoldsTable(*window.ResultDlg->TableGrids()[i], path), qPrintable(path));
        }
        QVERIFY(TableRows(bases[0] + suffixes[0]).size() > 1);  // the example has events
        QVERIFY(messages.Texts().last().startsWith(QStringLiteral("Overview files")));
        window.ResultDlg->close();

        QTest::mouseClick(console->KeyButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(console->Finished(), kRunTimeoutMs);
        QCOMPARE(console->Process().exitCode(), 0);
        QCOMPARE(console->StatusLabel->text(), QStringLiteral("Run complete."));
        QVERIFY(!console->KeyButton->isEnabled());
    }

    // The window shows another settings file: the notice is lost, the run ends normally, and
    // closing the console window sends the key.
    void noticeForAnotherTitleIsNotReceived() {
        TMainForm window;
        Prepare(window, WriteSettings(QStringLiteral("other-title")));
        window.setWindowTitle(QStringLiteral("KIVO GUI - ") + work_.filePath("other.kvo"));
        window.AnalysisRunExecute();
        QPointer<TConsoleWindow> console = OnlyConsole();
        QVERIFY(console != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(
            console->OutputLines().contains(QStringLiteral("Hit any key to close.")),
            kRunTimeoutMs);
        QProcess& process = console->Process();
        QSignalSpy ended(&process, &QProcess::finished);
        QTest::qWait(200);
        QVERIFY(!window.ResultDlg->isVisible());
        QVERIFY(!window.ViewResults->isEnabled());
        console->close();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kRunTimeoutMs);
        QCOMPARE(ended.first().first().toInt(), 0);
        QTRY_VERIFY(console.isNull());  // a closed window of an ended run goes away
    }

    // The front end ends while the engine works: the engine still runs to its end and exits
    // with 0, although nobody reads its output any more.
    void engineOutlivesTheFrontEnd() {
        auto* window = new TMainForm;
        const QString results = work_.filePath(QStringLiteral("closed"));
        Prepare(*window, WriteSettings(QStringLiteral("closed")));
        window->AnalysisRunExecute();
        TConsoleWindow* console = OnlyConsole();
        QVERIFY(console != nullptr);
        QPointer<QProcess> process = &console->Process();
        QVERIFY(process->waitForStarted(kRunTimeoutMs));
        int exitCode = -1;
        QProcess::ExitStatus exitStatus = QProcess::CrashExit;
        delete window;
        QVERIFY(!process.isNull());
        connect(process, &QProcess::finished, this, [&](int code, QProcess::ExitStatus status) {
            exitCode = code;
            exitStatus = status;
        });
        QTRY_VERIFY_WITH_TIMEOUT(process.isNull(), kRunTimeoutMs);
        QCOMPARE(exitStatus, QProcess::NormalExit);
        QCOMPARE(exitCode, 0);
        QVERIFY(QFileInfo::exists(results + QStringLiteral("/Overview_Events.txt")));
    }

    void stoppedRunKeepsItsFiles() {
        TMainForm window;
        Prepare(window, WriteSettings(QStringLiteral("stopped")));
        window.setWindowTitle(QStringLiteral("KIVO GUI"));  // no viewer in between
        window.AnalysisRunExecute();
        TConsoleWindow* console = OnlyConsole();
        QVERIFY(console != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(
            console->OutputLines().contains(QStringLiteral("Preprocessing complete.")),
            kRunTimeoutMs);
        QTest::mouseClick(console->StopButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(console->Finished(), kRunTimeoutMs);
        QCOMPARE(console->StatusLabel->text(),
                 QStringLiteral("Run stopped. The files written so far are kept."));
        QVERIFY(QFileInfo::exists(work_.filePath(QStringLiteral("stopped/D1_ditch_seg10.con"))));
        QVERIFY(!console->StopButton->isEnabled());
    }

    void engineErrorIsShownAtTheEnd() {
        const QString broken = work_.filePath(QStringLiteral("broken.out"));
        // The example's header and a data line without a value for segment 10.
        const QList<QByteArray> lines =
            ReadBytes(input_ + QStringLiteral("/toxswa_553/D1_ditch.out")).split('\n');
        WriteBytes(broken, lines.mid(0, 20).join('\n') +
                               "\n    0.0417  01-Jan-1982-01h00  ConLiqWatLay_CMPA    0.1E+00\r\n");
        TMainForm window;
        Prepare(window, WriteSettings(QStringLiteral("broken"), broken));
        window.AnalysisRunExecute();
        TConsoleWindow* console = OnlyConsole();
        QVERIFY(console != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(console->OutputLines().size() >= 2, kRunTimeoutMs);
        QVERIFY(!console->Finished());  // the engine waits for the key
        QTest::mouseClick(console->KeyButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(console->Finished(), kRunTimeoutMs);
        QCOMPARE(console->Process().exitCode(), 1);
        const QString status = console->StatusLabel->text();
        QVERIFY2(status.startsWith(QStringLiteral("Run ended with an error (exit code 1):\n")),
                 qPrintable(status));
        QVERIFY2(status.contains(broken), qPrintable(status));
        QVERIFY(!window.ViewResults->isEnabled());
    }
};

QTEST_MAIN(EngineRunTest)
#include "engine_run_test.moc"
