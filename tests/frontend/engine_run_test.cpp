#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "frontend/console_window.h"
#include "frontend/engine_start.h"
#include "frontend/run_close_question.h"
#include "frontend/viewer/result_dialog.h"
#include "frontend/viewer/result_grid.h"
#include "frontend/widgets/grid.h"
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

// True when the grid shows exactly the file's table: its titles and every cell as written.
bool GridHoldsTable(const TResultGrid& grid, const QString& path) {
    const QList<QStringList> rows = TableRows(path);
    const QAbstractItemModel& model = *grid.model();
    if (model.rowCount() + 1 != rows.size()) return false;
    for (int row = 0; row < rows.size(); ++row) {
        if (rows[row].size() != model.columnCount()) return false;
        for (int column = 0; column < model.columnCount(); ++column) {
            const QString shown = row == 0 ? model.headerData(column, Qt::Horizontal).toString()
                                           : model.index(row - 1, column).data().toString();
            if (shown != rows[row][column]) return false;
        }
    }
    return true;
}

void MakeExecutable(const QString& path, const QByteArray& script = "#!/bin/sh\n") {
    WriteBytes(path, script);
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

// Sets an environment variable for one test and restores it afterwards.
class EnvironmentGuard {
  public:
    EnvironmentGuard(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~EnvironmentGuard() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

  private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// True once the process `pid` is stopped by a signal (state "T" in /proc).
bool ProcessStopped(qint64 pid) {
    const QByteArray stat = ReadBytes(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype end = stat.lastIndexOf(')');
    return end >= 0 && stat.mid(end + 2, 1) == "T";
}

// Lets the engine of `console` run in short steps, frozen in between, until its output
// shows `phaseStart` but not `phaseEnd`; the engine is then left frozen inside that phase.
// False when the run ends first.
bool FreezeInPhase(TConsoleWindow& console, const QString& phaseStart, const QString& phaseEnd) {
    const auto pid = static_cast<pid_t>(console.Process().processId());
    if (pid <= 0 || kill(pid, SIGSTOP) != 0) return false;
    for (int step = 0; step < 100000; ++step) {
        QElapsedTimer frozen;
        frozen.start();
        while (!ProcessStopped(pid) && frozen.elapsed() < 5000) QThread::usleep(100);
        // Everything the engine printed before it froze is in the pipe now.
        console.Process().waitForReadyRead(20);
        QCoreApplication::processEvents();
        const QStringList& lines = console.OutputLines();
        const bool started = std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
            return line.startsWith(phaseStart);
        });
        if (started && !lines.contains(phaseEnd)) return true;
        if (lines.contains(phaseEnd) || console.Finished()) return false;
        kill(pid, SIGCONT);
        QThread::usleep(300);
        kill(pid, SIGSTOP);
    }
    return false;
}

/// Starts the window's run and holds its engine inside the phase that begins with a line
/// starting with `phaseStart`; the run's console, or null when the run did not start or
/// passed the phase. The engine is found through `stoppingFolder`, whose engine stops itself
/// and then runs the real one at the lowest priority, so a busy machine does not let the run
/// pass the phase while the test waits for its turn.
TConsoleWindow* StartRunFrozenInPhase(TMainForm& window, const QString& stoppingFolder,
                                      const QString& phaseStart, const QString& phaseEnd) {
    {
        const EnvironmentGuard path("PATH", stoppingFolder.toLocal8Bit() + ':' + qgetenv("PATH"));
        window.StartRun();
    }
    TConsoleWindow* console = OnlyConsole();
    if (console == nullptr || !console->Process().waitForStarted(kRunTimeoutMs)) return nullptr;
    return FreezeInPhase(*console, phaseStart, phaseEnd) ? console : nullptr;
}

/// Starts the window's run and holds its engine while it converts the inputs.
TConsoleWindow* StartRunFrozenInPreprocessing(TMainForm& window, const QString& stoppingFolder) {
    return StartRunFrozenInPhase(window, stoppingFolder, QStringLiteral("Preprocessing file:"),
                                 QStringLiteral("Preprocessing complete."));
}

}  // namespace

class EngineRunTest : public QObject {
    Q_OBJECT

    QTemporaryDir work_;
    QString input_;
    QString startDirectory_;
    QString stoppingEngineFolder_;
    QString planted_;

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

    // A main window that opened `settingsFile`, started from a folder holding a planted
    // `KIVO` that must never run.
    void Prepare(TMainForm& window, const QString& settingsFile) {
        window.OpenSettingsFile(settingsFile);
        window.Settings().startDirectory = startDirectory_.toStdString();
    }

    // The result and series files of a run, each with its bytes.
    static QMap<QString, QByteArray> FilesIn(const QString& directory) {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(directory).entryList(QDir::Files)) {
            files.insert(name, ReadBytes(QDir(directory).filePath(name)));
        }
        return files;
    }

  private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // One entry at a time: an entry's lines then appear while the next one is worked on,
        // so the tests that stop a run in a phase find a moment inside it.
        qputenv("KIVO_THREADS", "1");
        SetModalShowHandler([](QDialog& dialog) { dialog.show(); });
        input_ = work_.filePath(QStringLiteral("input"));
        QVERIFY(GenerateToxswaExample(input_, {QStringLiteral("--days"), QStringLiteral("120")}));
        // The engine is found on PATH, as an installed one is; the start folder holds a
        // planted program of the same name that writes a mark when it runs.
        qputenv("PATH",
                QFileInfo(QStringLiteral(KIVO_ENGINE_PROGRAM)).absolutePath().toLocal8Bit() + ':' +
                    qgetenv("PATH"));
        qunsetenv("KIVO_NOTICE_SOCKET");
        startDirectory_ = work_.filePath(QStringLiteral("start"));
        QVERIFY(QDir().mkpath(startDirectory_));
        planted_ = startDirectory_ + QLatin1Char('/') + EngineProgramName();
        MakeExecutable(planted_,
                       "#!/bin/sh\necho planted >\"$0.ran\"\necho 'Analysis complete.'\n");
        stoppingEngineFolder_ = work_.filePath(QStringLiteral("stopping-engine"));
        QVERIFY(QDir().mkpath(stoppingEngineFolder_));
        MakeExecutable(
            stoppingEngineFolder_ + QLatin1Char('/') + EngineProgramName(),
            "#!/bin/sh\nkill -STOP $$\nexec nice -n 19 '" +
                QFileInfo(QStringLiteral(KIVO_ENGINE_PROGRAM)).absoluteFilePath().toLocal8Bit() +
                "' \"$@\"\n");
        QVERIFY(QDir::setCurrent(startDirectory_));
    }
    void cleanupTestCase() {
        SetModalShowHandler({});
        QDir::setCurrent(QDir::tempPath());
    }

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

    // Paths reach the console as the file system's UTF-8 bytes, a unit name as Latin-1.
    void engineLinesKeepTheirLetters() {
        QCOMPARE(EngineLineText("Preprocessing file:\t/d/Gew\xc3\xa4sser \xc2\xb5/a.out"),
                 QStringLiteral("Preprocessing file:\t/d/Gew\u00e4sser \u00b5/a.out"));
        QCOMPARE(EngineLineText("Unit: \xb5g/L"), QStringLiteral("Unit: \u00b5g/L"));
        QCOMPARE(EngineLineText("plain"), QStringLiteral("plain"));
    }

    // One file is no "All 1 files".
    void progressOfOneFile() {
        TRunProgress progress(1, true);
        progress.TakeLine(QStringLiteral("Preprocessing file:\t/a.out"));
        progress.TakeLine(QStringLiteral("Preprocessing complete."));
        QCOMPARE(progress.Text(), QStringLiteral("The file is converted"));
        progress.TakeLine(QStringLiteral("Analysing file:\t\t/o/a_seg1.con"));
        progress.TakeLine(QStringLiteral("Analysis complete."));
        QCOMPARE(progress.Text(), QStringLiteral("The file is analysed"));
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

    // Beside the front end first, then PATH; never the start folder, the current folder or
    // a relative PATH entry. "beside", "bin" and "start" are folders; "start" stands for both
    // the start and the current folder.
    void engineLookup_data() {
        QTest::addColumn<QStringList>("withEngine");
        QTest::addColumn<QString>("searchPath");
        QTest::addColumn<QString>("found");
        QTest::newRow("beside the front end first")
            << QStringList{"beside", "bin", "start"} << "bin"
            << "beside";
        QTest::newRow("then PATH") << QStringList{"bin", "start"} << "bin"
                                   << "bin";
        QTest::newRow("first PATH folder that has it") << QStringList{"bin"} << "none:bin"
                                                       << "bin";
        QTest::newRow("never the start folder") << QStringList{"start"} << ""
                                                << "";
        QTest::newRow("not the start folder on PATH") << QStringList{"start"} << "start"
                                                      << "";
        QTest::newRow("not an empty PATH entry") << QStringList{"start"} << ":"
                                                 << "";
        QTest::newRow("not a relative PATH entry") << QStringList{"start"} << "."
                                                   << "";
        QTest::newRow("not a file that cannot run") << QStringList{"bin!"} << "bin"
                                                    << "";
    }
    void engineLookup() {
        QFETCH(QStringList, withEngine);
        QFETCH(QString, searchPath);
        QFETCH(QString, found);
        QTemporaryDir dir;
        for (const char* name : {"beside", "bin", "start", "none"}) {
            QVERIFY(QDir().mkpath(dir.filePath(name)));
        }
        for (QString name : withEngine) {
            const bool runnable = !name.endsWith(QLatin1Char('!'));
            if (!runnable) name.chop(1);
            const QString program = dir.filePath(name + QLatin1Char('/') + EngineProgramName());
            if (runnable) {
                MakeExecutable(program);
            } else {
                WriteBytes(program, "#!/bin/sh\n");
            }
        }
        QStringList folders;
        for (const QString& entry : searchPath.split(QLatin1Char(':'))) {
            folders << (entry.isEmpty() || entry == QLatin1String(".") ? entry
                                                                       : dir.filePath(entry));
        }
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("start"))));
        const QString program = FindEngineProgram(
            dir.filePath(QStringLiteral("beside")), folders.join(QLatin1Char(':')),
            {dir.filePath(QStringLiteral("start")), QDir::currentPath()});
        QDir::setCurrent(current);
        QCOMPARE(program, found.isEmpty()
                              ? QString()
                              : dir.filePath(found + QLatin1Char('/') + EngineProgramName()));
    }

    void runNeedsSavedSettingsAndAnEngine() {
        MessageRecorder messages;
        TMainForm window;
        Prepare(window, WriteSettings(QStringLiteral("unsaved")));
        Control<QLineEdit>(window, "LOQEdit")->setText(QStringLiteral("2E-10"));
        window.StartRun();
        QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Please save settings first!")});
        window.Settings().settingsSaved = true;
        {
            const EnvironmentGuard path("PATH", QByteArray());
            window.StartRun();  // only the planted one in the start folder
        }
        QCOMPARE(messages.Texts().last(), QStringLiteral("ERROR. 'KIVO' not found!"));
        QCOMPARE(messages.shown.last().kind, MessageKind::Error);
        QVERIFY(Consoles().isEmpty());
        QVERIFY(!QFileInfo::exists(planted_ + QStringLiteral(".ran")));
    }

    // The built engine runs from the front end, not the planted one of the start folder: its
    // path heads the console, its output follows, the run ends by itself, its notice reaches
    // the main window, and the viewer shows exactly the tables it wrote.
    void endToEnd() {
        MessageRecorder messages;
        TMainForm window;
        const QString settingsFile = WriteSettings(QStringLiteral("end-to-end"));
        Prepare(window, settingsFile);
        window.StartRun();
        TConsoleWindow* console = OnlyConsole();
        QVERIFY(console != nullptr);
        QVERIFY(console->isVisible());
        QCOMPARE(console->windowTitle(), QStringLiteral("KIVO - end-to-end.kvo"));
        QCOMPARE(console->Process().arguments(), QStringList{settingsFile});
        QCOMPARE(console->Process().workingDirectory(), startDirectory_);
        QTRY_VERIFY_WITH_TIMEOUT(window.ResultViewer()->isVisible(), kRunTimeoutMs);
        QVERIFY(Control<QAction>(window, "ViewResults")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(console->Finished(), kRunTimeoutMs);
        QCOMPARE(console->Process().exitCode(), 0);
        QCOMPARE(console->StatusLabel->text(), QStringLiteral("Run complete."));
        const QString engine = QFileInfo(QStringLiteral(KIVO_ENGINE_PROGRAM)).absoluteFilePath();
        QCOMPARE(console->Output->toPlainText().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("Engine: ") + engine);
        QVERIFY(!QFileInfo::exists(planted_ + QStringLiteral(".ran")));
        QCOMPARE(console->OutputLines().first(), QStringLiteral("Preprocessing file:\t") + input_ +
                                                     QStringLiteral("/toxswa_553/D1_ditch.out"));
        QCOMPARE(console->OutputLines().last(), QStringLiteral("Hit any key to close."));
        // The engine never waits for a key here: the window leaves its requests out.
        QVERIFY(!console->Output->toPlainText().contains(QStringLiteral("any key")));
        QVERIFY(console->Output->toPlainText().contains(QStringLiteral("Analysis complete.\n")));
        QCOMPARE(console->ProgressBar->value(), 4);
        QCOMPARE(console->ProgressBar->maximum(), 4);
        QVERIFY(console->findChild<QPushButton*>(QStringLiteral("KeyButton")) == nullptr);

        const QString results = work_.filePath(QStringLiteral("end-to-end"));
        const QStringList bases = {results + QStringLiteral("/D1_ditch_seg10"),
                                   results + QStringLiteral("/R1_stream_seg20")};
        const QStringList suffixes = {QStringLiteral("_events.txt"),
                                      QStringLiteral("_event summary.txt"),
                                      QStringLiteral("_moving window summary.txt")};
        // The "All files" page is shown first; each file's page is filled when first shown.
        QCOMPARE(window.ResultViewer()->Pages->tabText(0), QStringLiteral("All files"));
        QCOMPARE(window.ResultViewer()->TableGrids().size(), 0);
        window.ResultViewer()->Pages->setCurrentIndex(1);
        QCOMPARE(window.ResultViewer()->TableGrids().size(), 3);
        window.ResultViewer()->Pages->setCurrentIndex(2);
        QCOMPARE(window.ResultViewer()->TableGrids().size(), 6);
        for (int i = 0; i < 6; ++i) {
            const QString path = bases[i / 3] + suffixes[i % 3];
            QVERIFY2(GridHoldsTable(*window.ResultViewer()->TableGrids()[i], path),
                     qPrintable(path));
        }
        QVERIFY(TableRows(bases[0] + suffixes[0]).size() > 1);  // the example has events
        // The overview note is a line of the console and of the viewer, not a box.
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(console->Output->toPlainText().contains(QStringLiteral("Overview files (\"")));
        QVERIFY(window.ResultViewer()->OverviewNote->text().startsWith(
            QStringLiteral("Overview files (\"")));
        window.ResultViewer()->close();
    }

    // Two windows on one settings file: each gets the notice of its own run and no other, also
    // when the window has since been titled after another file.
    void eachWindowGetsTheNoticeOfItsOwnRun() {
        MessageRecorder messages;
        const QString settingsFile = WriteSettings(QStringLiteral("two-windows"));
        TMainForm first;
        TMainForm second;
        Prepare(first, settingsFile);
        Prepare(second, settingsFile);
        QCOMPARE(first.windowTitle(), second.windowTitle());
        for (TMainForm* starter : {&first, &second}) {
            TMainForm* other = starter == &first ? &second : &first;
            starter->StartRun();
            TConsoleWindow* console = OnlyConsole();
            QVERIFY(console != nullptr);
            QVERIFY(!console->NoticeSocket().isEmpty());
            QCOMPARE(console->Process().processEnvironment().value("KIVO_NOTICE_SOCKET"),
                     console->NoticeSocket());
            QTRY_VERIFY_WITH_TIMEOUT(starter->ResultViewer()->isVisible(), kRunTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(console->Finished(), kRunTimeoutMs);
            QTest::qWait(100);
            QVERIFY(!other->ResultViewer()->isVisible());
            starter->ResultViewer()->close();
            delete console;
        }
        QVERIFY(Control<QAction>(first, "ViewResults")->isEnabled());
        QVERIFY(Control<QAction>(second, "ViewResults")->isEnabled());

        // A window titled after another file since the start still gets its run's notice.
        TMainForm renamed;
        Prepare(renamed, settingsFile);
        renamed.StartRun();
        renamed.setWindowTitle(QStringLiteral("KIVO GUI - ") + work_.filePath("other.kvo"));
        QTRY_VERIFY_WITH_TIMEOUT(renamed.ResultViewer()->isVisible(), kRunTimeoutMs);
        QVERIFY(!first.ResultViewer()->isVisible() && !second.ResultViewer()->isVisible());
        renamed.ResultViewer()->close();
        QTRY_VERIFY_WITH_TIMEOUT(OnlyConsole()->Finished(), kRunTimeoutMs);
        delete OnlyConsole();
    }

    // The front end ends while the engine works: the engine still runs to its end and exits
    // with 0, although nobody reads its output any more.
    void engineOutlivesTheFrontEnd() {
        auto* window = new TMainForm;
        const QString results = work_.filePath(QStringLiteral("closed"));
        Prepare(*window, WriteSettings(QStringLiteral("closed")));
        window->StartRun();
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

    // Stop run while the engine converts and while it analyses: the engine ends at once, the
    // console says so, no notice comes and View results stays as it was. The output folder
    // holds the complete files of the run before.
    void stopRun_data() {
        QTest::addColumn<QString>("phaseStart");
        QTest::addColumn<QString>("phaseEnd");
        // The engine converts and analyses an entry in one go and shows its lines once the
        // entry is done: on one thread the second entry is converted and analysed while the
        // first entry's line stands alone. The replay of the analysis lines that follows only
        // renames finished files, so there is no later moment worth stopping in.
        QTest::newRow("while the second entry is converted and analysed")
            << "Preprocessing file:"
            << "Preprocessing complete.";
    }
    void stopRun() {
        QFETCH(QString, phaseStart);
        QFETCH(QString, phaseEnd);
        MessageRecorder messages;
        const QString name = QStringLiteral("stopped-") + QTest::currentDataTag();
        const QString settingsFile = WriteSettings(name);
        const QString results = work_.filePath(name);
        TMainForm window;
        Prepare(window, settingsFile);
        window.StartRun();
        QTRY_VERIFY_WITH_TIMEOUT(window.ResultViewer()->isVisible(), kRunTimeoutMs);
        window.ResultViewer()->close();
        QTRY_VERIFY_WITH_TIMEOUT(OnlyConsole()->Finished(), kRunTimeoutMs);
        delete OnlyConsole();
        const QMap<QString, QByteArray> before = FilesIn(results);
        QVERIFY(before.size() >= 9);

        TMainForm again;
        Prepare(again, settingsFile);
        TConsoleWindow* console =
            StartRunFrozenInPhase(again, stoppingEngineFolder_, phaseStart, phaseEnd);
        const bool viewResults = Control<QAction>(again, "ViewResults")->isEnabled();
        QVERIFY2(console != nullptr, "the run ended before the phase");
        QTest::mouseClick(console->StopButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(console->Finished(), kRunTimeoutMs);
        QCOMPARE(console->Process().exitStatus(), QProcess::CrashExit);
        QCOMPARE(console->StatusLabel->text(),
                 QStringLiteral("Run stopped. The files written so far are kept."));
        QVERIFY(!console->StopButton->isEnabled());
        QVERIFY(!console->OutputLines().contains(phaseEnd));
        QTest::qWait(100);
        QVERIFY(!again.ResultViewer()->isVisible());
        QCOMPARE(Control<QAction>(again, "ViewResults")->isEnabled(), viewResults);
        // Every final name still holds the earlier run's complete file (the same inputs give
        // the same bytes): the stopped engine only ever wrote under temporary names.
        const QMap<QString, QByteArray> after = FilesIn(results);
        for (auto file = before.begin(); file != before.end(); ++file) {
            QVERIFY2(after.value(file.key()) == file.value(), qPrintable(file.key()));
        }
        delete console;
    }

    // Closing a console window whose engine still runs asks first: Cancel keeps it, "Let it
    // finish" lets the engine end on its own with its notice going nowhere, "Stop run" ends it.
    void closingTheConsoleDuringARunAsks() {
        MessageRecorder messages;
        const QString settingsFile = WriteSettings(QStringLiteral("console-close"));
        const QString results = work_.filePath(QStringLiteral("console-close"));
        TMainForm window;
        Prepare(window, settingsFile);
        QPointer<TConsoleWindow> console =
            StartRunFrozenInPreprocessing(window, stoppingEngineFolder_);
        QVERIFY(console != nullptr);
        const auto pid = static_cast<pid_t>(console->Process().processId());

        messages.answers = {MessageAnswer::Cancel};
        QVERIFY(!console->close());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().kind, MessageKind::Confirm);
        QCOMPARE(messages.shown.first().buttons, MessageButtons::StopLetFinishCancel);
        QVERIFY2(messages.Texts().first().startsWith(
                     QStringLiteral("The run of \"console-close.kvo\" has not ended yet.")),
                 qPrintable(messages.Texts().first()));
        QVERIFY(console->isVisible() && console->Running());

        messages.answers = {MessageAnswer::LetFinish};
        QPointer<QProcess> process = &console->Process();
        const QString socket = console->NoticeSocket();
        QVERIFY(console->close());
        QVERIFY(!QFileInfo::exists(socket));
        kill(pid, SIGCONT);
        QTRY_VERIFY(console.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(process.isNull(), kRunTimeoutMs);  // gone once ended
        QVERIFY(QFileInfo::exists(results + QStringLiteral("/Overview_Events.txt")));
        QTest::qWait(100);
        // The window shows that settings file, yet hears nothing of the run it let go.
        QVERIFY(!window.ResultViewer()->isVisible());
        QVERIFY(!Control<QAction>(window, "ViewResults")->isEnabled());

        console = StartRunFrozenInPreprocessing(window, stoppingEngineFolder_);
        QVERIFY(console != nullptr);
        messages.answers = {MessageAnswer::Stop};
        process = &console->Process();
        QVERIFY(console->close());
        QTRY_VERIFY_WITH_TIMEOUT(console.isNull(), kRunTimeoutMs);
        QCOMPARE(messages.shown.size(), 3);
        QTest::qWait(100);
        QVERIFY(!window.ResultViewer()->isVisible());
    }

    // A run that ends while its question is open takes the question away: the console closes
    // as if the run had ended before, whatever the late answer, and its results open.
    void questionGoesWhenTheRunEndsMeanwhile() {
        TMainForm window;
        Prepare(window, WriteSettings(QStringLiteral("ends-meanwhile")));
        QPointer<TConsoleWindow> console =
            StartRunFrozenInPreprocessing(window, stoppingEngineFolder_);
        QVERIFY(console != nullptr);
        const auto pid = static_cast<pid_t>(console->Process().processId());
        int asked = 0;
        SetMessageBoxHandler([&](MessageKind, const QString&, MessageButtons) {
            ++asked;
            kill(pid, SIGCONT);
            QElapsedTimer waited;
            waited.start();
            while (console != nullptr && !console->Finished() && waited.elapsed() < kRunTimeoutMs)
                QTest::qWait(20);
            return MessageAnswer::Cancel;
        });
        const bool closed = console->close();
        SetMessageBoxHandler({});
        QVERIFY(closed);
        QCOMPARE(asked, 1);
        // The closed window still took the run's notice: the results open as after any run.
        QTRY_VERIFY(window.ResultViewer()->isVisible());
        QTRY_VERIFY(console.isNull());
    }

    // File > Exit (and so closing the main window) during a run asks the same question; the
    // unsaved-settings question comes first.
    void exitDuringARunAsks() {
        MessageRecorder messages;
        TMainForm window;
        Prepare(window, WriteSettings(QStringLiteral("exit")));
        window.show();
        TConsoleWindow* console = StartRunFrozenInPreprocessing(window, stoppingEngineFolder_);
        QVERIFY(console != nullptr);
        QCOMPARE(RunningRunsOf(window), QList<TConsoleWindow*>{console});

        messages.answers = {MessageAnswer::Cancel};
        Control<QAction>(window, "FileExit")->trigger();
        QVERIFY(window.isVisible());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().buttons, MessageButtons::StopLetFinishCancel);
        QVERIFY(console->Running());

        messages.answers = {MessageAnswer::Stop};
        Control<QAction>(window, "FileExit")->trigger();
        QVERIFY(!window.isVisible());
        // The engine is gone before the front end would end.
        QCOMPARE(console->Process().state(), QProcess::NotRunning);
        QCOMPARE(console->Process().exitStatus(), QProcess::CrashExit);
        QVERIFY(RunningRunsOf(window).isEmpty());
        delete console;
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
        window.StartRun();
        TConsoleWindow* console = OnlyConsole();
        QVERIFY(console != nullptr);
        // No key needed: the engine ends by itself.
        QTRY_VERIFY_WITH_TIMEOUT(console->Finished(), kRunTimeoutMs);
        QCOMPARE(console->Process().exitCode(), 1);
        const QString status = console->StatusLabel->text();
        QVERIFY2(status.startsWith(QStringLiteral("Run ended with an error (exit code 1):\n")),
                 qPrintable(status));
        QVERIFY2(status.contains(broken), qPrintable(status));
        QVERIFY(!Control<QAction>(window, "ViewResults")->isEnabled());
        delete console;
    }
};

QTEST_MAIN(EngineRunTest)
#include "engine_run_test.moc"
