/*
 * Drives the main window's settings commands end to end: values entered through named controls,
 * saving through recorded file dialogs and message boxes, and reopening the written file. The
 * recorders collect every message and dialog request and take their answers from lists filled
 * before the command that asks. Tests compare the written bytes against a reviewed fixture and the
 * engine's reader, and cover overwriting, failed saves, read errors, the order of unit lines, the
 * close question, values still being typed and the reset done by New. Relative paths and a fixed
 * locale keep the written bytes the same on every machine.
 */
#include "frontend/settings_files.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "common/settings_format.h"
#include "frontend/main_window.h"
#include "frontend/widgets/grid.h"
#include "frontend_test_support.h"

using namespace kivo::gui;
using namespace kivo::gui::test;

// Registers MessageAnswer so that it can be a QTest data column in
// closingWithUnsavedSettings_data.
Q_DECLARE_METATYPE(kivo::gui::MessageAnswer)

namespace {

// The input files and output directory that the reviewed settings name, in the current
// directory.
void WriteReviewedInputs() {
    // One byte each is enough: the files only have to exist, so that reading the settings raises
    // no not-found warning.
    WriteBytes(QStringLiteral("D1_ditch.out"), "x");
    WriteBytes(QStringLiteral("R1_stream.out"), "x");
    QDir().mkdir(QStringLiteral("results"));
}

// The settings of the reviewed file, entered through the controls. Paths are relative to
// the current directory, so the written bytes do not depend on where the test runs.
void EnterReviewedSettings(TMainForm& window) {
    // Mode index 2 is applied by ApplyModeChoice; the engine's reader later reports data source 2
    // for the saved file.
    Control<QComboBox>(window, "ComboBox_ModeSelect")->setCurrentIndex(2);
    window.ApplyModeChoice();
    // Rows 1 and 3 are filled and row 2 is left empty; after saving and reopening, the stream file
    // stands in row 2, so empty rows are not kept.
    Control<TAGrid>(window, "InputFileGrid")->setCellText(1, 0, QStringLiteral("D1_ditch.out"));
    Control<TAGrid>(window, "InputFileGrid")->setCellText(1, 1, QStringLiteral("10"));
    Control<TAGrid>(window, "InputFileGrid")->setCellText(3, 0, QStringLiteral("R1_stream.out"));
    Control<TAGrid>(window, "InputFileGrid")->setCellText(3, 1, QStringLiteral("20"));
    Control<QLineEdit>(window, "OutputDirEdit")->setText(QStringLiteral("results"));
    Control<QComboBox>(window, "EvaluationPeriodCombo")->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // signal is emitted by hand to make the window react.
    emit Control<QComboBox>(window, "EvaluationPeriodCombo")->activated(1);
    Control<QSpinBox>(window, "EvaluationPeriodStartSpin")->setValue(31);
    Control<QSpinBox>(window, "EvaluationPeriodEndSpin")->setValue(396);
    Control<QLineEdit>(window, "LOQEdit")->setText(QStringLiteral("0.0001"));
    // Rows 1, 2 and 4 give three levels, which the engine reads back in order as 0.15, 0.3 and
    // -1000.
    Control<TAGrid>(window, "ThresholdsGrid")->setCellText(1, 1, QStringLiteral("0.15"));
    Control<TAGrid>(window, "ThresholdsGrid")->setCellText(2, 1, QStringLiteral("0.3"));
    Control<TAGrid>(window, "ThresholdsGrid")->setCellText(4, 1, QStringLiteral("-1000"));
    Control<QSpinBox>(window, "UserDefinedPercentileSpin")->setValue(80);
    Control<QSpinBox>(window, "UserDefinedWindowSizeSpin")->setValue(21);
    Control<QComboBox>(window, "ComboBox_Substance")->setEditText(QStringLiteral("MySubst"));
    // Button 1 of each group gives HALF as hour selection and micrograms per litre with factor
    // 1000 in the saved file.
    Control<QButtonGroup>(window, "HourButtons")->button(1)->click();
    Control<QButtonGroup>(window, "UnitButtons")->button(1)->click();
}

// Changes the process's working directory for its lifetime and restores the previous one on
// destruction. Declared after the QTemporaryDir in the tests, it is destroyed first, so the folder
// is left before it is deleted.
class CurrentDirectory {
  public:
    explicit CurrentDirectory(const QString& path) : previous_(QDir::currentPath()) {
        QDir::setCurrent(path);
    }
    ~CurrentDirectory() { QDir::setCurrent(previous_); }

  private:
    QString previous_;
};

}  // namespace

class SettingsFilesTest : public QObject {
    Q_OBJECT

  private slots:
    // A fixed US English locale keeps number texts such as 2.5000E-1, and with them the written
    // bytes, independent of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void saveOfNewFileAsksForName() {
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        TMainForm window;
        MakeCollectable(window, dir);
        const QString target = dir.filePath(QStringLiteral("run.kvo"));
        // The one queued path answers the save dialog, which a window that was never saved must
        // show.
        dialogs.answers << QStringList{target};
        window.SaveSettings();
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests[0].kind, FileDialogKind::SaveFile);
        QCOMPARE(dialogs.requests[0].request.defaultSuffix, QStringLiteral("kvo"));
        // The filter is given as pairs of a label and a pattern, separated by bars.
        QCOMPARE(dialogs.requests[0].request.filter,
                 QStringLiteral("Settings file (*.kvo)|*.kvo|All files (*.*)|*.*"));
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(QFileInfo(target).isFile());
        // After a successful save the title shows the full path and the saved flag is set.
        QCOMPARE(window.windowTitle(), QStringLiteral("KIVO GUI - ") + target);
        QCOMPARE(QString::fromStdString(window.Settings().settingsFile), target);
        QVERIFY(window.Settings().settingsSaved);
    }

    void saveOfOpenedFileWritesWithoutQuestion() {
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        TMainForm window;
        MakeCollectable(window, dir);
        const QString target = dir.filePath(QStringLiteral("run.kvo"));
        dialogs.answers << QStringList{target};
        window.SaveSettings();

        TMainForm reopened;
        // Marked as saved so that opening asks no unsaved-settings question first.
        reopened.Settings().settingsSaved = true;
        dialogs.answers << QStringList{target};
        reopened.ChooseSettingsFileToOpen();
        QCOMPARE(reopened.windowTitle(), QStringLiteral("KIVO GUI - ") + target);
        QVERIFY(reopened.Settings().settingsSaved);
        // Any change made through a control clears the saved flag.
        Control<QSpinBox>(reopened, "UserDefinedWindowSizeSpin")->setValue(14);
        QVERIFY(!reopened.Settings().settingsSaved);
        const int dialogsBefore = int(dialogs.requests.size());
        reopened.SaveSettings();
        // A file that already has a name is written again without a dialog.
        QCOMPARE(int(dialogs.requests.size()), dialogsBefore);
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.Texts().join(QLatin1Char(10))));
        // Each line is written with two leading spaces and a CR LF end.
        QVERIFY(ReadBytes(target).contains("  USER_DEFINED_WINDOW_SIZE: 14\r\n"));
        QVERIFY(reopened.Settings().settingsSaved);
    }

    void savedBytesMatchReviewedFile() {
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        // Relative names below resolve inside the temporary folder.
        CurrentDirectory inDir(dir.path());
        WriteReviewedInputs();
        TMainForm window;
        EnterReviewedSettings(window);
        dialogs.answers << QStringList{QStringLiteral("reviewed.kvo")};
        window.SaveSettingsAs();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.Texts().join('\n')));
        // The saved file must equal the reviewed fixture byte for byte.
        QCOMPARE(ReadBytes(QStringLiteral("reviewed.kvo")),
                 ReadBytes(FixturePath(QStringLiteral("saved_settings.kvo"))));

        // The engine's reader takes the same file without a message.
        kivo::SettingsFileValues values = kivo::SettingsStartValues(kivo::SettingsDialect::Engine);
        const QByteArray bytes = ReadBytes(QStringLiteral("reviewed.kvo"));
        const kivo::SettingsFileSystem fileSystem = FrontEndFileSystem();
        // ReadSettingsText fills the values in the engine dialect and returns its problems as
        // text; an empty text means there were none.
        const std::string report =
            kivo::ReadSettingsText(std::string_view(bytes.constData(), bytes.size()),
                                   kivo::SettingsDialect::Engine, values, fileSystem);
        QCOMPARE(QString::fromStdString(report), QString());
        QCOMPARE(values.analysis.dataSource, 2);
        QCOMPARE(values.analysis.inputFiles.size(), std::size_t(2));
        QCOMPARE(values.analysis.inputFiles[1].segment, 20);
        QCOMPARE(values.analysis.thresholdLevels, (std::vector<double>{0.15, 0.3, -1000.0}));
        // The unit name comes back as the file's single-byte Latin-1 text, not as UTF-8.
        QCOMPARE(values.analysis.unitName, std::string("\xB5g/L"));
        // The factor is a float and is compared against 1000.0f.
        QCOMPARE(values.analysis.unitFactor, 1000.0f);
        QCOMPARE(values.analysis.hourSelection, std::string("HALF"));
    }

    void reopenedFileShowsSavedSettings() {
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        CurrentDirectory inDir(dir.path());
        WriteReviewedInputs();
        TMainForm window;
        EnterReviewedSettings(window);
        dialogs.answers << QStringList{QStringLiteral("again.kvo")};
        window.SaveSettingsAs();

        TMainForm reopened;
        reopened.Settings().settingsSaved = true;
        dialogs.answers << QStringList{QStringLiteral("again.kvo")};
        reopened.ChooseSettingsFileToOpen();
        QVERIFY(messages.shown.isEmpty());
        // Row 2 now holds what was entered in row 3, because the empty row between them was
        // dropped.
        QCOMPARE(Control<TAGrid>(reopened, "InputFileGrid")->cellText(2, 0),
                 QStringLiteral("R1_stream.out"));
        QCOMPARE(Control<TAGrid>(reopened, "InputFileGrid")->cellText(2, 1), QStringLiteral("20"));
        // Numbers are shown with four decimals and an unpadded exponent: -1000 becomes -1.0000E+3
        // and 0.0001 becomes 1.0000E-4.
        QCOMPARE(Control<TAGrid>(reopened, "ThresholdsGrid")->cellText(3, 1),
                 QStringLiteral("-1.0000E+3"));
        QCOMPARE(Control<QLineEdit>(reopened, "LOQEdit")->text(), QStringLiteral("1.0000E-4"));
        QCOMPARE(Control<QComboBox>(reopened, "EvaluationPeriodCombo")->currentIndex(), 1);
        QCOMPARE(Control<QSpinBox>(reopened, "EvaluationPeriodStartSpin")->value(), 31);
        QCOMPARE(Control<QSpinBox>(reopened, "EvaluationPeriodEndSpin")->value(), 396);
        QCOMPARE(Control<QComboBox>(reopened, "ComboBox_Substance")->currentText(),
                 QStringLiteral("MySubst"));
        QCOMPARE(Control<QButtonGroup>(reopened, "HourButtons")->checkedId(), 1);
        QCOMPARE(Control<QButtonGroup>(reopened, "UnitButtons")->checkedId(), 1);
        // The Latin-1 unit name from the file appears in the edit as a proper micro sign.
        QCOMPARE(Control<QLineEdit>(reopened, "Edit_UnitString")->text(), QStringLiteral("µg/L"));
        QCOMPARE(Control<QLineEdit>(reopened, "OutputDirEdit")->text(), QStringLiteral("results"));
        QVERIFY(reopened.Settings().settingsSaved);
    }

    void saveAsOverExistingFile_data() {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("Yes writes") << true;
        QTest::newRow("No keeps everything") << false;
    }

    void saveAsOverExistingFile() {
        QFETCH(bool, overwrite);
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        TMainForm window;
        MakeCollectable(window, dir);
        const QString existing = dir.filePath(QStringLiteral("old.kvo"));
        WriteBytes(existing, "old");
        // Yes writes over the old file; No leaves both the file and the window as they were.
        messages.answers << (overwrite ? MessageAnswer::Yes : MessageAnswer::No);
        dialogs.answers << QStringList{existing};
        window.SaveSettingsAs();
        // A file never saved is proposed in the start directory, not in a folder a file dialog
        // showed last.
        QCOMPARE(dialogs.requests[0].request.presetPath,
                 QDir::current().filePath(QStringLiteral("Noname.kvo")));
        // The question names only the file, not its folder.
        QCOMPARE(messages.Texts(),
                 QStringList{QStringLiteral("File 'old.kvo' exists. Overwrite?")});
        QCOMPARE(messages.shown[0].kind, MessageKind::Confirm);
        QCOMPARE(messages.shown[0].buttons, MessageButtons::YesNo);
        // With No, the file keeps its old bytes, the window stays unsaved and the title stays
        // bare.
        QCOMPARE(ReadBytes(existing) == "old", !overwrite);
        QCOMPARE(window.Settings().settingsSaved, overwrite);
        QCOMPARE(window.windowTitle(),
                 overwrite ? QStringLiteral("KIVO GUI - ") + existing : QStringLiteral("KIVO GUI"));
    }

    void failedSaveShowsMessageAndKeepsName() {
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        TMainForm window;
        MakeCollectable(window, dir);
        // A target inside folders that do not exist cannot be written.
        const QString target = dir.filePath(QStringLiteral("missing/dir/run.kvo"));
        dialogs.answers << QStringList{target};
        window.SaveSettingsAs();
        QCOMPARE(messages.Texts(),
                 QStringList{QStringLiteral("An error occurred while saving file '") + target +
                             QStringLiteral("'!")});
        QCOMPARE(messages.shown[0].kind, MessageKind::Error);
        QVERIFY(!window.Settings().settingsSaved);
        // The failed save still takes the chosen name as settings file and title, while the saved
        // flag stays cleared.
        QCOMPARE(QString::fromStdString(window.Settings().settingsFile), target);
        QCOMPARE(window.windowTitle(), QStringLiteral("KIVO GUI - ") + target);
    }

    void failedSaveKeepsOldFile() {
        // A directory in the place of the temporary file makes the new file impossible to
        // complete; the old file must survive.
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        TMainForm window;
        MakeCollectable(window, dir);
        const QString target = dir.filePath(QStringLiteral("run.kvo"));
        dialogs.answers << QStringList{target};
        window.SaveSettings();
        const QByteArray saved = ReadBytes(target);
        QVERIFY(!saved.isEmpty());
        // The folder loses its write permission while the file itself stays writable, so only a
        // save that creates a new file beside the target fails here.
        const QFile::Permissions writable = QFile::permissions(dir.path());
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        // Some users can still write into the folder; the probe detects that, and the test
        // restores the permission and is skipped.
        QFile probe(dir.filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(dir.path(), writable);
            QSKIP("this user may write into read-only directories");
        }
        // A change, so that the second save has new content to write.
        Control<QSpinBox>(window, "UserDefinedWindowSizeSpin")->setValue(3);
        window.SaveSettings();
        // The permission is restored before the checks, so a failing check still lets the
        // temporary folder be deleted.
        QFile::setPermissions(dir.path(), writable);
        QCOMPARE(messages.Texts().last(), QStringLiteral("An error occurred while saving file '") +
                                              target + QStringLiteral("'!"));
        // The old file keeps the bytes of the first save.
        QCOMPARE(ReadBytes(target), saved);
    }

    void openFileWithProblems() {
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.kvo"));
        // The first line has no leading spaces and the rest have two; the reader takes both forms.
        WriteBytes(path, "INPUT_FILE: " + dir.filePath(QStringLiteral("missing.out")).toLatin1() +
                             "\r\n"
                             "  DATA_SOURCE: conc_data\r\n"
                             "  LOQ: -1\r\n"
                             "  USER_DEFINED_PERCENTILE: 50\r\n"
                             "  THRESHOLD_CONCENTRATION_LEVEL: 0.25\r\n"
                             "  HOUR_SELECTION: QUARTER\r\n"
                             "  UNIT_ID: 7\r\n");
        TMainForm window;
        dialogs.answers << QStringList{path};
        // The fresh window asks about its unsaved settings first; No goes on without saving, which
        // makes the error list the second message.
        messages.answers << MessageAnswer::No;  // settings of the fresh window not saved
        window.ChooseSettingsFileToOpen();
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown[1].kind, MessageKind::Error);
        const QString missing = dir.filePath(QStringLiteral("missing.out"));
        // All problems come in one message, one per line: the input-file problems first, then the
        // LOQ, hour and unit lines.
        QCOMPARE(messages.shown[1].text,
                 QStringLiteral("The following error(s) occurred while reading file \"") + path +
                     QStringLiteral("\":\n\n- Segment for input file \"") + missing +
                     QStringLiteral("\" not given\n- Warning: Input file \"") + missing +
                     QStringLiteral("\" not found\n- Invalid LOQ value \"-1\"\n"
                                    "- No valid time was selected; FULL and HALF are allowed\n"
                                    "Unit selection invalid; only 0, 1 and 2 are allowed!\n"));
        QCOMPARE(window.windowTitle(), QStringLiteral("KIVO GUI - ") + path);
        // Valid lines are applied in spite of the errors, while the invalid LOQ leaves the value
        // 1.0000E-10.
        QCOMPARE(Control<QSpinBox>(window, "UserDefinedPercentileSpin")->value(), 50);
        QCOMPARE(Control<TAGrid>(window, "ThresholdsGrid")->cellText(1, 1),
                 QStringLiteral("2.5000E-1"));
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->cellText(1, 0), missing);
        // conc_data is held as data source 1 in the window's settings.
        QCOMPARE(window.Settings().dataSource, 1);
        QCOMPARE(Control<QLineEdit>(window, "LOQEdit")->text(), QStringLiteral("1.0000E-10"));
        // The window counts as saved after the read, even though errors were shown.
        QVERIFY(window.Settings().settingsSaved);
    }

    void openMissingFile() {
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        TMainForm window;
        window.Settings().settingsSaved = true;
        const QString path = dir.filePath(QStringLiteral("none.kvo"));
        dialogs.answers << QStringList{path};
        // A missing file shows one error and leaves the title bare, yet the chosen path is already
        // kept as the settings file.
        window.ChooseSettingsFileToOpen();
        QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Settings file \"") + path +
                                               QStringLiteral("\" not found!")});
        QCOMPARE(messages.shown[0].kind, MessageKind::Error);
        QCOMPARE(window.windowTitle(), QStringLiteral("KIVO GUI"));
        QCOMPARE(QString::fromStdString(window.Settings().settingsFile), path);
        QVERIFY(window.Settings().settingsSaved);
    }

    void openBinaryFileDoesNotCrash() {
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("binary.kvo"));
        QByteArray bytes;
        // Since 37 is odd, each of the 256 byte values appears exactly twice in the 512 bytes.
        for (int i = 0; i < 512; ++i) bytes.append(char((i * 37 + 11) % 256));
        // The explicit length 9 keeps the zero byte, where a C string would end, inside the
        // inserted line.
        bytes.insert(40, "\nLOQ:\xB5\xFF\x00\n", 9);
        WriteBytes(path, bytes);
        TMainForm window;
        window.Settings().settingsSaved = true;
        dialogs.answers << QStringList{path};
        window.ChooseSettingsFileToOpen();
        // The binary content yields a single read-error message, ending with the two missing
        // essentials.
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.shown[0].text.startsWith(
            QStringLiteral("The following error(s) occurred while reading file \"")));
        QVERIFY(messages.shown[0].text.endsWith(
            QStringLiteral("- No threshold levels defined!\n- No input files defined!\n")));
    }

    void unitLinesFollowTheUnitChoice_data() {
        QTest::addColumn<int>("unitBefore");
        QTest::addColumn<QByteArray>("unitLines");
        QTest::addColumn<int>("unitAfter");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<float>("factorAfter");
        QTest::newRow("no unit lines keep micrograms")
            << 1 << QByteArray() << 1 << QStringLiteral("µg/L") << 1000.0f;
        // Name and factor before UNIT_ID 2 are kept when the unit was already custom; when the
        // choice switches from mg/L, the window's current name and factor replace them.
        QTest::newRow("name and factor above the choice, custom before")
            << 2 << QByteArray("UNIT_NAME: ng/L\nUNIT_FACTOR: 1e6\nUNIT_ID: 2\n") << 2
            << QStringLiteral("ng/L") << 1e6f;
        QTest::newRow("name and factor above the choice, mg/L before")
            << 0 << QByteArray("UNIT_NAME: ng/L\nUNIT_FACTOR: 1e6\nUNIT_ID: 2\n") << 2
            << QStringLiteral("mg/L") << 1.0f;
        // Name and factor that come after the custom choice are applied.
        QTest::newRow("custom choice then name and factor")
            << 0 << QByteArray("UNIT_ID: 2\nUNIT_NAME: \xB5g/kg\nUNIT_FACTOR: 0.5\n") << 2
            << QStringLiteral("µg/kg") << 0.5f;
        // A fixed unit ignores the name and factor lines around it and keeps its own values.
        QTest::newRow("custom before, micrograms chosen")
            << 2 << QByteArray("UNIT_ID: 1\nUNIT_NAME: ng/L\nUNIT_FACTOR: 1e6\n") << 1
            << QStringLiteral("µg/L") << 1000.0f;
        QTest::newRow("micrograms before, mg/L chosen")
            << 1 << QByteArray("UNIT_ID: 0\nUNIT_NAME: ng/L\n") << 0 << QStringLiteral("mg/L")
            << 1.0f;
    }

    void unitLinesFollowTheUnitChoice() {
        QFETCH(int, unitBefore);
        QFETCH(QByteArray, unitLines);
        QFETCH(int, unitAfter);
        QFETCH(QString, nameAfter);
        QFETCH(float, factorAfter);
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("a.con"));
        WriteBytes(input, "x");
        const QString path = dir.filePath(QStringLiteral("unit.kvo"));
        // LF line ends; one threshold and an existing input keep the file free of messages.
        WriteBytes(path, "DATA_SOURCE: conc_data\nTHRESHOLD_CONCENTRATION_LEVEL: 1\nINPUT_FILE: " +
                             input.toLatin1() + "\n" + unitLines);
        TMainForm window;
        // The unit choice the file is read into.
        Control<QButtonGroup>(window, "UnitButtons")->button(unitBefore)->click();
        window.Settings().settingsSaved = true;
        dialogs.answers << QStringList{path};
        window.ChooseSettingsFileToOpen();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.Texts().join('\n')));
        QCOMPARE(Control<QButtonGroup>(window, "UnitButtons")->checkedId(), unitAfter);
        QCOMPARE(QString::fromStdString(window.Settings().unitName), nameAfter);
        // The name reaches both the settings and the edit.
        QCOMPARE(Control<QLineEdit>(window, "Edit_UnitString")->text(), nameAfter);
        QCOMPARE(window.Settings().unitFactor, factorAfter);
    }

    void closingWithUnsavedSettings_data() {
        QTest::addColumn<kivo::gui::MessageAnswer>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("Yes saves and closes") << MessageAnswer::Yes << true << true;
        QTest::newRow("No closes without writing") << MessageAnswer::No << true << false;
        QTest::newRow("Cancel stays open") << MessageAnswer::Cancel << false << false;
    }

    void closingWithUnsavedSettings() {
        QFETCH(kivo::gui::MessageAnswer, answer);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        TMainForm window;
        MakeCollectable(window, dir);
        window.show();
        // Yes saves a window that was never saved through the dialog, which answers with this
        // target.
        const QString target = dir.filePath(QStringLiteral("closing.kvo"));
        messages.answers << answer;
        dialogs.answers << QStringList{target};
        // close reports whether the window accepted closing: Yes and No close it, Cancel keeps it
        // open.
        QCOMPARE(window.close(), closes);
        QCOMPARE(messages.shown[0].text, QStringLiteral("Settings not saved. Save?"));
        QCOMPARE(messages.shown[0].kind, MessageKind::Confirm);
        QCOMPARE(messages.shown[0].buttons, MessageButtons::YesNoCancel);
        QCOMPARE(QFileInfo(target).isFile(), written);
    }

    // With no input files, the save after Yes fails its check, and the window refuses to close.
    void closingAfterFailedCheckStaysOpen() {
        MessageRecorder messages;
        TMainForm window;
        window.show();
        messages.answers << MessageAnswer::Yes;
        QVERIFY(!window.close());
        QCOMPARE(messages.Texts(), (QStringList{QStringLiteral("Settings not saved. Save?"),
                                                QStringLiteral("Please select one or more "
                                                               "input files!")}));
    }

    void editInProgressIsTakenByEveryCommand_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("line");
        // Each field with its typed text and the line the file must then hold, written in
        // six-decimal exponent form.
        const struct {
            const char* field;
            const char* typed;
            const char* line;
        } fields[] = {
            {"factor", "250", "  UNIT_FACTOR: 2.500000e+02\r\n"},
            {"LOQ", "0.002", "  LOQ: 2.000000e-03\r\n"},
            {"threshold cell", "7", "  THRESHOLD_CONCENTRATION_LEVEL: 7.000000e+00\r\n"},
            {"end spin", "200", "  EVALUATION_PERIOD_END: 200\r\n"},
            {"percentile spin", "80", "  USER_DEFINED_PERCENTILE: 80\r\n"},
        };
        for (const auto& f : fields) {
            // Every field is paired with every command, giving 15 rows.
            for (const char* command : {"Ctrl+S", "Save as", "close question"}) {
                QTest::addRow("%s, %s", f.field, command)
                    << f.field << f.typed << command << QByteArray(f.line);
            }
        }
    }

    // A value typed into a control and saved without leaving the control reaches the file.
    void editInProgressIsTakenByEveryCommand() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, command);
        QFETCH(QByteArray, line);
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        TMainForm window;
        MakeCollectable(window, dir);
        // Custom unit and the second evaluation period choice make the factor edit and the end
        // spin usable.
        Control<QButtonGroup>(window, "UnitButtons")->button(2)->click();
        Control<QComboBox>(window, "EvaluationPeriodCombo")->setCurrentIndex(1);
        emit Control<QComboBox>(window, "EvaluationPeriodCombo")->activated(1);
        window.show();
        // The window must be active for focus and key clicks to reach the controls.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QString target = dir.filePath(QStringLiteral("typed.kvo"));
        dialogs.answers << QStringList{target};
        // The first save names the file, so later commands write without asking for a name, except
        // Save as.
        window.SaveSettings();
        QVERIFY(window.Settings().settingsSaved);

        QWidget* control = Control<QLineEdit>(window, "Edit_convFactor");
        if (field == QStringLiteral("LOQ")) control = Control<QLineEdit>(window, "LOQEdit");
        if (field == QStringLiteral("threshold cell"))
            control = Control<TAGrid>(window, "ThresholdsGrid");
        if (field == QStringLiteral("end spin"))
            control = Control<QSpinBox>(window, "EvaluationPeriodEndSpin");
        if (field == QStringLiteral("percentile spin"))
            control = Control<QSpinBox>(window, "UserDefinedPercentileSpin");
        control->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(control->hasFocus());
        // In the grid, setting the current cell to row 2, column 1 makes the typing go into it;
        // the other controls select their text with Ctrl+A so the typed value replaces it.
        if (control == Control<TAGrid>(window, "ThresholdsGrid")) {
            Control<TAGrid>(window, "ThresholdsGrid")->setCurrentCell(2, 1);
        } else {
            QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        }
        TypeIntoFocus(typed);

        if (command == QStringLiteral("Ctrl+S")) {
            // Ctrl+S goes to whichever widget has focus, which is still the control being edited.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        } else if (command == QStringLiteral("Save as")) {
            dialogs.answers << QStringList{target};
            // Yes answers the overwrite question, because the target already exists.
            messages.answers << MessageAnswer::Yes;
            Control<QAction>(window, "FileSaveAs")->trigger();
        } else {
            // Yes answers the save question raised by closing.
            messages.answers << MessageAnswer::Yes;
            QVERIFY(window.close());
            QCOMPARE(messages.Texts().value(0), QStringLiteral("Settings not saved. Save?"));
        }
        const QByteArray saved = ReadBytes(target);
        // The typed value must be in the file although the control never lost focus.
        QVERIFY2(saved.contains(line), saved.constData());
        QVERIFY(window.Settings().settingsSaved);
        if (command == QStringLiteral("Ctrl+S")) {
            // Leaving the control afterwards changes nothing more.
            QVERIFY(messages.shown.isEmpty());
            // Moving focus away afterwards commits nothing new, so the window stays saved.
            Control<QLineEdit>(window, "OutputDirEdit")->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(Control<QLineEdit>(window, "OutputDirEdit")->hasFocus());
            QVERIFY(window.Settings().settingsSaved);
        }
    }

    void rejectedFactorInProgressStopsTheSave() {
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        TMainForm window;
        MakeCollectable(window, dir);
        Control<QButtonGroup>(window, "UnitButtons")->button(2)->click();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Control<QLineEdit>(window, "Edit_convFactor")->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(Control<QLineEdit>(window, "Edit_convFactor")->hasFocus());
        QTest::keyClick(Control<QLineEdit>(window, "Edit_convFactor"), Qt::Key_A,
                        Qt::ControlModifier);
        // abc is not a number.
        TypeIntoFocus(QStringLiteral("abc"));
        dialogs.answers << QStringList{dir.filePath(QStringLiteral("never.kvo"))};
        window.SaveSettings();
        QCOMPARE(messages.Texts(),
                 QStringList{QStringLiteral("Please enter a number as conversion factor!")});
        // The rejected factor stops the save before any dialog appears.
        QVERIFY(dialogs.requests.isEmpty());
        // Rejecting the factor also sets the unit choice back to 0.
        QCOMPARE(Control<QButtonGroup>(window, "UnitButtons")->checkedId(), 0);
    }

    // New leaves nothing of the old settings behind: results, substance, unit, time option,
    // the name Save proposed, the threshold cursor.
    void newResetsEverything() {
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        TMainForm window;
        MakeCollectable(window, dir);
        Control<QComboBox>(window, "ComboBox_ModeSelect")->setCurrentIndex(2);
        window.ApplyModeChoice();
        Control<QButtonGroup>(window, "HourButtons")->button(1)->click();
        Control<QButtonGroup>(window, "UnitButtons")->button(2)->click();
        Control<QLineEdit>(window, "Edit_UnitString")->setText(QStringLiteral("ng/L"));
        Control<QSpinBox>(window, "UserDefinedPercentileSpin")->setValue(50);
        window.Settings().substanceSelection = "CMPA";
        Control<QComboBox>(window, "ComboBox_Substance")->addItem(QStringLiteral("CMPA"));
        Control<QAction>(window, "ViewResults")->setEnabled(true);
        Control<TAGrid>(window, "ThresholdsGrid")->setCurrentCell(4, 1);
        dialogs.answers << QStringList{dir.filePath(QStringLiteral("old.kvo"))};
        // A successful write returns true and leaves the window saved; New still asks, because the
        // window holds settings.
        QVERIFY(window.SaveSettingsFile(QStringLiteral("Noname.kvo")));
        messages.answers << MessageAnswer::No;
        // No keeps everything, so the percentile stays 50.
        window.StartNewSettings();
        QCOMPARE(Control<QSpinBox>(window, "UserDefinedPercentileSpin")->value(), 50);
        messages.answers << MessageAnswer::Yes;
        window.StartNewSettings();
        QCOMPARE(messages.Texts(), (QStringList{QStringLiteral("Reset all settings?"),
                                                QStringLiteral("Reset all settings?")}));
        // After Yes the defaults are back: percentile 95, empty grids and output folder, mode 0,
        // data source 3 with format detection.
        QCOMPARE(Control<QSpinBox>(window, "UserDefinedPercentileSpin")->value(), 95);
        QCOMPARE(Control<TAGrid>(window, "ThresholdsGrid")->cellText(1, 1), QString());
        QCOMPARE(Control<QLineEdit>(window, "OutputDirEdit")->text(), QString());
        QCOMPARE(Control<QComboBox>(window, "ComboBox_ModeSelect")->currentIndex(), 0);
        QCOMPARE(window.Settings().dataSource, 3);
        QVERIFY(window.Settings().detectFormat);
        // The proposed name goes back to the bare, relative Noname.kvo, and the title drops the
        // path.
        QCOMPARE(QString::fromStdString(window.Settings().settingsFile),
                 QStringLiteral("Noname.kvo"));
        QCOMPARE(window.windowTitle(), QStringLiteral("KIVO GUI"));

        QVERIFY(!Control<QAction>(window, "ViewResults")->isEnabled());
        QCOMPARE(Control<QComboBox>(window, "ComboBox_Substance")->currentText(), QString());
        QVERIFY(window.Settings().substanceSelection.empty());
        // Unit 0 is mg/L with factor 1 and a disabled name edit; hour index 0 disables the hour
        // group.
        QCOMPARE(Control<QButtonGroup>(window, "UnitButtons")->checkedId(), 0);
        QCOMPARE(Control<QLineEdit>(window, "Edit_UnitString")->text(), QStringLiteral("mg/L"));
        QVERIFY(!Control<QLineEdit>(window, "Edit_UnitString")->isEnabled());
        QCOMPARE(QString::fromStdString(window.Settings().unitName), QStringLiteral("mg/L"));
        QCOMPARE(window.Settings().unitFactor, 1.0f);
        QCOMPARE(window.Settings().hourIndex, 0);
        QVERIFY(!Control<QGroupBox>(window, "RadioGroup_Hour")->isEnabled());
        // The threshold cursor returns to row 1.
        QCOMPARE(Control<TAGrid>(window, "ThresholdsGrid")->currentRow(), 1);
        QVERIFY(window.Settings().settingsSaved);

        MakeCollectable(window, dir);
        dialogs.requests.clear();
        window.SaveSettings();
        QCOMPARE(dialogs.requests.size(), 1);
        // A save after New asks for a name again, proposed in the current directory.
        QCOMPARE(dialogs.requests[0].request.presetPath,
                 QDir::current().filePath(QStringLiteral("Noname.kvo")));
    }

    void newAsksOnlyWhenTheWindowHoldsSomething() {
        MessageRecorder messages;
        TMainForm window;
        // Neither a new window nor one that was just reset asks before New.
        window.StartNewSettings();  // as started: nothing to lose
        window.StartNewSettings();  // just reset
        QVERIFY(messages.shown.isEmpty());
        Control<QSpinBox>(window, "UserDefinedPercentileSpin")->setValue(60);
        messages.answers << MessageAnswer::No;
        // Once a value has changed, New asks; No keeps the 60.
        window.StartNewSettings();
        QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Reset all settings?")});
        QCOMPARE(Control<QSpinBox>(window, "UserDefinedPercentileSpin")->value(), 60);
    }
};

QTEST_MAIN(SettingsFilesTest)
#include "settings_files_test.moc"
