// Runs with LANG=de_DE.UTF-8 in its environment (see CMakeLists.txt), as the program does for a
// German user: Qt then installs the comma locale in the C library too, so printf-style
// formatting would write "," where the settings file and the number display expect their own.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <cstdio>

#include "common/settings_format.h"
#include "frontend/main_window.h"
#include "frontend/settings_files.h"
#include "frontend/widgets/grid.h"
#include "frontend/widgets/number_display.h"
#include "frontend_test_support.h"

using namespace kivo::gui;
using namespace kivo::gui::test;

namespace {

// A settings file as the writer makes it: one concentration file, thresholds 0.5 and 1e-3,
// a custom unit with the given factor.
QString WriteSettingsFile(const QTemporaryDir& dir, float factor) {
    // The input file named in the settings is written first and holds only a header line.
    const QString input = dir.filePath(QStringLiteral("series.con"));
    WriteBytes(input, "t\tc\n");
    EditedSettings settings;
    settings.dataSource = 1;
    settings.inputFiles = {{input.toStdString(), -1}};
    settings.outputDirectory = dir.path().toStdString();
    settings.loq = 1e-10;
    settings.thresholdLevels = {0.5, 1e-3};
    settings.unitName = "ng/L";
    settings.unitFactor = factor;
    const QString path = dir.filePath(QStringLiteral("start.kvo"));
    // The file text is built by kivo::SettingsFileText from these values. The tests below compare
    // saved bytes with this exact output.
    const std::string text = kivo::SettingsFileText(ToSettingsFileValues(settings, 2));
    WriteBytes(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    return path;
}

// settingsSaved is set before the open, so the window starts from a saved state. The queued path
// is the answer the DialogRecorder gives when ChooseSettingsFileToOpen asks for a file.
void Open(TMainForm& window, DialogRecorder& dialogs, const QString& path) {
    window.Settings().settingsSaved = true;
    dialogs.answers << QStringList{path};
    window.ChooseSettingsFileToOpen();
}

// A focus change takes effect through the event loop, so QTRY_VERIFY waits until the widget really
// has focus. Leaving a field this way is how the tests below finish an edit.
void MoveFocus(QWidget* to) {
    to->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(to->hasFocus());
}

}  // namespace

class CommaLocaleTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        char buffer[16];
        // Under the comma locale, "%.1f" of 0.5 gives "0,5"; under the C locale it gives "0.5". If
        // the C library or QLocale lacks the comma, every test here is skipped instead of failing.
        std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
        if (QByteArray(buffer) != "0,5" || QLocale().decimalPoint() != QStringLiteral(",")) {
            QSKIP("the de_DE.UTF-8 locale is not installed here; `make deps` generates it");
        }
    }

    void startUpDisplay() {
        TMainForm window;
        // A fresh window shows the LOQ of 1e-10 in scientific form with a comma and four decimals.
        // Clicking unit button 1 changes the factor shown from 1 to 1000.
        QCOMPARE(Control<QLineEdit>(window, "LOQEdit")->text(), QStringLiteral("1,0000E-10"));
        QCOMPARE(Control<QLineEdit>(window, "Edit_convFactor")->text(), QStringLiteral("1"));
        Control<QButtonGroup>(window, "UnitButtons")->button(1)->click();
        QCOMPARE(Control<QLineEdit>(window, "Edit_convFactor")->text(), QStringLiteral("1000"));
    }

    void numbersShowTheSeparatorOnce_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("scientific");
        QTest::addColumn<QString>("general");
        // The scientific text has digits minus one decimals and a signed exponent: 5 digits give
        // "5,0000E-1", 2 digits give "1,0E+3". The general text drops a zero fraction and has no
        // plus sign, as in "1E3" and "1,2E3".
        QTest::newRow("half") << 0.5 << 5 << "5,0000E-1"
                              << "0,5";
        QTest::newRow("thousandth") << 1e-3 << 5 << "1,0000E-3"
                                    << "0,001";
        QTest::newRow("thousand") << 1000.0 << 5 << "1,0000E+3"
                                  << "1000";
        QTest::newRow("thousand, two digits") << 1000.0 << 2 << "1,0E+3"
                                              << "1E3";
        QTest::newRow("1234, two digits") << 1234.0 << 2 << "1,2E+3"
                                          << "1,2E3";
        QTest::newRow("negative, small") << -1.234e-5 << 5 << "-1,2340E-5"
                                         << "-1,234E-5";
    }

    void numbersShowTheSeparatorOnce() {
        QFETCH(double, value);
        QFETCH(int, digits);
        QTEST(ScientificText(value, digits), "scientific");
        QTEST(GeneralText(value, digits), "general");
        QFETCH(QString, scientific);
        // The scientific text must also parse back and reformat to the same string. For example,
        // "1,2E+3" reads as 1200 and shows again as "1,2E+3".
        const std::optional<double> readBack = ParseLocaleNumber(scientific);
        QVERIFY(readBack.has_value());
        QCOMPARE(ScientificText(*readBack, digits), scientific);
    }

    void loadShowSaveAndSaveAgain_data() {
        QTest::addColumn<float>("factor");
        QTest::addColumn<QString>("factorText");
        QTest::addColumn<QByteArray>("factorLine");
        // The factor shows with a comma on screen but is saved with a point, in six-decimal
        // exponent form with CRLF line ends, whatever the locale.
        QTest::newRow("half") << 0.5f << "0,5" << QByteArray("  UNIT_FACTOR: 5.000000e-01\r\n");
        QTest::newRow("thousand") << 1000.0f << "1000"
                                  << QByteArray("  UNIT_FACTOR: 1.000000e+03\r\n");
    }

    void loadShowSaveAndSaveAgain() {
        QFETCH(float, factor);
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        const QString original = WriteSettingsFile(dir, factor);
        const QByteArray originalBytes = ReadBytes(original);
        const QString copy = dir.filePath(QStringLiteral("copy.kvo"));
        // All saves go to the copy. After each save its bytes must equal the original's bytes,
        // read here beforehand.
        WriteBytes(copy, originalBytes);

        TMainForm window;
        // The window must be shown and active before MoveFocus can really move the focus between
        // its fields.
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Open(window, dialogs, copy);
        QCOMPARE(Control<TAGrid>(window, "ThresholdsGrid")->cellText(1, 1),
                 QStringLiteral("5,0000E-1"));
        QCOMPARE(Control<TAGrid>(window, "ThresholdsGrid")->cellText(2, 1),
                 QStringLiteral("1,0000E-3"));
        QCOMPARE(Control<QLineEdit>(window, "LOQEdit")->text(), QStringLiteral("1,0000E-10"));
        QTEST(Control<QLineEdit>(window, "Edit_convFactor")->text(), "factorText");

        // Passing through the factor edit keeps the factor.
        MoveFocus(Control<QLineEdit>(window, "Edit_convFactor"));
        MoveFocus(Control<QLineEdit>(window, "LOQEdit"));
        // The comparison is exact. If the shown text "0,5" were reparsed to a different float
        // while the focus passed through, this would fail.
        QCOMPARE(window.Settings().unitFactor, factor);
        QVERIFY(messages.shown.isEmpty());

        window.SaveSettings();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.Texts().join(QLatin1Char('\n'))));
        const QByteArray saved = ReadBytes(copy);
        // Saving unchanged settings must reproduce the file byte for byte, including CRLF ends and
        // point-separated numbers.
        QCOMPARE(saved, originalBytes);
        QFETCH(QByteArray, factorLine);
        QVERIFY(saved.contains(factorLine));
        QVERIFY(saved.contains("  THRESHOLD_CONCENTRATION_LEVEL: 5.000000e-01\r\n"));

        // A second window opens the saved copy and saves it again; the bytes must still be
        // unchanged, so the round trip survives a reload.
        TMainForm reopened;
        Open(reopened, dialogs, copy);
        reopened.SaveSettings();
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(ReadBytes(copy), originalBytes);
    }

    void typedCommaNumbersAreSavedWithPoint() {
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        const QString path = WriteSettingsFile(dir, 1.0f);
        TMainForm window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Open(window, dialogs, path);

        MoveFocus(Control<QLineEdit>(window, "LOQEdit"));
        Control<QLineEdit>(window, "LOQEdit")->selectAll();
        QTest::keyClicks(Control<QLineEdit>(window, "LOQEdit"), QStringLiteral("0,25"));
        MoveFocus(Control<TAGrid>(window, "ThresholdsGrid"));
        // Row 3 comes after the rows holding 0.5 and 1e-3, so the typed 2,5E-3 adds a third
        // threshold.
        Control<TAGrid>(window, "ThresholdsGrid")->setCurrentCell(3, 1);
        TypeIntoFocus(QStringLiteral("2,5E-3"));
        MoveFocus(Control<QLineEdit>(window, "Edit_convFactor"));
        Control<QLineEdit>(window, "Edit_convFactor")->selectAll();
        QTest::keyClicks(Control<QLineEdit>(window, "Edit_convFactor"), QStringLiteral("0,75"));
        // Ctrl+S is pressed while the factor edit still has focus. The saved UNIT_FACTOR of
        // 7.500000e-01 shows that the save picks up the typed "0,75" without a focus change first.
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);

        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.Texts().join(QLatin1Char('\n'))));
        const QByteArray saved = ReadBytes(path);
        QVERIFY(saved.contains("  LOQ: 2.500000e-01\r\n"));
        QVERIFY(saved.contains("  THRESHOLD_CONCENTRATION_LEVEL: 2.500000e-03\r\n"));
        QVERIFY(saved.contains("  UNIT_FACTOR: 7.500000e-01\r\n"));
        // After saving, the grid shows the typed "2,5E-3" again in four-decimal scientific form.
        QCOMPARE(Control<TAGrid>(window, "ThresholdsGrid")->cellText(3, 1),
                 QStringLiteral("2,5000E-3"));
        QVERIFY(window.Settings().settingsSaved);
    }

    // A point typed where the user writes a comma is refused as soon as the cell is left, with
    // the row named and the cursor back on it; Save names the row as well.
    void thresholdWithPointRefusedWhenCellIsLeft() {
        MessageRecorder messages;
        DialogRecorder dialogs;
        QTemporaryDir dir;
        TMainForm window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Open(window, dialogs, WriteSettingsFile(dir, 1.0f));

        MoveFocus(Control<TAGrid>(window, "ThresholdsGrid"));
        Control<TAGrid>(window, "ThresholdsGrid")->setCurrentCell(4, 1);
        TypeIntoFocus(QStringLiteral("2.5"));
        MoveFocus(Control<QLineEdit>(window, "LOQEdit"));
        const QString refused =
            QStringLiteral("'2.5' in row 4 is not a valid floating point value");
        // The refusal comes only after the focus has left the cell, hence QTRY_COMPARE. It quotes
        // the text as typed and names row 4.
        QTRY_COMPARE(messages.Texts(), QStringList{refused});
        QCOMPARE(messages.shown[0].kind, MessageKind::ConversionError);
        QTRY_VERIFY(Control<TAGrid>(window, "ThresholdsGrid")->hasFocus());
        QCOMPARE(Control<TAGrid>(window, "ThresholdsGrid")->currentRow(), 4);
        // The refused text is left in the cell as typed, ready to be corrected.
        QCOMPARE(Control<TAGrid>(window, "ThresholdsGrid")->cellText(4, 1), QStringLiteral("2.5"));

        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        // Ctrl+S checks the grid again and shows the same message a second time, and settingsSaved
        // stays false.
        QCOMPARE(messages.Texts(), (QStringList{refused, refused}));
        QVERIFY(!window.Settings().settingsSaved);

        Control<TAGrid>(window, "ThresholdsGrid")->setCellText(4, 1, QStringLiteral("2,5"));
        QTest::qWait(20);
        // Once the cell holds "2,5", no third message appears during the short wait.
        QCOMPARE(messages.shown.size(), 2);  // a number passes
    }
};

QTEST_MAIN(CommaLocaleTest)
#include "comma_locale_test.moc"
