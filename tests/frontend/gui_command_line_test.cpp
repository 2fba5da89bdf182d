/*
 * Checks the GUI's command-line parser against a table of argument lists. Each row gives the
 * arguments, the action the parser should choose, a piece of text its message must contain and the
 * settings file it should report. The single test function adds the program name in front of every
 * list before parsing, so the rows hold only what a user would type. Rows that expect no message
 * leave the text column empty.
 */
#include <QTest>

#include "frontend/command_line.h"
#include "kivo_version.h"

using kivo::gui::GuiCommandLine;
using kivo::gui::ParseGuiCommandLine;

// Declaring Action as a metatype lets QTest::addColumn and QFETCH carry it as a column of the data
// table.
Q_DECLARE_METATYPE(GuiCommandLine::Action)

class CommandLineTest : public QObject {
    Q_OBJECT

  private slots:
    void ParsesArguments_data();
    void ParsesArguments();
};

void CommandLineTest::ParsesArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<GuiCommandLine::Action>("action");
    QTest::addColumn<QString>("textPart");
    // Each row's textPart is matched with contains rather than equality, so a row names only a
    // distinctive part of help or error text.
    QTest::addColumn<QString>("settingsFile");
    using Action = GuiCommandLine::Action;
    QTest::newRow("nothing") << QStringList{} << Action::Start << QString() << QString();
    QTest::newRow("settings file") << QStringList{"/data/run one.kvo"} << Action::Start << QString()
                                   << QStringLiteral("/data/run one.kvo");
    QTest::newRow("help") << QStringList{"--help"} << Action::ShowText
                          << QStringLiteral("[options] [settings]") << QString();
    QTest::newRow("help all") << QStringList{"--help-all"} << Action::ShowText
                              << QStringLiteral("Settings file (.kvo) to open.") << QString();
    // A help option wins even when a settings file comes before it.
    QTest::newRow("help beside a file") << QStringList{"run.kvo", "-h"} << Action::ShowText
                                        << QStringLiteral("--version") << QString();
    QTest::newRow("version") << QStringList{"--version"} << Action::ShowText
                             << QStringLiteral("KIVO_GUI (Kivoscope) " KIVO_VERSION "\n")
                             << QString();
    // "--" ends the options, so the "--help" after it is expected to be taken as the settings file
    // and the window to start normally.
    QTest::newRow("file named like an option")
        << QStringList{"--", "--help"} << Action::Start << QString() << QStringLiteral("--help");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << Action::Fail
                                    << QStringLiteral("Unknown option 'bogus'.") << QString();
    QTest::newRow("two files") << QStringList{"a.kvo", "b.kvo"} << Action::Fail
                               << QStringLiteral("Only one settings file") << QString();
    QTest::newRow("report") << QStringList{"--report", "run.kvo", "-o", "r.pdf", "--rac", "0.5"}
                            << Action::Report << QString() << QStringLiteral("run.kvo");
    // Although --report fails here for want of "-o FILE.pdf", the settings file is still expected
    // to be reported.
    QTest::newRow("report without file")
        << QStringList{"--report", "run.kvo"} << Action::Fail << QStringLiteral("-o FILE.pdf")
        << QStringLiteral("run.kvo");
    // A decimal comma is not accepted as the RAC value: "0,5" is expected to fail with the
    // positive-number message.
    QTest::newRow("report with a comma RAC")
        << QStringList{"--report", "run.kvo", "-o", "r.pdf", "--rac", "0,5"} << Action::Fail
        << QStringLiteral("--rac needs a positive number") << QStringLiteral("run.kvo");
    // "--run" given without "--report" is expected to fail with a message saying it belongs to
    // --report.
    QTest::newRow("report option alone") << QStringList{"run.kvo", "--run"} << Action::Fail
                                         << QStringLiteral("belong to --report") << QString();
}

void CommandLineTest::ParsesArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(GuiCommandLine::Action, action);
    QFETCH(QString, textPart);
    QFETCH(QString, settingsFile);

    // The program name goes first, as argv[0] would, so the "nothing" row really passes no user
    // arguments.
    const GuiCommandLine result =
        ParseGuiCommandLine(QStringList{QStringLiteral("KIVO_GUI")} + arguments);

    QCOMPARE(result.action, action);
    // On failure the whole text is printed, which shows what the parser wrote in place of the
    // missing part.
    QVERIFY2(result.text.contains(textPart), qPrintable(result.text));
    QCOMPARE(result.settingsFile, settingsFile);
}

QTEST_MAIN(CommandLineTest)
#include "gui_command_line_test.moc"
