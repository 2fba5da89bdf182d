/*
 * Drives the main window's input-file list through its Add, Delete and Clear buttons, the Delete
 * key and drag and drop. It then checks the rows listed, the messages shown, the detected data
 * source and the substance, hour and output-folder controls. Each test builds its own TMainForm,
 * and MessageRecorder and DialogRecorder answer message boxes and file dialogs for as long as they
 * live, so an answer must be queued before the click that opens the dialog. Helpers write
 * TOXSWA-like .out files with a chosen version line, substances and segment count into temporary
 * folders, and read the grid back as "path|segment" rows.
 */
#include "frontend/input_files.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "frontend/main_window.h"
#include "frontend/widgets/grid.h"
#include "frontend_test_support.h"

using namespace kivo::gui;
using namespace kivo::gui::test;

Q_DECLARE_METATYPE(kivo::gui::MessageKind)

namespace {

// Every test that shows it expects this text: a ".txt" file, and also ".CWA" in upper case, since
// the extension check is case-sensitive.
const QString kWrongExtension = QStringLiteral("Only *.out, *.cwa and *.con files can be loaded!");
/// The message naming the files an automatic addition rejected: `listType` is the format of
/// the list, empty when none was recognised.
QString Rejected(const QString& listType, const QStringList& files) {
    // There are two forms: one when no format could be found for the list, and one naming the
    // format of the listed files through %1.
    QString text = listType.isEmpty()
                       ? QStringLiteral(
                             "Error during format detection. The format of these files "
                             "was not recognised; they were not added:\n")
                       : QStringLiteral(
                             "Error during format detection. These files are not of "
                             "the type of the listed files (%1) and were not added:\n")
                             .arg(listType);
    // The header already ends in "\n", so a blank line comes before the first file. For example,
    // one file "/a" gives "...added:\n\n/a\n\nThe file list was kept."
    for (const QString& file : files) text += QLatin1Char('\n') + file;
    return text + QStringLiteral("\n\nThe file list was kept.");
}

// The values are the indexes of the mode combo box, handed straight to setCurrentIndex.
enum Mode { Automatic = 0, Out553 = 1, Out443 = 2, Cwa = 3, Con = 4 };

/// A TOXSWA .out file: eleven header lines with the version line, then one time step with a
/// line per substance of the water-layer column and one of the sediment.
QByteArray OutFile(const QByteArray& versionText, const QList<QByteArray>& substances,
                   int segments) {
    QByteArray text =
        "* ----------\r\n\r\n* Results\r\n* FOCUS  TOXSWA version   : " + versionText + "\r\n";
    for (int line = 4; line < 11; ++line) text += "* header\r\n";
    QByteArray values;
    // Each segment adds one value, and the window lists the count as the row's segment. The
    // default 10 gives rows ending "|10", while 3 and 20 give "|3" and "|20" in
    // substancesFromFirstRowFile.
    for (int segment = 0; segment < segments; ++segment) values += "  0.100000E-02";
    // Version texts "4" and "4.4.3" both start with '4' and so get the older column prefix;
    // "5.5.3" gets ConLiqWatLay_.
    const QByteArray column = versionText.startsWith('4') ? "ConLiqWatLayCur_" : "ConLiqWatLay_";
    for (const QByteArray& substance : substances) {
        // One line per substance, named by prefix plus substance, e.g. "ConLiqWatLay_CMPA",
        // followed by the same values on every line.
        text += "      0.000  01-Jan-1980        " + column + substance + "  " + values + "\r\n";
    }
    // The time step ends with a single sediment line, whatever the substances.
    text += "      0.000  01-Jan-1980        CntSedTgt_A  1.0\r\n";
    return text;
}

/// Writes an .out file into `dir` and returns its path.
QString WriteOut(const QTemporaryDir& dir, const QString& name, const QByteArray& versionText,
                 const QList<QByteArray>& substances = {"A"}, int segments = 10) {
    const QString path = dir.filePath(name);
    WriteBytes(path, OutFile(versionText, substances, segments));
    return path;
}

void ChooseMode(TMainForm& window, Mode mode) {
    // Setting the index is followed by ApplyModeChoice; the tests read detectFormat and dataSource
    // only after that call.
    Control<QComboBox>(window, "ComboBox_ModeSelect")->setCurrentIndex(mode);
    window.ApplyModeChoice();
}

/// Clicks "Add file" with the dialog answering `files`.
void AddThroughDialog(TMainForm& window, const QStringList& files) {
    // The recorder lives only within this call, so its one answer serves the dialog this click
    // opens and the handler is removed on return.
    DialogRecorder dialogs;
    dialogs.answers << files;
    Control<QPushButton>(window, "AddToxwaFileButton")->click();
}

/// The list's rows 1 onward as "path|segment", up to the last filled row.
QStringList ListedRows(const TMainForm& window) {
    QStringList rows;
    // Row 0 is the header and is skipped. In a one-column grid the second cell reads empty, which
    // gives "path|".
    for (int row = 1; row < Control<TAGrid>(window, "InputFileGrid")->rowCount(); ++row) {
        rows << Control<TAGrid>(window, "InputFileGrid")->cellText(row, 0) + QLatin1Char('|') +
                    Control<TAGrid>(window, "InputFileGrid")->cellText(row, 1);
    }
    while (!rows.isEmpty() && rows.back() == QStringLiteral("|")) rows.pop_back();
    // Only trailing empty rows are dropped; a row emptied between filled ones stays as "|", as the
    // delete tests expect.
    return rows;
}

/// The warning about listed files without `substance`, one "path: holds ..." line each.
QString MissingSubstance(const QString& substance, const QStringList& lines) {
    // For example, substance "B" and the line "/t/a.out: holds A" give a heading, a blank line,
    // that line, and then the closing sentence.
    return QStringLiteral("The selected substance \"%1\" is not in these files:\n\n")
               .arg(substance) +
           lines.join(QLatin1Char('\n')) +
           QStringLiteral("\n\nTheir results would hold no values. The file list was kept.");
}

/// Chooses `name` in the substance list as the user does: picked from the list or typed.
void ChooseSubstance(TMainForm& window, const QString& name, bool typed) {
    QComboBox& list = *Control<QComboBox>(window, "ComboBox_Substance");
    // Setting the text or the index by code does not emit the signals a user's action would, so
    // the test emits editingFinished or textActivated itself.
    if (typed) {
        list.setEditText(name);
        emit list.lineEdit()->editingFinished();
    } else {
        // findText returns -1 for a name not in the list, which leaves no item selected.
        list.setCurrentIndex(list.findText(name));
        emit list.textActivated(name);
    }
}

QStringList SubstanceItems(const TMainForm& window) {
    QStringList items;
    for (int i = 0; i < Control<QComboBox>(window, "ComboBox_Substance")->count(); ++i)
        items << Control<QComboBox>(window, "ComboBox_Substance")->itemText(i);
    return items;
}

}  // namespace

class InputFilesTest : public QObject {
    Q_OBJECT

  private slots:
    // The default locale is set once for all tests, so locale-dependent text does not vary between
    // machines.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Rows per mode: automatic detects and starts with data source 3, 5.5.3 gives 3, 4.4.3 gives
    // 2, cwa gives 0 and con gives 1. Only the .out modes enable the substance list, only 4.4.3
    // enables the hour group, and only con has no segment column.
    void modeListSetsSourceDialogAndControls_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("detect");
        QTest::addColumn<int>("dataSource");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("dialogFilters");
        QTest::addColumn<bool>("segmentColumn");
        QTest::addColumn<bool>("substanceEnabled");
        QTest::addColumn<bool>("hourEnabled");
        QTest::newRow("automatic") << 0 << true << 3 << "*"
                                   << "TOXSWA out file (*.out);;TOXSWA cwa file (*.cwa);;TOXSWA "
                                      "con files (*.con);;All files (*.*)"
                                   << true << false << false;
        QTest::newRow("5.5.3") << 1 << false << 3 << "out"
                               << "TOXSWA concentration file (*.out);;All files (*.*)" << true
                               << true << false;
        QTest::newRow("4.4.3") << 2 << false << 2 << "out"
                               << "TOXSWA concentration file (*.out);;All files (*.*)" << true
                               << true << true;
        QTest::newRow("cwa") << 3 << false << 0 << "cwa"
                             << "TOXSWA concentration file (*.cwa);;All files (*.*)" << true
                             << false << false;
        QTest::newRow("con") << 4 << false << 1 << "con"
                             << "Concentration file (*.con);;All files (*.*)" << false << false
                             << false;
    }

    void modeListSetsSourceDialogAndControls() {
        QFETCH(int, mode);
        QFETCH(bool, segmentColumn);
        TMainForm window;
        QCOMPARE(Control<QComboBox>(window, "ComboBox_ModeSelect")->count(), 5);
        // An hour index and a file in row 2 are set beforehand so the mode change can be seen
        // clearing the file column and marking the settings unsaved.
        window.Settings().hourIndex = 1;
        Control<TAGrid>(window, "InputFileGrid")
            ->setCellText(2, 0, QStringLiteral("/data/old.con"));
        window.Settings().settingsSaved = true;
        ChooseMode(window, static_cast<Mode>(mode));
        QTEST(window.Settings().detectFormat, "detect");
        QTEST(window.Settings().dataSource, "dataSource");
        QVERIFY(!window.Settings().settingsSaved);
        QVERIFY(IsColumnEmpty(*Control<TAGrid>(window, "InputFileGrid"), 0));
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->cellText(0, 0),
                 QStringLiteral("Filename"));
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->columnCount() == 2, segmentColumn);
        QTEST(Control<QComboBox>(window, "ComboBox_Substance")->isEnabled(), "substanceEnabled");
        QTEST(Control<QGroupBox>(window, "RadioGroup_Hour")->isEnabled(), "hourEnabled");
        // For the .out sources 2 and 3, hour button id 1 is expected to be checked after the mode
        // change.
        if (window.Settings().dataSource >= 2)
            QCOMPARE(Control<QButtonGroup>(window, "HourButtons")->checkedId(), 1);

        // No answer is queued, so the dialog is cancelled; only the request it received is
        // checked.
        DialogRecorder dialogs;
        Control<QPushButton>(window, "AddToxwaFileButton")->click();
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests[0].kind, FileDialogKind::OpenFiles);
        QTEST(dialogs.requests[0].request.defaultSuffix, "extension");
        QTEST(DialogNameFilters(dialogs.requests[0].request.filter), "dialogFilters");
    }

    void automaticModeRecognisesVersion_data() {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<int>("dataSource");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("segment");
        // Automatic mode recognises "5.5.3" as source 3 and "4" as source 2, but refuses "4.4.3".
        // Its source then stays at 3, the automatic default from the mode table.
        QTest::newRow("5.5.3") << QByteArray("5.5.3") << 3 << QStringList() << "10";
        QTest::newRow("4") << QByteArray("4") << 2 << QStringList() << "10";
        QTest::newRow("4.4.3 not recognised")
            << QByteArray("4.4.3") << 3 << QStringList{QStringLiteral("not recognised")} << "";
    }

    void automaticModeRecognisesVersion() {
        QFETCH(QByteArray, version);
        QFETCH(QString, segment);
        MessageRecorder messages;
        QTemporaryDir dir;
        TMainForm window;
        const QString file = WriteOut(dir, QStringLiteral("run.out"), version, {"CMPA"});
        AddThroughDialog(window, {file});
        QFETCH(QStringList, expected);
        // expected serves only as a flag: non-empty means one Rejected message with no list type.
        QCOMPARE(messages.Texts(),
                 expected.isEmpty() ? QStringList() : QStringList{Rejected({}, {file})});
        QTEST(window.Settings().dataSource, "dataSource");
        QVERIFY(window.Settings().detectFormat);
        QVERIFY(!window.Settings().settingsSaved);
        // An empty segment marks the refused row: nothing is listed and the message is a plain
        // one.
        if (segment.isEmpty()) {
            QVERIFY(ListedRows(window).isEmpty());
            QCOMPARE(messages.shown[0].kind, MessageKind::Plain);
            return;
        }
        QCOMPARE(ListedRows(window), QStringList{file + QStringLiteral("|") + segment});
        QVERIFY(Control<QComboBox>(window, "ComboBox_Substance")->isEnabled());
        QCOMPARE(SubstanceItems(window), QStringList{QStringLiteral("CMPA")});
        QCOMPARE(Control<QComboBox>(window, "ComboBox_Substance")->currentText(),
                 QStringLiteral("CMPA"));
        // The hour group follows the detected source and is enabled only for the 4.x files (source
        // 2).
        QCOMPARE(Control<QGroupBox>(window, "RadioGroup_Hour")->isEnabled(),
                 window.Settings().dataSource == 2);
        QCOMPARE(!Control<TAGrid>(window, "InputFileGrid")->isColumnHidden(1), true);
        // The header of the file column names the detected format.
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->cellText(0, 0),
                 window.Settings().dataSource == 2
                     ? QStringLiteral("Filename (TOXSWA 4.4.3 .out)")
                     : QStringLiteral("Filename (TOXSWA 5.5.3 .out)"));
    }

    // Unlike automatic mode, a chosen mode checks each file alone and shows one message per
    // refused file.
    void chosenModesLookAtFirstVersionCharacter() {
        MessageRecorder messages;
        QTemporaryDir dir;
        TMainForm window;
        ChooseMode(window, Out443);
        const QString v443 = WriteOut(dir, QStringLiteral("a.out"), "4.4.3");
        const QString v553 = WriteOut(dir, QStringLiteral("b.out"), "5.5.3");
        const QString missing = dir.filePath(QStringLiteral("gone.out"));
        // The .txt file fails on its extension; the 5.5.3 file and the missing file both get "Not
        // a TOXSWA 4.4.3 file!", so an unreadable file is refused like one of the wrong version.
        AddThroughDialog(window, {dir.filePath(QStringLiteral("notes.txt")), v443, v553, missing});
        QCOMPARE(messages.Texts(),
                 (QStringList{kWrongExtension, QStringLiteral("Not a TOXSWA 4.4.3 file!"),
                              QStringLiteral("Not a TOXSWA 4.4.3 file!")}));
        for (const auto& shown : messages.shown) QCOMPARE(shown.kind, MessageKind::Plain);
        QCOMPARE(ListedRows(window), QStringList{v443 + QStringLiteral("|10")});
        QCOMPARE(window.Settings().dataSource, 2);

        messages.shown.clear();
        // Changing the mode clears the list, so the v553 file is expected alone in row 1.
        ChooseMode(window, Out553);
        AddThroughDialog(window, {v443, v553});
        QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Not a TOXSWA 5.5.3 file!")});
        QCOMPARE(ListedRows(window), QStringList{v553 + QStringLiteral("|10")});
    }

    // Three starting lists: two .con files added by dialog, the same with row 1 deleted so that
    // only row 2 holds a file, and every row filled by hand without a dialog.
    void fileOfAnotherFormatIsRejectedAlone_data() {
        QTest::addColumn<QString>("listing");
        QTest::newRow("con listed") << "row 1";
        QTest::newRow("first row deleted") << "row 2 only";
        QTest::newRow("list full") << "full";
    }

    // In each case the list type "concentration files" is expected in the message. The type is
    // therefore found from the listed files, not from row 1 or from an earlier addition alone.
    void fileOfAnotherFormatIsRejectedAlone() {
        QFETCH(QString, listing);
        MessageRecorder messages;
        TMainForm window;
        if (listing == QStringLiteral("full")) {
            for (int row = 1; row < Control<TAGrid>(window, "InputFileGrid")->rowCount(); ++row)
                Control<TAGrid>(window, "InputFileGrid")
                    ->setCellText(row, 0, QStringLiteral("/data/s%1.con").arg(row));
        } else {
            AddThroughDialog(window,
                             {QStringLiteral("/data/a.con"), QStringLiteral("/data/b.con")});
            QCOMPARE(window.Settings().dataSource, 1);
            if (listing == QStringLiteral("row 2 only")) {
                Control<TAGrid>(window, "InputFileGrid")->setCurrentCell(1, 0);
                Control<QPushButton>(window, "DeleteToxwaFileButton")->click();
            }
        }
        QVERIFY(messages.shown.isEmpty());
        const QStringList before = ListedRows(window);
        window.Settings().settingsSaved = true;
        AddThroughDialog(window, {QStringLiteral("/data/00001d_pa.cwa")});
        QCOMPARE(messages.Texts(), QStringList{Rejected(QStringLiteral("concentration files"),
                                                        {QStringLiteral("/data/00001d_pa.cwa")})});
        QCOMPARE(ListedRows(window), before);
        // A refused addition changes nothing, so settingsSaved keeps the true set just before.
        QVERIFY(window.Settings().settingsSaved);
    }

    // The day of the issue: R1 and deeptox files listed, then a TOXSWA 4 file and another
    // 5.5.3 file in one choice; only the odd one is refused, and the list grows by the other.
    void oddFileAmongFittingOnesIsNamed() {
        MessageRecorder messages;
        QTemporaryDir dir;
        TMainForm window;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("R1")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("deeptox")));
        const QString r1 = WriteOut(dir, QStringLiteral("R1/3.out"), "5.5.3");
        const QString deeptox = WriteOut(dir, QStringLiteral("deeptox/2.out"), "5.5.3");
        // Two separate additions fill rows 1 and 2 with 5.5.3 files from different folders.
        AddThroughDialog(window, {r1});
        AddThroughDialog(window, {deeptox});
        const QString old = WriteOut(dir, QStringLiteral("testonil.out"), "4");
        const QString unreadable = dir.filePath(QStringLiteral("gone.out"));
        const QString another = WriteOut(dir, QStringLiteral("R1/4.out"), "5.5.3");
        // In one choice, the version-4 file and the missing path share a single message naming the
        // list's format, while the fitting file goes into row 3.
        AddThroughDialog(window, {old, unreadable, another});
        QCOMPARE(messages.Texts(),
                 QStringList{Rejected(QStringLiteral("TOXSWA 5.5.3 .out"), {old, unreadable})});
        QCOMPARE(ListedRows(window),
                 (QStringList{r1 + QStringLiteral("|10"), deeptox + QStringLiteral("|10"),
                              another + QStringLiteral("|10")}));
        QCOMPARE(window.Settings().dataSource, 3);
    }

    void upperCaseExtensionRejectedOthersAdded() {
        MessageRecorder messages;
        TMainForm window;
        // In automatic mode the lower-case .cwa file is still added (source 0, segment 1 from its
        // "p") while the ".CWA" file gets only the extension message.
        AddThroughDialog(window,
                         {QStringLiteral("/data/data.CWA"), QStringLiteral("/data/00001p_pa.cwa")});
        QCOMPARE(messages.Texts(), QStringList{kWrongExtension});
        QCOMPARE(ListedRows(window), QStringList{QStringLiteral("/data/00001p_pa.cwa|1")});
        QCOMPARE(window.Settings().dataSource, 0);
        // .cwa files hold no substance lines, so the substance list stays disabled.
        QVERIFY(!Control<QComboBox>(window, "ComboBox_Substance")->isEnabled());

        // Alone it is only rejected.
        messages.shown.clear();
        AddThroughDialog(window, {QStringLiteral("/data/data.CWA")});
        QCOMPARE(messages.Texts(), QStringList{kWrongExtension});
        QCOMPARE(ListedRows(window).size(), 1);
    }

    void cwaSegmentsFromNames() {
        MessageRecorder messages;
        TMainForm window;
        ChooseMode(window, Cwa);
        // Segments follow a letter in the file name: p gives 1, d gives 10 and s gives 20, as in
        // "00001d_pa" and "drun"; "Xrun" has none of them and gets 0. No message is shown.
        AddThroughDialog(window, {"/d/00001p_pa.cwa", "/d/00001d_pa.cwa", "/d/00001s_pa.cwa",
                                  "/d/Xrun.cwa", "/d/drun.cwa"});
        QCOMPARE(ListedRows(window),
                 (QStringList{"/d/00001p_pa.cwa|1", "/d/00001d_pa.cwa|10", "/d/00001s_pa.cwa|20",
                              "/d/Xrun.cwa|0", "/d/drun.cwa|10"}));
        QVERIFY(messages.shown.isEmpty());
    }

    void filesWhoseResultsWouldShareANameAreKeptWithAWarning() {
        MessageRecorder messages;
        TMainForm window;
        ChooseMode(window, Cwa);
        // The same path chosen twice fills two rows.
        AddThroughDialog(window, {"/p1/00001d_pa.cwa", "/p1/00001d_pa.cwa"});
        QVERIFY(messages.shown.isEmpty());  // one file listed twice gives the same rows
        // A file of the same name in another folder is still listed, but one warning names rows 1
        // and 3 and the shared result prefix. That prefix is built from base name, "_seg" and
        // segment, e.g. "00001d_pa_seg10_*".
        AddThroughDialog(window, {"/p2/00001d_pa.cwa"});
        QCOMPARE(ListedRows(window), (QStringList{"/p1/00001d_pa.cwa|10", "/p1/00001d_pa.cwa|10",
                                                  "/p2/00001d_pa.cwa|10"}));
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.Texts().first().contains(
                     "- Input files 1 and 3 would write the same result files "
                     "\"00001d_pa_seg10_*\""),
                 qPrintable(messages.Texts().first()));
    }

    // Concentration files have no segment column, so each row reads back as "path|".
    void concentrationFilesListWithoutSegment() {
        TMainForm window;
        ChooseMode(window, Con);
        AddThroughDialog(window, {QStringLiteral("/d/a.con")});
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->columnCount(), 1);
        QCOMPARE(ListedRows(window), QStringList{QStringLiteral("/d/a.con|")});
    }

    void substancesFromFirstRowFile() {
        MessageRecorder messages;
        QTemporaryDir dir;
        TMainForm window;
        ChooseMode(window, Out553);
        // The files have different segment counts (3 and 20), showing that each row takes its own
        // file's count.
        const QString fileB = WriteOut(dir, QStringLiteral("b.out"), "5.5.3", {"B"}, 3);
        const QString fileA = WriteOut(dir, QStringLiteral("a.out"), "5.5.3", {"A"}, 20);
        const QString fileAB = WriteOut(dir, QStringLiteral("ab.out"), "5.5.3", {"A", "B", "A"});
        AddThroughDialog(window, {fileB, fileA});
        QCOMPARE(ListedRows(window), (QStringList{fileB + "|3", fileA + "|20"}));
        // The substance list is filled from row 1's file only, so it holds just B and selects it,
        // even though row 2's file holds A.
        QCOMPARE(SubstanceItems(window), QStringList{QStringLiteral("B")});
        QCOMPARE(Control<QComboBox>(window, "ComboBox_Substance")->currentText(),
                 QStringLiteral("B"));

        // With several names none is selected, also not one chosen before.
        Control<TAGrid>(window, "InputFileGrid")->setCurrentCell(1, 0);
        Control<QPushButton>(window, "DeleteToxwaFileButton")->click();
        // The added file takes the freed row 1. Its substances A, B, A give the items A and B once
        // each, in order of first appearance.
        AddThroughDialog(window, {fileAB});
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->cellText(1, 0), fileAB);
        QCOMPARE(SubstanceItems(window), (QStringList{"A", "B"}));
        QCOMPARE(Control<QComboBox>(window, "ComboBox_Substance")->currentIndex(), -1);
        QCOMPARE(Control<QComboBox>(window, "ComboBox_Substance")->currentText(), QString());
        // Only the first addition met a file without the substance selected then (B).
        QCOMPARE(messages.Texts(), QStringList{MissingSubstance("B", {fileA + ": holds A"})});
    }

    // An added .out file without the selected substance is named with the substances it does
    // hold (a name that merely begins alike is another substance), and so is every listed file
    // when another substance is chosen or typed; the list keeps the files.
    void filesWithoutTheSelectedSubstanceAreNamed_data() {
        // The same steps run in both chosen .out modes and in automatic mode with a 5.5.3 file.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("5.5.3") << int(Out553) << QByteArray("5.5.3");
        QTest::newRow("4.4.3") << int(Out443) << QByteArray("4");
        QTest::newRow("5.5.3 detected") << int(Automatic) << QByteArray("5.5.3");
    }
    void filesWithoutTheSelectedSubstanceAreNamed() {
        QFETCH(int, mode);
        QFETCH(QByteArray, version);
        MessageRecorder messages;
        QTemporaryDir dir;
        TMainForm window;
        ChooseMode(window, static_cast<Mode>(mode));
        const QString both = WriteOut(dir, QStringLiteral("both.out"), version, {"CMPA", "METB"});
        const QString other =
            WriteOut(dir, QStringLiteral("other.out"), version, {"CMPAX", "METC"});
        AddThroughDialog(window, {both});
        ChooseSubstance(window, QStringLiteral("CMPA"), false);
        QVERIFY(messages.shown.isEmpty());

        // "CMPAX" starts like the selected "CMPA" but is another substance, so the new file is
        // named. The message is Information, and both rows are kept.
        AddThroughDialog(window, {other});
        QCOMPARE(ListedRows(window), (QStringList{both + "|10", other + "|10"}));
        QCOMPARE(messages.Texts(),
                 QStringList{MissingSubstance("CMPA", {other + ": holds CMPAX, METC"})});
        QCOMPARE(messages.shown[0].kind, MessageKind::Information);

        messages.shown.clear();
        // Choosing another substance checks every listed file again, so the file lacking METB is
        // named.
        ChooseSubstance(window, QStringLiteral("METB"), false);
        QCOMPARE(messages.Texts(),
                 QStringList{MissingSubstance("METB", {other + ": holds CMPAX, METC"})});
        messages.shown.clear();
        ChooseSubstance(window, QStringLiteral("METB"), false);  // no change, no check
        // The typed "metc" matches neither file, although one holds METC, so both files are named
        // with their substances.
        ChooseSubstance(window, QStringLiteral("metc"), true);
        QCOMPARE(messages.Texts(),
                 QStringList{MissingSubstance(
                     "metc", {both + ": holds CMPA, METB", other + ": holds CMPAX, METC"})});
    }

    // Deleting clears row 2 in place without moving row 3. The next file then fills that first
    // free row rather than a new one below.
    void deleteLeavesFreeRowForNextFile() {
        TMainForm window;
        ChooseMode(window, Con);
        AddThroughDialog(window, {"/d/1.con", "/d/2.con", "/d/3.con"});
        Control<TAGrid>(window, "InputFileGrid")->setCurrentCell(2, 0);
        window.Settings().settingsSaved = true;
        Control<QPushButton>(window, "DeleteToxwaFileButton")->click();
        QVERIFY(!window.Settings().settingsSaved);
        QCOMPARE(ListedRows(window), (QStringList{"/d/1.con|", "|", "/d/3.con|"}));
        AddThroughDialog(window, {"/d/4.con"});
        QCOMPARE(ListedRows(window), (QStringList{"/d/1.con|", "/d/4.con|", "/d/3.con|"}));
    }

    void deleteKeyDeletesSelectedRows() {
        TMainForm window;
        ChooseMode(window, Cwa);
        AddThroughDialog(window, {"/d/1d_a.cwa", "/d/2p_a.cwa", "/d/3s_a.cwa"});
        // The selection covers rows 1 and 2 of the segment column only, yet the Delete key is
        // expected to clear the paths of those rows too.
        Control<TAGrid>(window, "InputFileGrid")->setCurrentCell(1, 1);
        Control<TAGrid>(window, "InputFileGrid")
            ->setRangeSelected(QTableWidgetSelectionRange(1, 1, 2, 1), true);
        window.Settings().settingsSaved = true;
        QTest::keyClick(Control<TAGrid>(window, "InputFileGrid"), Qt::Key_Delete);
        QCOMPARE(ListedRows(window), (QStringList{"|", "|", "/d/3s_a.cwa|20"}));
        QVERIFY(!window.Settings().settingsSaved);
    }

    // With every row below the header filled by hand, one more file adds exactly one row, at index
    // equal to the old row count.
    void fullListGrowsByOneRow() {
        TMainForm window;
        ChooseMode(window, Con);
        const int rows = Control<TAGrid>(window, "InputFileGrid")->rowCount();
        for (int row = 1; row < rows; ++row)
            Control<TAGrid>(window, "InputFileGrid")
                ->setCellText(row, 0, QStringLiteral("/d/%1.con").arg(row));
        AddThroughDialog(window, {"/d/new.con"});
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->rowCount(), rows + 1);
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->cellText(rows, 0),
                 QStringLiteral("/d/new.con"));
    }

    void clearAsksAndMarksUnsaved_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void clearAsksAndMarksUnsaved() {
        QFETCH(bool, yes);
        MessageRecorder messages;
        TMainForm window;
        ChooseMode(window, Con);
        AddThroughDialog(window, {"/d/1.con"});
        window.Settings().settingsSaved = true;
        // The answer is queued before the click. Yes empties the file column and No keeps it, but
        // the settings are marked unsaved in both cases.
        messages.answers << (yes ? MessageAnswer::Yes : MessageAnswer::No);
        Control<QPushButton>(window, "ClearToxswaFilesButton")->click();
        QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Clear TOXSWA input file list?")});
        QCOMPARE(messages.shown[0].kind, MessageKind::Confirm);
        QCOMPARE(messages.shown[0].buttons, MessageButtons::YesNo);
        QCOMPARE(IsColumnEmpty(*Control<TAGrid>(window, "InputFileGrid"), 0), yes);
        QVERIFY(!window.Settings().settingsSaved);
    }

    // The first listed file's folder is proposed while the field is blank or still shows the
    // proposal; a folder the user typed, chose or opened stays.
    void outputDirectoryProposedOnlyOverBlankOrProposal() {
        MessageRecorder messages;
        TMainForm window;
        ChooseMode(window, Cwa);
        // The proposal is the folder of the first file chosen, /x/y, not that of /z/b.cwa.
        AddThroughDialog(window, {"/x/y/a.cwa", "/z/b.cwa"});
        QCOMPARE(Control<QLineEdit>(window, "OutputDirEdit")->text(), QStringLiteral("/x/y"));
        QCOMPARE(QString::fromStdString(window.Settings().outputDirectory), QStringLiteral("/x/y"));
        Control<TAGrid>(window, "InputFileGrid")->setCurrentCell(1, 0);
        Control<QPushButton>(window, "DeleteToxwaFileButton")->click();
        AddThroughDialog(window, {"/w/c.cwa"});  // takes row 1: the proposal follows it
        QCOMPARE(Control<QLineEdit>(window, "OutputDirEdit")->text(), QStringLiteral("/w"));

        Control<QLineEdit>(window, "OutputDirEdit")
            ->setText(QStringLiteral("/data/out/run1"));  // typed
        AddThroughDialog(window, {"/deeptox/1.cwa"});
        QCOMPARE(Control<QLineEdit>(window, "OutputDirEdit")->text(),
                 QStringLiteral("/data/out/run1"));

        // Re-choosing the mode clears the list, and clearing the field makes it blank again, so
        // the next file's folder is proposed.
        ChooseMode(window, Cwa);
        Control<QLineEdit>(window, "OutputDirEdit")->clear();
        AddThroughDialog(window, {"/v/d.cwa"});
        QCOMPARE(Control<QLineEdit>(window, "OutputDirEdit")->text(), QStringLiteral("/v"));
    }

    void outputDirectoryOfOpenedSettingsStays() {
        MessageRecorder messages;
        QTemporaryDir dir;
        TMainForm window;
        ChooseMode(window, Con);
        const QString file = dir.filePath(QStringLiteral("a.con"));
        WriteBytes(file, "t\tc\n");
        AddThroughDialog(window, {file});
        // The folder of the added file is proposed, and the saved settings carry it.
        QCOMPARE(Control<QLineEdit>(window, "OutputDirEdit")->text(), dir.path());
        Control<TAGrid>(window, "ThresholdsGrid")->setCellText(1, 1, QStringLiteral("0.1"));
        const QString settingsFile = dir.filePath(QStringLiteral("s.kvo"));
        QVERIFY(SaveWindowSettings(window, settingsFile));
        window.OpenSettingsFile(settingsFile);  // its folder equals the last proposal
        Control<TAGrid>(window, "InputFileGrid")->setCurrentCell(1, 0);
        Control<QPushButton>(window, "DeleteToxwaFileButton")->click();
        AddThroughDialog(window, {QStringLiteral("/elsewhere/b.con")});
        QCOMPARE(ListedRows(window).first(), QStringLiteral("/elsewhere/b.con|"));
        // After the settings file is opened, its output folder stays even when another file takes
        // row 1, though that folder matches the earlier proposal.
        QCOMPARE(Control<QLineEdit>(window, "OutputDirEdit")->text(), dir.path());
    }

    void dialogStartsInFolderOfLastAddedFile() {
        QTemporaryDir dir;
        TMainForm window;
        ChooseMode(window, Cwa);
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        AddThroughDialog(window, {dir.filePath("a.cwa"), dir.filePath("sub/b.cwa")});
        DialogRecorder dialogs;
        Control<QPushButton>(window, "AddToxwaFileButton")->click();
        QCOMPARE(dialogs.requests.size(), 1);
        // The next dialog starts in the folder of the last file added in the previous choice, sub,
        // not that of the first.
        QCOMPARE(dialogs.requests[0].request.presetPath, dir.filePath(QStringLiteral("sub")));
    }

    void dropAddsThroughAddRule() {
        MessageRecorder messages;
        TMainForm window;
        // The window is shown and exposed before the events are sent to the grid's viewport, where
        // drag and drop is handled.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/d/notes.txt")),
                      QUrl::fromLocalFile(QStringLiteral("/d/00001s_pa.cwa"))});
        QWidget* viewport = Control<TAGrid>(window, "InputFileGrid")->viewport();
        const QPoint point = viewport->rect().center();
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        // The drag must be accepted on entering for the drop that follows to be handled.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QVERIFY(drop.isAccepted());
        // A drop follows the same rules as the Add dialog: the .txt file is refused, the .cwa file
        // is listed with segment 20, its folder /d is proposed for output, and the source becomes
        // 0.
        QCOMPARE(messages.Texts(), QStringList{kWrongExtension});
        QCOMPARE(ListedRows(window), QStringList{QStringLiteral("/d/00001s_pa.cwa|20")});
        QCOMPARE(window.Settings().dataSource, 0);
        QCOMPARE(Control<QLineEdit>(window, "OutputDirEdit")->text(), QStringLiteral("/d"));
    }
};

// QTEST_MAIN creates the QApplication that the widgets need before running the slots in order.
QTEST_MAIN(InputFilesTest)
#include "input_files_test.moc"
