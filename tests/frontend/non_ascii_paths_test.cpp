// A project in a folder with umlauts and a micro sign: kivo-settings writes its settings
// file, the engine runs it, the front end opens it without a message and saves the same
// bytes; the overview's Path column is Windows-1252 like the rest of the table.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "frontend/main_window.h"
#include "frontend_test_support.h"

using namespace kivo::gui;
using namespace kivo::gui::test;

class NonAsciiPathsTest : public QObject {
    Q_OBJECT

  private slots:
    void threeProgramsAgreeOnAnUmlautFolder() {
        QTemporaryDir work;
        const QDir root(work.path());
        const QString project = root.filePath(QStringLiteral("Gewässer ä µ"));
        QVERIFY(root.mkpath(project));
        QVERIFY(QFile::copy(QStringLiteral(KIVO_TEST_DATA_DIR "/toxswa/golden_553.out"),
                            project + QStringLiteral("/Läuft.out")));

        QProcess tool;
        tool.start(QStringLiteral("python3"),
                   {QStringLiteral(KIVO_SOURCE_DIR "/tools/kivo-settings"), QStringLiteral("-t"),
                    QStringLiteral("0.005"), QStringLiteral("-o"),
                    root.filePath(QStringLiteral("Ergebnisse für µg")), project,
                    root.filePath(QStringLiteral("settings"))});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 0);
        const QString settingsFile = root.filePath(QStringLiteral("settings/Läuft.kvo"));
        const QByteArray written = ReadBytes(settingsFile);
        // The paths are the file system's bytes (UTF-8), the unit name stays Latin-1.
        QVERIFY(written.contains("Gew\xC3\xA4sser \xC3\xA4 \xC2\xB5/L\xC3\xA4uft.out, segment="));
        QVERIFY(written.contains("/Ergebnisse f\xC3\xBCr \xC2\xB5g/L\xC3\xA4uft\r\n"));

        QProcess engine;
        engine.setStandardInputFile(QProcess::nullDevice());
        engine.start(QStringLiteral(KIVO_ENGINE_PROGRAM), {settingsFile});
        QVERIFY(engine.waitForFinished());
        const QByteArray console = engine.readAllStandardOutput();
        QCOMPARE(engine.exitCode(), 0);
        QVERIFY2(console.contains("Analysis complete."), console.constData());
        const QByteArray overview =
            ReadBytes(root.filePath(QStringLiteral("Ergebnisse für µg/Läuft/Overview_Events.txt")));
        QVERIFY2(overview.contains("/Gew\xE4sser \xE4 \xB5/\t"), overview.left(400).constData());

        MessageRecorder messages;
        DialogRecorder dialogs;
        TMainForm window;
        window.OpenSettingsFile(settingsFile);
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.Texts().join(QLatin1Char('\n'))));
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->cellText(1, 0),
                 project + QStringLiteral("/Läuft.out"));
        window.SaveSettings();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.Texts().join(QLatin1Char('\n'))));
        QCOMPARE(ReadBytes(settingsFile), written);
    }
};

QTEST_MAIN(NonAsciiPathsTest)
#include "non_ascii_paths_test.moc"
