/*
 * Drives the main settings window (TMainForm) through Qt Test. Each private slot builds a fresh
 * window, changes controls found by object name, and checks the shown text, the enabled states and
 * the settings object returned by Settings(). Each slot with a _data suffix fills a table. Qt Test
 * then runs the matching slot once per row, and that slot reads the columns with QFETCH and
 * compares them with QTEST. The free helpers for number text, locale number parsing and window
 * placement are checked on their own, without a window. Messages and file dialog requests are read
 * back from recorder objects created at the start of a slot. In many slots the settingsSaved flag
 * is set by hand before an action, to see whether that action clears it.
 */
#include "frontend/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "frontend/widgets/grid.h"
#include "frontend/widgets/number_display.h"
#include "frontend_test_support.h"

using namespace kivo::gui;
using namespace kivo::gui::test;

// Registers MessageKind with Qt's meta-type system. Without it, addColumn<kivo::gui::MessageKind>
// and the QFETCH of that column in the collectFailures pair would not compile.
Q_DECLARE_METATYPE(kivo::gui::MessageKind)

class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Fixes the default locale to US English before any slot runs, so that numbers are formatted
    // with a decimal point, as the expected strings such as "1.0000E-10" assume.
    // commaLocaleDisplay changes the locale for a moment and sets it back to this one.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Each Alt key reaches one control, and the file commands have the standard shortcuts.
    void mnemonicsAreUniqueAndShortcutsStandard() {
        // Declared before the window, so the recorder already exists while the window is built and
        // still exists while the window is destroyed.
        MessageRecorder messages;
        TMainForm window;
        // Save As is compared with an explicit Ctrl+Shift+S rather than a standard key sequence,
        // so that expectation is fixed by the test itself.
        QCOMPARE(Control<QAction>(window, "FileNew")->shortcut(), QKeySequence(QKeySequence::New));
        QCOMPARE(Control<QAction>(window, "FileSaveAs")->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        // Gathers every text that can carry a mnemonic: menu titles, button texts, label texts and
        // group box titles.
        QStringList texts;
        for (const QAction* menu : window.menuBar()->actions()) texts << menu->text();
        // Only the main window's own controls: the viewer and About box are windows of their own.
        for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
            if (button->window() == &window) texts << button->text();
        for (const QLabel* label : window.findChildren<QLabel*>())
            if (label->window() == &window) texts << label->text();
        // Group box titles are taken without the own-window filter that buttons and labels get.
        for (const QGroupBox* group : window.findChildren<QGroupBox*>()) texts << group->title();
        QMap<QChar, QString> owners;
        for (const QString& text : texts) {
            // Only the first '&' counts. A text with none, or with '&' as its last character, has
            // no mnemonic and is skipped. For example, "&Analysis" yields the key 'a', so any
            // other text using '&a' would fail against it.
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (amp < 0 || amp + 1 >= text.size()) continue;
            // Keys are lowered, so an upper-case and a lower-case letter claim the same Alt key.
            const QChar key = text[amp + 1].toLower();
            // On a clash, the failure message names the earlier owner first and then the new text.
            QVERIFY2(!owners.contains(key), qPrintable(owners.value(key) + " and " + text));
            owners.insert(key, text);
        }
        QVERIFY(owners.contains(QLatin1Char('a')));  // the Analysis menu
        // This button's text must not begin with '&', so the button takes no mnemonic on its first
        // letter.
        QVERIFY(!Control<QPushButton>(window, "AddToxwaFileButton")
                     ->text()
                     .startsWith(QLatin1Char('&')));
    }

    void startUpState() {
        TMainForm window;
        QCOMPARE(window.windowTitle(), QStringLiteral("KIVO GUI"));
        // The default LOQ is 1e-10 in ScientificText form with five digits, the same text as the
        // "default LOQ" row of numberDisplay_data.
        QCOMPARE(Control<QLineEdit>(window, "LOQEdit")->text(), QStringLiteral("1.0000E-10"));
        QCOMPARE(Control<QSpinBox>(window, "UserDefinedPercentileSpin")->value(), 95);
        QCOMPARE(Control<QSpinBox>(window, "UserDefinedWindowSizeSpin")->value(), 56);
        QCOMPARE(Control<QSpinBox>(window, "EvaluationPeriodStartSpin")->value(), 0);
        QCOMPARE(Control<QSpinBox>(window, "EvaluationPeriodEndSpin")->value(), 365);
        QVERIFY(!Control<QSpinBox>(window, "EvaluationPeriodStartSpin")->isEnabled());
        QVERIFY(!Control<QSpinBox>(window, "EvaluationPeriodEndSpin")->isEnabled());
        QCOMPARE(Control<QButtonGroup>(window, "UnitButtons")->checkedId(), 0);
        QCOMPARE(Control<QLineEdit>(window, "Edit_UnitString")->text(), QStringLiteral("mg/L"));
        QCOMPARE(Control<QLineEdit>(window, "Edit_convFactor")->text(), QStringLiteral("1"));
        QVERIFY(!Control<QLineEdit>(window, "Edit_UnitString")->isEnabled());
        QVERIFY(!Control<QLineEdit>(window, "Edit_convFactor")->isEnabled());
        QCOMPARE(Control<QComboBox>(window, "ComboBox_ModeSelect")->currentIndex(), 0);
        QCOMPARE(window.Settings().dataSource, 3);
        QCOMPARE(QString::fromStdString(window.Settings().settingsFile),
                 QStringLiteral("Noname.kvo"));
        QVERIFY(!window.Settings().settingsSaved);
        QVERIFY(!Control<QAction>(window, "ViewResults")->isEnabled());
        // Grid row 0 is the header row and data rows start at 1. The first column shows the row
        // number, so row 50 must exist and read "50".
        QCOMPARE(Control<TAGrid>(window, "ThresholdsGrid")->cellText(0, 1),
                 QStringLiteral("Threshold concentration"));
        QCOMPARE(Control<TAGrid>(window, "ThresholdsGrid")->cellText(50, 0), QStringLiteral("50"));
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->cellText(0, 0),
                 QStringLiteral("Filename"));
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->cellText(0, 1),
                 QStringLiteral("Segment"));
        // Long paths keep their file name in view: elided in the middle, which word wrap
        // would turn into an elision at the end.
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->textElideMode(), Qt::ElideMiddle);
        QVERIFY(!Control<TAGrid>(window, "InputFileGrid")->wordWrap());
        // The same 780 by 469 is passed as the minimum to PlaceInArea in
        // placementFitsAvailableArea.
        QCOMPARE(window.minimumSize(), QSize(780, 469));
    }

    // Each row pairs a value and a digit count with the expected ScientificText and GeneralText.
    // In the scientific form the rows show exactly that many significant digits and a signed
    // exponent. In the general form the value is plain while its decimal exponent lies between -4
    // and digits - 1; otherwise it uses an exponent without '+' and without trailing zeros.
    void numberDisplay_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("scientific");
        QTest::addColumn<QString>("general");
        QTest::newRow("thousandth") << 0.001 << 5 << "1.0000E-3"
                                    << "0.001";
        QTest::newRow("default LOQ") << 1e-10 << 5 << "1.0000E-10"
                                     << "1E-10";
        QTest::newRow("150") << 150.0 << 5 << "1.5000E+2"
                             << "150";
        // 1000 has four integer digits but only two are allowed, so the general form switches to
        // 1E3. With five digits, the row below keeps it plain as 1000.
        QTest::newRow("1000, two digits") << 1000.0 << 2 << "1.0E+3"
                                          << "1E3";
        QTest::newRow("1234, two digits") << 1234.0 << 2 << "1.2E+3"
                                          << "1.2E3";
        QTest::newRow("1000, five digits") << 1000.0 << 5 << "1.0000E+3"
                                           << "1000";
        QTest::newRow("half") << 0.5 << 5 << "5.0000E-1"
                              << "0.5";
        // 0.0001 is the smallest value in these rows still written plain; 0.00001234 in the next
        // row switches to 1.234E-5.
        QTest::newRow("smallest plain") << 0.0001 << 5 << "1.0000E-4"
                                        << "0.0001";
        QTest::newRow("below plain") << 0.00001234 << 5 << "1.2340E-5"
                                     << "1.234E-5";
        // 123456 rounds to 1.2346 times 10^5 at five significant digits. Six integer digits exceed
        // five, so the general form also uses the exponent.
        QTest::newRow("too many digits") << 123456.0 << 5 << "1.2346E+5"
                                         << "1.2346E5";
        // 99999.5 rounds up to 100000 at five digits. That moves the exponent to 5, outside the
        // plain range, so the general text is 1E5, not 100000.
        QTest::newRow("rounds up") << 99999.5 << 5 << "1.0000E+5"
                                   << "1E5";
        QTest::newRow("negative") << -2.5 << 5 << "-2.5000E+0"
                                  << "-2.5";
        // Zero gets exponent 0 in the scientific form and a bare 0 in the general form.
        QTest::newRow("zero") << 0.0 << 5 << "0.0000E+0"
                              << "0";
    }

    void numberDisplay() {
        QFETCH(double, value);
        QFETCH(int, digits);
        // QTEST compares the result with the column of that name in the current data row.
        QTEST(ScientificText(value, digits), "scientific");
        QTEST(GeneralText(value, digits), "general");
    }

    // German rows are parsed with a German locale and the rest with the C locale, so a comma is
    // the decimal separator only where german is true.
    void numberParsing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("german");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "0.5" << false << true << 0.5;
        // Blanks around a number are accepted. Compare inputRowsCompacted, where blanks around a
        // file path are not.
        QTest::newRow("spaces around") << " 1e3 " << false << true << 1000.0;
        QTest::newRow("leading point") << ".25" << false << true << 0.25;
        QTest::newRow("signed exponent") << "-1.5E-2" << false << true << -0.015;
        QTest::newRow("text") << "abc" << false << false << 0.0;
        QTest::newRow("empty") << "" << false << false << 0.0;
        QTest::newRow("exponent without digits") << "1e" << false << false << 0.0;
        // The whole text must be a number: a trailing letter rejects it, instead of reading just
        // the leading 0.5.
        QTest::newRow("trailing text") << "0.5x" << false << false << 0.0;
        QTest::newRow("comma locale") << "0,5" << true << true << 0.5;
        // Under the comma locale, a point is refused as a decimal separator.
        QTest::newRow("point under comma locale") << "0.5" << true << false << 0.0;
    }

    void numberParsing() {
        QFETCH(QString, text);
        QFETCH(bool, german);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const QLocale locale = german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
        const std::optional<double> parsed = ParseLocaleNumber(text, locale);
        QCOMPARE(parsed.has_value(), valid);
        // The value is compared only for valid rows; an invalid row must give an empty optional.
        if (valid) QCOMPARE(*parsed, value);
    }

    void commaLocaleDisplay() {
        // The German default must be set before the window is built, because the LOQ text is
        // formatted while the window is constructed and so gets a comma.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        {
            // The block destroys the window before the default locale is restored for the slots
            // that follow.
            TMainForm window;
            QCOMPARE(Control<QLineEdit>(window, "LOQEdit")->text(), QStringLiteral("1,0000E-10"));
        }
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void thresholdRowsCompactedAndNormalised() {
        MessageRecorder messages;
        QTemporaryDir dir;
        TMainForm window;
        // After MakeCollectable the window collects without a message (see
        // loadedPercentileIsClamped), so each slot tests only the changes it makes afterwards.
        MakeCollectable(window, dir);
        Control<TAGrid>(window, "ThresholdsGrid")->setCellText(1, 1, QStringLiteral("0.001"));
        // Row 2 holds only spaces and counts as empty. CollectSettings drops it, moves 0.5 up to
        // row 2, and rewrites both values in five-digit scientific form: 0.001 becomes 1.0000E-3
        // and 0.5 becomes 5.0000E-1.
        Control<TAGrid>(window, "ThresholdsGrid")->setCellText(2, 1, QStringLiteral("  "));
        Control<TAGrid>(window, "ThresholdsGrid")->setCellText(3, 1, QStringLiteral("0.5"));
        QVERIFY(window.CollectSettings());
        QCOMPARE(window.Settings().thresholdLevels, (std::vector<double>{0.001, 0.5}));
        QCOMPARE(Control<TAGrid>(window, "ThresholdsGrid")->cellText(1, 1),
                 QStringLiteral("1.0000E-3"));
        QCOMPARE(Control<TAGrid>(window, "ThresholdsGrid")->cellText(2, 1),
                 QStringLiteral("5.0000E-1"));
        QCOMPARE(Control<TAGrid>(window, "ThresholdsGrid")->cellText(3, 1), QString());
        QVERIFY(messages.shown.isEmpty());
    }

    void inputRowsCompacted() {
        MessageRecorder messages;
        QTemporaryDir dir;
        TMainForm window;
        // ApplyModeChoice follows setCurrentIndex, as in every slot here that changes the mode.
        // Item 3 gives the grid a segment column, which the rows below fill.
        Control<QComboBox>(window, "ComboBox_ModeSelect")->setCurrentIndex(3);
        window.ApplyModeChoice();
        const QString first = dir.filePath(QStringLiteral("00001d_pa.cwa"));
        const QString second = dir.filePath(QStringLiteral("00001p_pa.cwa"));
        // Both files must exist on disk, because CollectSettings checks each path; one byte of
        // content is enough.
        WriteBytes(first, "x");
        WriteBytes(second, "x");
        Control<TAGrid>(window, "InputFileGrid")->setCellText(1, 0, first);
        Control<TAGrid>(window, "InputFileGrid")->setCellText(1, 1, QStringLiteral("10"));
        // The second path is wrapped in a leading space and a trailing tab and put in row 3, with
        // row 2 left empty.
        Control<TAGrid>(window, "InputFileGrid")
            ->setCellText(3, 0, QStringLiteral(" ") + second + QStringLiteral("\t"));
        Control<TAGrid>(window, "InputFileGrid")->setCellText(3, 1, QStringLiteral("1"));
        Control<QLineEdit>(window, "OutputDirEdit")->setText(dir.path());
        Control<TAGrid>(window, "ThresholdsGrid")->setCellText(1, 1, QStringLiteral("1"));
        // A path with blanks around it names no file.
        QVERIFY(!window.CollectSettings());
        // The message names only the text after the last separator. The leading space goes with
        // the folder part, while the trailing tab stays in the shown name.
        QCOMPARE(messages.Texts(),
                 QStringList{QStringLiteral("File '00001p_pa.cwa\t' not found!")});
        Control<TAGrid>(window, "InputFileGrid")->setCellText(3, 0, second);
        // With the path cleaned, row 3 moves up to row 2 together with its segment, and row 3 is
        // emptied; the second input keeps segment 1.
        QVERIFY(window.CollectSettings());
        QCOMPARE(window.Settings().inputFiles.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(window.Settings().inputFiles[1].fileName), second);
        QCOMPARE(window.Settings().inputFiles[1].segment, 1);
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->cellText(2, 0), second);
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->cellText(2, 1), QStringLiteral("1"));
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->cellText(3, 0), QString());
    }

    // Each row names one defect to add on top of a collectable window, together with the single
    // message kind and text that CollectSettings must show for it. The kinds differ by check:
    // missing inputs, missing directories, LOQ and substance give Information; a fractional
    // segment gives Error; the period gives Plain; a bad threshold gives ConversionError.
    void collectFailures_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<kivo::gui::MessageKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("no input file")
            << "no input" << MessageKind::Information << "Please select one or more input files!";
        QTest::newRow("missing input file")
            << "missing input" << MessageKind::Information << "File 'gone.con' not found!";
        // A segment must be a whole number; 1.5 is refused, and the message names the file by its
        // name alone.
        QTest::newRow("segment not whole") << "bad segment" << MessageKind::Error
                                           << "Invalid segment '1.5' given for file 'a.cwa'.";
        QTest::newRow("no output directory")
            << "no output" << MessageKind::Information << "Please select an output directory!";
        QTest::newRow("missing output directory")
            << "missing output" << MessageKind::Information
            << "Directory '/no/such/kivo/dir' does not exist. Please select a valid output "
               "directory!";
        QTest::newRow("equal period, complete series")
            << "period" << MessageKind::Plain << "Invalid evaluation period!";
        QTest::newRow("LOQ no number")
            << "loq" << MessageKind::Information << "'abc' (LOQ) is not a valid float number!";
        // The row in the message is the grid row of the bad cell.
        QTest::newRow("threshold no number")
            << "threshold" << MessageKind::ConversionError
            << "'0.1x' in row 3 is not a valid floating point value";
        QTest::newRow("no substance")
            << "substance" << MessageKind::Information << "No substance selected!";
    }

    void collectFailures() {
        QFETCH(QString, failure);
        QFETCH(kivo::gui::MessageKind, kind);
        QFETCH(QString, text);
        MessageRecorder messages;
        QTemporaryDir dir;
        TMainForm window;
        MakeCollectable(window, dir);
        // The failure column selects one branch, and each branch spoils one input.
        if (failure == QStringLiteral("no input")) {
            // A name cell holding only blanks leaves no input file, which gives the "select input
            // files" message rather than "not found".
            Control<TAGrid>(window, "InputFileGrid")->setCellText(1, 0, QStringLiteral(" \t"));
        } else if (failure == QStringLiteral("missing input")) {
            // Adds a second file in row 2 that does not exist. The message names only this file.
            Control<TAGrid>(window, "InputFileGrid")
                ->setCellText(2, 0, dir.filePath(QStringLiteral("gone.con")));
        } else if (failure == QStringLiteral("bad segment")) {
            Control<QComboBox>(window, "ComboBox_ModeSelect")->setCurrentIndex(3);
            window.ApplyModeChoice();
            WriteBytes(dir.filePath(QStringLiteral("a.cwa")), "x");
            Control<TAGrid>(window, "InputFileGrid")
                ->setCellText(1, 0, dir.filePath(QStringLiteral("a.cwa")));
            Control<TAGrid>(window, "InputFileGrid")->setCellText(1, 1, QStringLiteral("1.5"));
        } else if (failure == QStringLiteral("no output")) {
            Control<QLineEdit>(window, "OutputDirEdit")->clear();
        } else if (failure == QStringLiteral("missing output")) {
            Control<QLineEdit>(window, "OutputDirEdit")
                ->setText(QStringLiteral("/no/such/kivo/dir"));
        } else if (failure == QStringLiteral("period")) {
            // A start equal to the end, both 10, is refused. The period combo is not touched
            // first.
            Control<QSpinBox>(window, "EvaluationPeriodStartSpin")->setValue(10);
            Control<QSpinBox>(window, "EvaluationPeriodEndSpin")->setValue(10);
        } else if (failure == QStringLiteral("loq")) {
            Control<QLineEdit>(window, "LOQEdit")->setText(QStringLiteral("abc"));
        } else if (failure == QStringLiteral("threshold")) {
            Control<TAGrid>(window, "ThresholdsGrid")->setCellText(1, 1, QStringLiteral("2"));
            Control<TAGrid>(window, "ThresholdsGrid")->setCellText(3, 1, QStringLiteral("0.1x"));
        } else if (failure == QStringLiteral("substance")) {
            // Switches the mode and lists an existing .out file with segment 10, but selects no
            // substance.
            Control<QComboBox>(window, "ComboBox_ModeSelect")->setCurrentIndex(1);
            window.ApplyModeChoice();
            WriteBytes(dir.filePath(QStringLiteral("a.out")), "x");
            Control<TAGrid>(window, "InputFileGrid")
                ->setCellText(1, 0, dir.filePath(QStringLiteral("a.out")));
            Control<TAGrid>(window, "InputFileGrid")->setCellText(1, 1, QStringLiteral("10"));
        }
        // Every branch must stop collection with exactly one message.
        QVERIFY(!window.CollectSettings());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, kind);
        QCOMPARE(messages.shown[0].text, text);
        if (failure == QStringLiteral("threshold")) {
            // The values read before the bad one stay; the grid is not rewritten.
            QCOMPARE(window.Settings().thresholdLevels, std::vector<double>{2.0});
            QCOMPARE(Control<TAGrid>(window, "ThresholdsGrid")->cellText(1, 1),
                     QStringLiteral("2"));
        }
    }

    void concentrationFilesNeedNoSegment() {
        MessageRecorder messages;
        QTemporaryDir dir;
        TMainForm window;
        MakeCollectable(window, dir);
        // The segment cell is emptied, yet collection succeeds: for the input MakeCollectable sets
        // up, the missing segment is stored as -1. The substance text typed next is not taken
        // either, since substanceSelection stays empty.
        Control<TAGrid>(window, "InputFileGrid")->setCellText(1, 1, QString());
        Control<QComboBox>(window, "ComboBox_Substance")->setEditText(QStringLiteral("MySubst"));
        QVERIFY(window.CollectSettings());
        QCOMPARE(window.Settings().inputFiles[0].segment, -1);
        QCOMPARE(QString::fromStdString(window.Settings().substanceSelection), QString());
    }

    void unitRules() {
        MessageRecorder messages;
        TMainForm window;
        // Button 1 fills in µg/L and factor 1000 and writes both into the settings at once,
        // without CollectSettings.
        Control<QButtonGroup>(window, "UnitButtons")->button(1)->click();
        QCOMPARE(Control<QLineEdit>(window, "Edit_UnitString")->text(), QStringLiteral("µg/L"));
        QCOMPARE(Control<QLineEdit>(window, "Edit_convFactor")->text(), QStringLiteral("1000"));
        QCOMPARE(window.Settings().unitFactor, 1000.0f);
        QCOMPARE(window.Settings().unitId, 1);

        // The stored factor is set directly, so the free-unit button (button 2) must show the
        // existing factor. 1234 is shown with two digits as 1.2E3, as in numberDisplay_data. Both
        // edits become enabled, and the unit text keeps µg/L.
        window.Settings().unitFactor = 1234.0f;
        Control<QButtonGroup>(window, "UnitButtons")->button(2)->click();
        QCOMPARE(Control<QLineEdit>(window, "Edit_convFactor")->text(), QStringLiteral("1.2E3"));
        QVERIFY(Control<QLineEdit>(window, "Edit_convFactor")->isEnabled());
        QVERIFY(Control<QLineEdit>(window, "Edit_UnitString")->isEnabled());
        QCOMPARE(Control<QLineEdit>(window, "Edit_UnitString")->text(), QStringLiteral("µg/L"));

        // Editing the unit text updates unitName immediately. The factor text is taken only when
        // TakeConversionFactor runs.
        Control<QLineEdit>(window, "Edit_UnitString")->setText(QStringLiteral("ng/L"));
        QCOMPARE(QString::fromStdString(window.Settings().unitName), QStringLiteral("ng/L"));
        Control<QLineEdit>(window, "Edit_convFactor")->setText(QStringLiteral("0.5"));
        window.TakeConversionFactor();
        QCOMPARE(window.Settings().unitFactor, 0.5f);
        QCOMPARE(Control<QLineEdit>(window, "Edit_convFactor")->text(), QStringLiteral("0.5"));
        QVERIFY(messages.shown.isEmpty());

        window.Settings().settingsSaved = true;
        // An unparsable factor gives a Plain message and falls back to unit 0: mg/L, factor 1 and
        // a disabled factor edit. The saved flag is cleared because the settings changed.
        Control<QLineEdit>(window, "Edit_convFactor")->setText(QStringLiteral("abc"));
        window.TakeConversionFactor();
        QCOMPARE(messages.Texts(),
                 QStringList{QStringLiteral("Please enter a number as conversion factor!")});
        QCOMPARE(messages.shown[0].kind, MessageKind::Plain);
        QCOMPARE(Control<QButtonGroup>(window, "UnitButtons")->checkedId(), 0);
        QCOMPARE(window.Settings().unitFactor, 1.0f);
        QCOMPARE(QString::fromStdString(window.Settings().unitName), QStringLiteral("mg/L"));
        QCOMPARE(Control<QLineEdit>(window, "Edit_convFactor")->text(), QStringLiteral("1"));
        QVERIFY(!Control<QLineEdit>(window, "Edit_convFactor")->isEnabled());
        QVERIFY(!window.Settings().settingsSaved);
    }

    void periodSpinRules() {
        TMainForm window;
        // Item 1 enables the two period spins. activated is emitted by hand because QComboBox
        // emits it only for a user's choice, not for setCurrentIndex.
        Control<QComboBox>(window, "EvaluationPeriodCombo")->setCurrentIndex(1);
        emit Control<QComboBox>(window, "EvaluationPeriodCombo")->activated(1);
        QVERIFY(Control<QSpinBox>(window, "EvaluationPeriodStartSpin")->isEnabled());
        QVERIFY(Control<QSpinBox>(window, "EvaluationPeriodEndSpin")->isEnabled());

        // The focus steps below need a shown, active window. Focus arrives as events, hence
        // QTRY_VERIFY in moveFocus.
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto moveFocus = [](QWidget* to) {
            to->setFocus();
            QTRY_VERIFY(to->hasFocus());
        };

        window.Settings().settingsSaved = true;
        // Start 400 exceeds end 365. Leaving the start spin raises the end to 400 and clears the
        // saved flag.
        moveFocus(Control<QSpinBox>(window, "EvaluationPeriodStartSpin"));
        Control<QSpinBox>(window, "EvaluationPeriodStartSpin")->setValue(400);
        moveFocus(Control<QLineEdit>(window, "LOQEdit"));
        QCOMPARE(Control<QSpinBox>(window, "EvaluationPeriodEndSpin")->value(), 400);
        QVERIFY(!window.Settings().settingsSaved);

        // Lowering the end to 100, below start 400, pulls the start down to 100 once the end spin
        // is left.
        moveFocus(Control<QSpinBox>(window, "EvaluationPeriodEndSpin"));
        Control<QSpinBox>(window, "EvaluationPeriodEndSpin")->setValue(100);
        moveFocus(Control<QLineEdit>(window, "LOQEdit"));
        QCOMPARE(Control<QSpinBox>(window, "EvaluationPeriodStartSpin")->value(), 100);

        // Another window taking the focus does not leave the spin; the next control does.
        window.Settings().settingsSaved = true;
        moveFocus(Control<QSpinBox>(window, "EvaluationPeriodStartSpin"));
        Control<QSpinBox>(window, "EvaluationPeriodStartSpin")->setValue(500);
        {
            QWidget other;
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        QCOMPARE(Control<QSpinBox>(window, "EvaluationPeriodEndSpin")->value(), 100);
        QVERIFY(window.Settings().settingsSaved);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Entering the start spin again and then leaving it applies the pending 500, which raises
        // the end to 500.
        moveFocus(Control<QSpinBox>(window, "EvaluationPeriodStartSpin"));
        moveFocus(Control<QLineEdit>(window, "LOQEdit"));
        QCOMPARE(Control<QSpinBox>(window, "EvaluationPeriodEndSpin")->value(), 500);

        // QSpinBox::setValue clamps to the spin's range, so 5000000 becomes the maximum, 999999.
        Control<QSpinBox>(window, "EvaluationPeriodStartSpin")->setValue(5000000);
        QCOMPARE(Control<QSpinBox>(window, "EvaluationPeriodStartSpin")->value(), 999999);

        // Going back to item 0 disables the spins again.
        Control<QComboBox>(window, "EvaluationPeriodCombo")->setCurrentIndex(0);
        emit Control<QComboBox>(window, "EvaluationPeriodCombo")->activated(0);
        QVERIFY(!Control<QSpinBox>(window, "EvaluationPeriodStartSpin")->isEnabled());
    }

    void loadedPercentileIsClamped() {
        MessageRecorder messages;
        QTemporaryDir dir;
        TMainForm window;
        // A loaded percentile of 100 lies above the spin's range. ShowSettings shows 99, and
        // CollectSettings stores that 99 back, so the clamp reaches the settings.
        window.Settings().userPercentile = 100;
        window.ShowSettings();
        QCOMPARE(Control<QSpinBox>(window, "UserDefinedPercentileSpin")->value(), 99);
        MakeCollectable(window, dir);
        QVERIFY(window.CollectSettings());
        QCOMPARE(window.Settings().userPercentile, 99);
    }

    void spinTextThatIsNoNumberReadsAsMinimum() {
        MessageRecorder messages;
        QTemporaryDir dir;
        TMainForm window;
        MakeCollectable(window, dir);
        // Clearing a spin's line edit leaves text that is no number. Collection reads it as the
        // spin's minimum, 1 for the window size and 0 for the period start, and writes that text
        // back into the spin. The start is set to 10 first, so 0 cannot be a leftover value.
        Control<QSpinBox>(window, "UserDefinedWindowSizeSpin")->findChild<QLineEdit*>()->clear();
        Control<QSpinBox>(window, "EvaluationPeriodStartSpin")->setValue(10);
        Control<QSpinBox>(window, "EvaluationPeriodStartSpin")->findChild<QLineEdit*>()->clear();
        QVERIFY(window.CollectSettings());
        QCOMPARE(window.Settings().userWindowSize, 1);
        QCOMPARE(Control<QSpinBox>(window, "UserDefinedWindowSizeSpin")->text(),
                 QStringLiteral("1"));
        QCOMPARE(window.Settings().periodStart, 0);
        QCOMPARE(Control<QSpinBox>(window, "EvaluationPeriodStartSpin")->text(),
                 QStringLiteral("0"));
    }

    // margin is the grid width minus the width of the file name column. The two .out sources keep
    // 87 instead of 23, 64 more; 64 is the segment column width checked in
    // concentrationFileListHasOneColumn.
    void fileNameColumnLeavesRoomForSegmentsOfOutFilesOnly_data() {
        QTest::addColumn<int>("dataSource");
        QTest::addColumn<int>("margin");
        QTest::newRow("cwa") << 0 << 23;
        QTest::newRow("con") << 1 << 23;
        QTest::newRow("4.4.3") << 2 << 87;
        QTest::newRow("5.5.3") << 3 << 87;
    }

    void fileNameColumnLeavesRoomForSegmentsOfOutFilesOnly() {
        QFETCH(int, dataSource);
        QFETCH(int, margin);
        TMainForm window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.Settings().dataSource = dataSource;
        window.ShowSettings();
        // Makes sure the grid has real width, so the subtraction below is meaningful.
        QVERIFY(Control<TAGrid>(window, "InputFileGrid")->width() > 200);
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->columnWidth(0),
                 Control<TAGrid>(window, "InputFileGrid")->width() - margin);
    }

    void leavingFactorEditTakesFactorAsShown() {
        MessageRecorder messages;
        TMainForm window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // As in unitRules, 1234 is shown as 1.2E3. Leaving the edit parses that shown text, so the
        // stored factor becomes 1200, not 1234, and the saved flag is cleared.
        window.Settings().unitFactor = 1234.0f;
        Control<QButtonGroup>(window, "UnitButtons")->button(2)->click();
        QCOMPARE(Control<QLineEdit>(window, "Edit_convFactor")->text(), QStringLiteral("1.2E3"));
        window.Settings().settingsSaved = true;
        Control<QLineEdit>(window, "Edit_convFactor")->setFocus();
        QTRY_VERIFY(Control<QLineEdit>(window, "Edit_convFactor")->hasFocus());
        Control<QLineEdit>(window, "LOQEdit")->setFocus();
        QTRY_VERIFY(Control<QLineEdit>(window, "LOQEdit")->hasFocus());
        QCOMPARE(window.Settings().unitFactor, 1200.0f);
        QVERIFY(!window.Settings().settingsSaved);

        // Enter does not leave the edit.
        Control<QLineEdit>(window, "Edit_convFactor")->setFocus();
        QTRY_VERIFY(Control<QLineEdit>(window, "Edit_convFactor")->hasFocus());
        Control<QLineEdit>(window, "Edit_convFactor")->setText(QStringLiteral("abc"));
        // Return with an invalid text raises no message. Only moving the focus to another control
        // runs the check and its fallback to unit 0.
        QTest::keyClick(Control<QLineEdit>(window, "Edit_convFactor"), Qt::Key_Return);
        QVERIFY(messages.shown.isEmpty());
        Control<QLineEdit>(window, "LOQEdit")->setFocus();
        QTRY_VERIFY(Control<QLineEdit>(window, "LOQEdit")->hasFocus());
        QCOMPARE(messages.Texts(),
                 QStringList{QStringLiteral("Please enter a number as conversion factor!")});
        QCOMPARE(Control<QButtonGroup>(window, "UnitButtons")->checkedId(), 0);
    }

    // The filter string lists description and pattern pairs separated by '|'. In these rows, only
    // con has no segment column, and the substance list is enabled only for the two .out sources.
    void showSettingsSetsUpInputSide_data() {
        QTest::addColumn<int>("dataSource");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("segmentColumn");
        QTest::addColumn<bool>("substanceEnabled");
        QTest::newRow("cwa") << 0 << "cwa"
                             << "TOXSWA concentration file (*.cwa)|*.cwa|All files (*.*)|*.*"
                             << true << false;
        QTest::newRow("con") << 1 << "con"
                             << "Concentration file (*.con)|*.con|All files (*.*)|*.*" << false
                             << false;
        QTest::newRow("4.4.3")
            << 2 << "out"
            << "TOXSWA 4.4.3 concentration file (*.out)|*.out|All files (*.*)|*.*" << true << true;
        QTest::newRow("5.5.3")
            << 3 << "out"
            << "TOXSWA 5.5.3 concentration file (*.out)|*.out|All files (*.*)|*.*" << true << true;
    }

    void showSettingsSetsUpInputSide() {
        QFETCH(int, dataSource);
        QFETCH(bool, segmentColumn);
        QFETCH(bool, substanceEnabled);
        TMainForm window;
        window.Settings().dataSource = dataSource;
        window.Settings().substanceSelection = "MySubst";
        // One input with segment 7. When the grid has a single column, the segment cell reads as
        // an empty string.
        window.Settings().inputFiles = {{"/data/run.x", 7}};
        window.ShowSettings();
        QTEST(window.AddFileDefaultExtension(), "extension");
        QTEST(window.AddFileFilter(), "filter");
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->columnCount(), segmentColumn ? 2 : 1);
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->cellText(0, 1),
                 segmentColumn ? QStringLiteral("Segment") : QString());
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->cellText(1, 0),
                 QStringLiteral("/data/run.x"));
        QCOMPARE(Control<TAGrid>(window, "InputFileGrid")->cellText(1, 1),
                 segmentColumn ? QStringLiteral("7") : QString());
        QCOMPARE(Control<QComboBox>(window, "ComboBox_Substance")->isEnabled(), substanceEnabled);
        // In these rows, the hour group is enabled only for data source 2.
        QCOMPARE(Control<QGroupBox>(window, "RadioGroup_Hour")->isEnabled(), dataSource == 2);
        if (substanceEnabled) {
            // The substance list holds just the loaded selection.
            QCOMPARE(Control<QComboBox>(window, "ComboBox_Substance")->count(), 1);
            QCOMPARE(Control<QComboBox>(window, "ComboBox_Substance")->currentText(),
                     QStringLiteral("MySubst"));
        }
    }

    void showSettingsInformsAboutReversedPeriod() {
        MessageRecorder messages;
        TMainForm window;
        window.Settings().evaluationPeriod = 1;
        window.Settings().periodStart = 200;
        window.Settings().periodEnd = 100;
        // A start after the end is shown as loaded, not swapped, and one Information message is
        // raised.
        window.ShowSettings();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, MessageKind::Information);
        QCOMPARE(Control<QSpinBox>(window, "EvaluationPeriodStartSpin")->value(), 200);
        QCOMPARE(Control<QSpinBox>(window, "EvaluationPeriodEndSpin")->value(), 100);
        QVERIFY(Control<QSpinBox>(window, "EvaluationPeriodStartSpin")->isEnabled());
    }

    void editsClearSavedFlagButTimeOptionDoesNot() {
        TMainForm window;
        // Mode item 2 enables the hour group used below.
        Control<QComboBox>(window, "ComboBox_ModeSelect")->setCurrentIndex(2);
        window.ApplyModeChoice();
        QVERIFY(Control<QGroupBox>(window, "RadioGroup_Hour")->isEnabled());
        window.Settings().settingsSaved = true;
        // Choosing an hour updates hourIndex but leaves the saved flag set.
        Control<QButtonGroup>(window, "HourButtons")->button(1)->click();
        QCOMPARE(window.Settings().hourIndex, 1);
        QVERIFY(window.Settings().settingsSaved);
        Control<QLineEdit>(window, "LOQEdit")->setText(QStringLiteral("1"));
        QVERIFY(!window.Settings().settingsSaved);
        window.Settings().settingsSaved = true;
        // Typing a digit into the thresholds grid counts as an edit and clears the flag.
        QTest::keyClick(Control<TAGrid>(window, "ThresholdsGrid"), Qt::Key_5);
        QVERIFY(!window.Settings().settingsSaved);
        window.Settings().settingsSaved = true;
        Control<QSpinBox>(window, "UserDefinedWindowSizeSpin")->setValue(7);
        QVERIFY(!window.Settings().settingsSaved);
        window.Settings().settingsSaved = true;
        // Return in the percentile spin clears the flag, although the value stays 95.
        QTest::keyClick(Control<QSpinBox>(window, "UserDefinedPercentileSpin"), Qt::Key_Return);
        QVERIFY(!window.Settings().settingsSaved);
        QCOMPARE(Control<QSpinBox>(window, "UserDefinedPercentileSpin")->value(), 95);
        // A key that types nothing changes nothing; emptying the text does.
        window.Settings().settingsSaved = true;
        QTest::keyClick(Control<QSpinBox>(window, "UserDefinedPercentileSpin"), Qt::Key_Left);
        QVERIFY(window.Settings().settingsSaved);
        Control<QSpinBox>(window, "UserDefinedWindowSizeSpin")->findChild<QLineEdit*>()->clear();
        QVERIFY(!window.Settings().settingsSaved);
    }

    void folderChoice() {
        DialogRecorder dialogs;
        TMainForm window;
        window.Settings().outputDirectory = "/previous";
        window.Settings().settingsSaved = true;
        // With no answer queued, the request still carries the title and the previous folder as
        // its preset path, and both the output directory and the saved flag stay as they were.
        window.ChooseOutputDirectory();
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests[0].kind, FileDialogKind::Folder);
        QCOMPARE(dialogs.requests[0].request.title, QStringLiteral("Select a folder:"));
        QCOMPARE(dialogs.requests[0].request.presetPath, QStringLiteral("/previous"));
        QCOMPARE(QString::fromStdString(window.Settings().outputDirectory),
                 QStringLiteral("/previous"));
        QVERIFY(window.Settings().settingsSaved);

        // A queued answer becomes the output folder, is shown in the edit, and clears the saved
        // flag.
        dialogs.answers << QStringList{QStringLiteral("/chosen")};
        window.ChooseOutputDirectory();
        QCOMPARE(QString::fromStdString(window.Settings().outputDirectory),
                 QStringLiteral("/chosen"));
        QCOMPARE(Control<QLineEdit>(window, "OutputDirEdit")->text(), QStringLiteral("/chosen"));
        QVERIFY(!window.Settings().settingsSaved);
    }

    void placementFitsAvailableArea_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("minimum");
        // Preferred 1324 by 863 plus the 16 by 48 frame gives 1340 by 911. Centred in 1920 by
        // 1040, x = (1920 - 1340) / 2 = 290 and y = (1040 - 911) / 2 = 64.5, taken as 64.
        QTest::newRow("large screen, preferred size centred")
            << QRect(0, 0, 1920, 1040) << QPoint(290, 64) << QSize(1324, 863) << QSize(780, 469);
        // The width fits: x = (1366 - 1340) / 2 = 13. The height does not, so the client height
        // becomes 740 - 48 = 692, placed at the area's top, y 28.
        QTest::newRow("1366 x 768 with a panel")
            << QRect(0, 28, 1366, 740) << QPoint(13, 28) << QSize(1324, 692) << QSize(780, 469);
        // Both sides shrink to the area less the frame: 800 - 16 = 784 and 500 - 48 = 452. The
        // minimum height drops to 452, while the minimum width of 780 still fits.
        QTest::newRow("1600 x 1000 at scale 2")
            << QRect(0, 0, 800, 500) << QPoint(0, 0) << QSize(784, 452) << QSize(780, 452);
        // The position starts at the area's x of 1920. 683 - 16 = 667 and 384 - 48 = 336 are both
        // below the minimum, so the minimum becomes the size itself.
        QTest::newRow("1366 x 768 at scale 2, second screen")
            << QRect(1920, 0, 683, 384) << QPoint(1920, 0) << QSize(667, 336) << QSize(667, 336);
    }

    void placementFitsAvailableArea() {
        QFETCH(QRect, available);
        const WindowPlacement placement =
            PlaceInArea(QSize(1324, 863), QSize(780, 469), available, QSize(16, 48));
        QTEST(placement.framePosition, "position");
        QTEST(placement.size, "size");
        QTEST(placement.minimumSize, "minimum");
        // In every row, the whole frame including decorations must lie inside the available area.
        const QRect frame(placement.framePosition, placement.size + QSize(16, 48));
        QVERIFY(available.contains(frame));
    }

    void leftColumnKeepsGroupsReadableAtMinimumSize() {
        TMainForm window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // At the minimum size, every group in the scrolled left column except the one holding the
        // thresholds grid gets at least its size hint height, and so does each unit radio. The
        // column scrolls instead, so its scroll bar has a range.
        window.resize(window.minimumSize());
        // The window system may apply the resize later, so the height is polled.
        QTRY_COMPARE(window.height(), window.minimumHeight());
        auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("LeftColumnScroll"));
        QVERIFY(scroll != nullptr);
        const QList<QGroupBox*> groups = scroll->widget()->findChildren<QGroupBox*>();
        QCOMPARE(groups.size(), 5);
        for (const QGroupBox* group : groups) {
            if (group->isAncestorOf(Control<TAGrid>(window, "ThresholdsGrid"))) continue;
            QVERIFY2(group->height() >= group->sizeHint().height(), qPrintable(group->title()));
        }
        for (const QRadioButton* radio :
             Control<QGroupBox>(window, "RadioGroup_Unit")->findChildren<QRadioButton*>()) {
            QVERIFY2(radio->height() >= radio->sizeHint().height(), qPrintable(radio->text()));
        }
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // The period list is as wide as its longest item.
        QVERIFY(Control<QComboBox>(window, "EvaluationPeriodCombo")->width() >=
                Control<QComboBox>(window, "EvaluationPeriodCombo")
                    ->fontMetrics()
                    .horizontalAdvance(QStringLiteral("User defined period")));
    }

    void tabLeavesEachGrid_data() {
        QTest::addColumn<bool>("thresholds");
        QTest::addColumn<bool>("editing");
        QTest::newRow("threshold grid") << true << false;
        QTest::newRow("threshold grid, cell editor open") << true << true;
        QTest::newRow("input grid") << false << false;
        QTest::newRow("input grid, cell editor open") << false << true;
    }

    void tabLeavesEachGrid() {
        QFETCH(bool, thresholds);
        QFETCH(bool, editing);
        TMainForm window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        TAGrid* grid = thresholds ? Control<TAGrid>(window, "ThresholdsGrid")
                                  : Control<TAGrid>(window, "InputFileGrid");
        const int column = thresholds ? 1 : 0;
        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentCell(1, column);
        QTRY_VERIFY(grid->hasFocus());
        // Typing with the focus on the grid opens the cell editor. The focus then lies in the
        // editor, so Tab is sent to QApplication::focusWidget rather than to the grid.
        if (editing) TypeIntoFocus(QStringLiteral("7"));
        QCOMPARE(grid->isEditing(), editing);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        QVERIFY(next != nullptr);
        QVERIFY(next != grid && !grid->isAncestorOf(next));
        // Tab closes the editor and commits the typed 7. Without editing, the cell stays empty.
        QVERIFY(!grid->isEditing());
        QCOMPARE(grid->cellText(1, column), editing ? QStringLiteral("7") : QString());

        // Shift+Tab from the next control returns into the grid, and a second Shift+Tab leaves it
        // backwards, with the current cell kept at row 1 in the same column.
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(QApplication::focusWidget() != grid);
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(grid->currentColumn(), column);
    }

    void concentrationFileListHasOneColumn() {
        TMainForm window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.Settings().dataSource = 1;
        window.Settings().inputFiles = {{"/data/a.con", -1}, {"/data/b.con", -1}};
        window.ShowSettings();
        TAGrid& grid = *Control<TAGrid>(window, "InputFileGrid");
        QCOMPARE(grid.columnCount(), 1);

        grid.setFocus();
        grid.setCurrentCell(1, 0);
        grid.selectAll();
        // Ctrl+C with everything selected copies one CRLF-terminated line per row, with no tab
        // since there is one column. The empty third row still yields its own line.
        QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.startsWith(QStringLiteral("/data/a.con\r\n/data/b.con\r\n\r\n")));
        QVERIFY(!copied.contains(QLatin1Char('\t')));

        grid.clearSelection();
        grid.setCurrentCell(3, 0);
        // Pasting two tab-separated fields into the single-column grid keeps only the first field
        // and adds no column.
        QGuiApplication::clipboard()->setText(QStringLiteral("c.con\tb\r\n"));
        QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(grid.cellText(3, 0), QStringLiteral("c.con"));
        QCOMPARE(grid.columnCount(), 1);

        // Another data source brings the segment column back, empty.
        Control<QComboBox>(window, "ComboBox_ModeSelect")->setCurrentIndex(3);
        // Switching the mode brings the second column back with its header and a width of 64.
        window.ApplyModeChoice();
        QCOMPARE(grid.columnCount(), 2);
        QCOMPARE(grid.cellText(0, 1), QStringLiteral("Segment"));
        QCOMPARE(grid.columnWidth(1), 64);
    }

    void onlyKeysThatChangeACellClearSavedFlag_data() {
        QTest::addColumn<bool>("thresholds");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("edits");
        const int ctrl = int(Qt::ControlModifier);
        for (const bool thresholds : {true, false}) {
            const char* grid = thresholds ? "threshold grid" : "input grid";
            // row adds a named data row and streams the thresholds value into it; the caller
            // appends key, modifiers and edits.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", grid, name) << thresholds;
            };
            // Bare modifier keys, an arrow, copying and an Alt shortcut leave the cell as it is. A
            // digit, Delete, cut and paste change it.
            row("bare Alt") << int(Qt::Key_Alt) << int(Qt::AltModifier) << false;
            row("bare Ctrl") << int(Qt::Key_Control) << ctrl << false;
            row("bare Shift") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << false;
            row("arrow") << int(Qt::Key_Down) << 0 << false;
            row("Ctrl+C") << int(Qt::Key_C) << ctrl << false;
            row("Alt+F") << int(Qt::Key_F) << int(Qt::AltModifier) << false;
            row("digit") << int(Qt::Key_5) << 0 << true;
            row("Delete") << int(Qt::Key_Delete) << 0 << true;
            row("Ctrl+X") << int(Qt::Key_X) << ctrl << true;
            row("Ctrl+V") << int(Qt::Key_V) << ctrl << true;
        }
    }

    void onlyKeysThatChangeACellClearSavedFlag() {
        QFETCH(bool, thresholds);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, edits);
        TMainForm window;
        TAGrid* grid = thresholds ? Control<TAGrid>(window, "ThresholdsGrid")
                                  : Control<TAGrid>(window, "InputFileGrid");
        grid->setCurrentCell(1, thresholds ? 1 : 0);
        // The clipboard holds one cell, so Ctrl+V has something to paste.
        QGuiApplication::clipboard()->setText(QStringLiteral("x\r\n"));
        window.Settings().settingsSaved = true;
        QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The flag must be cleared exactly for the keys that edit.
        QCOMPARE(window.Settings().settingsSaved, !edits);
    }

    void runChecksSettingsAndSaving() {
        MessageRecorder messages;
        QTemporaryDir dir;
        TMainForm window;
        // In a fresh window, the run stops at the input-files check.
        window.StartRun();
        QCOMPARE(messages.Texts(),
                 QStringList{QStringLiteral("Please select one or more input files!")});
        MakeCollectable(window, dir);
        // Settings that collect are still refused while they are unsaved.
        window.StartRun();
        QCOMPARE(messages.Texts().last(), QStringLiteral("Please save settings first!"));

        // A series of the same name in another folder would replace the first one's results:
        // the run is refused before anything else, naming both entries.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("other")));
        const QString other = dir.filePath(QStringLiteral("other/a.con"));
        // The new file is also named a.con. The expected "a_*" in the message shows that it shares
        // its stem with input 1.
        WriteBytes(other, "t\tc\n");
        Control<TAGrid>(window, "InputFileGrid")->setCellText(2, 0, other);
        // The flag is set by hand, so the saving check passes and only the name clash can stop the
        // run.
        window.Settings().settingsSaved = true;
        window.StartRun();
        QCOMPARE(messages.shown.last().kind, MessageKind::Error);
        QVERIFY2(messages.Texts().last().contains(QStringLiteral(
                     "- Input files 1 and 2 would write the same result files \"a_*\"")),
                 qPrintable(messages.Texts().last()));
    }
};

// Creates the application and runs the private slots in declaration order. The .moc include
// supplies the meta-object code for the QObject class defined in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
