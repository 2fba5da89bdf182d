/*
 * Parses KIVO_GUI's command line with QCommandLineParser into a GuiCommandLine. The result tells
 * the caller to start the window, print help or version, fail with a message, or write a report
 * without a window. ParseGuiCommandLine picks the action in a fixed precedence: help, version,
 * parse error, --report, stray report options, then too many settings files. FinishCommandLine
 * prints the text of ShowText or Fail and returns the exit code. OpenSettingsFileFromCommandLine
 * passes the settings file of a Start to the main window.
 */
#include "frontend/command_line.h"

#include <QCommandLineParser>
#include <QLocale>
#include <cstdio>

#include "frontend/main_window.h"
#include "kivo_version.h"

namespace kivo::gui {
namespace {

const char* const kDescription =
    "KIVO GUI edits KIVO settings files (.kvo), starts the analysis engine KIVO on them\n"
    "and shows the results as tables, a concentration graph and distributions.";

QString VersionText() {
    // The text ends with a newline because FinishCommandLine prints it with fputs, which adds
    // none.
    return QStringLiteral("KIVO_GUI (Kivoscope) %1\n").arg(QStringLiteral(KIVO_VERSION));
}

/// The help text with the program's own name in place of Qt's stand-in for a missing
/// application object (the help is answered before one exists).
QString HelpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), QStringLiteral("KIVO_GUI"));
    return text;
}

/// The options of --report in the order report, output, rac, run, locale.
void ReadReportOptions(const QCommandLineParser& parser, const QList<QCommandLineOption>& options,
                       GuiCommandLine& result) {
    // Every failure message ends with the same pointer to --help.
    const auto fail = [&result](const QString& problem) {
        result.action = GuiCommandLine::Action::Fail;
        result.text = problem + QStringLiteral("\nTry 'KIVO_GUI --help'.\n");
    };
    // The action starts as Report and may turn into Fail below. reportAsked stays true either way,
    // so a failed report request is still known as one.
    result.action = GuiCommandLine::Action::Report;
    result.reportAsked = true;
    // The indexes follow the order of the list ParseGuiCommandLine passes; changing one order
    // breaks the other.
    result.settingsFile = parser.value(options[0]);
    result.reportFile = parser.value(options[1]);
    result.runFirst = parser.isSet(options[3]);
    result.localeName = parser.value(options[4]);
    // The settings file is the value of --report, so any positional argument is an error.
    if (!parser.positionalArguments().isEmpty()) {
        fail(QStringLiteral("--report takes its settings file after it, and no other."));
    } else if (result.reportFile.isEmpty()) {
        fail(QStringLiteral("--report needs the report file: -o FILE.pdf or -o FILE.html."));
    } else if (parser.isSet(options[2])) {
        bool ok = false;
        // The C locale makes the decimal separator a point whatever the system locale: "0.5" is
        // read, "0,5" fails.
        const double value = QLocale::c().toDouble(parser.value(options[2]), &ok);
        // Zero, negative and unreadable values fail; without --rac, rac stays empty.
        if (ok && value > 0.0) {
            result.rac = value;
        } else {
            fail(QStringLiteral("--rac needs a positive number (with a point): ") +
                 parser.value(options[2]));
        }
    }
}

}  // namespace

QStringList CommandLineArguments(int argc, char** argv) {
    QStringList arguments;
    // Each argument is decoded with the system's local 8-bit encoding, the program name included.
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

GuiCommandLine ParseGuiCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    // Qt's own options (-platform, -style) are single-dash words, not bundles of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("settings"),
                                 QStringLiteral("Settings file (.kvo) to open."),
                                 QStringLiteral("[settings]"));
    const QCommandLineOption report(
        QStringLiteral("report"),
        QStringLiteral("Write the assessment report of the results of <settings> without a "
                       "window (needs -o)."),
        QStringLiteral("settings"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Report file to write: .pdf or .html."),
                                    QStringLiteral("file"));
    const QCommandLineOption rac(QStringLiteral("rac"),
                                 QStringLiteral("Regulatory acceptable concentration to mark "
                                                "in the report, in the run's unit."),
                                 QStringLiteral("value"));
    const QCommandLineOption run(QStringLiteral("run"),
                                 QStringLiteral("Run the analysis before writing the report."));
    const QCommandLineOption locale(
        QStringLiteral("locale"),
        QStringLiteral("Locale of the report's numbers (e.g. de_DE); default: a point."),
        QStringLiteral("name"));
    parser.addOptions({report, output, rac, run, locale});

    GuiCommandLine result;
    const bool parsed = parser.parse(arguments);
    // Help and version are checked before the parse result, so "--help --bogus" still prints the
    // help. help-all is tested by name because addHelpOption does not return it.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        result.action = GuiCommandLine::Action::ShowText;
        result.text = HelpText(parser);
    } else if (parser.isSet(version)) {
        result.action = GuiCommandLine::Action::ShowText;
        result.text = VersionText();
    } else if (!parsed) {
        result.action = GuiCommandLine::Action::Fail;
        result.text = parser.errorText() + QStringLiteral("\nTry 'KIVO_GUI --help'.\n");
    } else if (parser.isSet(report)) {
        ReadReportOptions(parser, {report, output, rac, run, locale}, result);
    } else if (parser.isSet(output) || parser.isSet(rac) || parser.isSet(run) ||
               parser.isSet(locale)) {
        result.action = GuiCommandLine::Action::Fail;
        result.text = QStringLiteral(
            "-o, --rac, --run and --locale belong to --report.\n"
            "Try 'KIVO_GUI --help'.\n");
    } else if (parser.positionalArguments().size() > 1) {
        result.action = GuiCommandLine::Action::Fail;
        result.text = QStringLiteral(
            "Only one settings file can be opened.\n"
            "Try 'KIVO_GUI --help'.\n");
    } else if (!parser.positionalArguments().isEmpty()) {
        // With no settings file the action stays Start and the name stays empty.
        result.settingsFile = parser.positionalArguments().first();
    }
    return result;
}

int FinishCommandLine(const GuiCommandLine& commandLine) {
    const bool failed = commandLine.action == GuiCommandLine::Action::Fail;
    std::FILE* stream = failed ? stderr : stdout;
    // The text is converted back to the local 8-bit encoding for the console.
    std::fputs(commandLine.text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
    return failed ? 1 : 0;
}

void OpenSettingsFileFromCommandLine(TMainForm& mainForm, const QString& settingsFile) {
    if (!settingsFile.isEmpty()) mainForm.OpenSettingsFile(settingsFile);
}

}  // namespace kivo::gui
