#include "frontend/command_line.h"

#include <QCommandLineParser>
#include <cstdio>

#include "frontend/main_window.h"
#include "kivo_version.h"

namespace kivo::gui {
namespace {

const char* const kDescription =
    "KIVO GUI edits KIVO settings files (.kvo), starts the analysis engine KIVO on them\n"
    "and shows the results as tables, a concentration graph and distributions.";

QString VersionText() {
    return QStringLiteral("KIVO_GUI (Kivoscope) %1\n").arg(QStringLiteral(KIVO_VERSION));
}

/// The help text with the program's own name in place of Qt's stand-in for a missing
/// application object (the help is answered before one exists).
QString HelpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), QStringLiteral("KIVO_GUI"));
    return text;
}

}  // namespace

QStringList CommandLineArguments(int argc, char** argv) {
    QStringList arguments;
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

    GuiCommandLine result;
    const bool parsed = parser.parse(arguments);
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        result.action = GuiCommandLine::Action::ShowText;
        result.text = HelpText(parser);
    } else if (parser.isSet(version)) {
        result.action = GuiCommandLine::Action::ShowText;
        result.text = VersionText();
    } else if (!parsed) {
        result.action = GuiCommandLine::Action::Fail;
        result.text = parser.errorText() + QStringLiteral("\nTry 'KIVO_GUI --help'.\n");
    } else if (parser.positionalArguments().size() > 1) {
        result.action = GuiCommandLine::Action::Fail;
        result.text = QStringLiteral(
            "Only one settings file can be opened.\n"
            "Try 'KIVO_GUI --help'.\n");
    } else if (!parser.positionalArguments().isEmpty()) {
        result.settingsFile = parser.positionalArguments().first();
    }
    return result;
}

int FinishCommandLine(const GuiCommandLine& commandLine) {
    const bool failed = commandLine.action == GuiCommandLine::Action::Fail;
    std::FILE* stream = failed ? stderr : stdout;
    std::fputs(commandLine.text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
    return failed ? 1 : 0;
}

void OpenSettingsFileFromCommandLine(TMainForm& mainForm, const QString& settingsFile) {
    if (!settingsFile.isEmpty()) mainForm.OpenSettingsFile(settingsFile);
}

}  // namespace kivo::gui
