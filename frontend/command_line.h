#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kivo::gui {

class TMainForm;

/// What KIVO_GUI's command line asks for.
struct GuiCommandLine {
    enum class Action {
        Start,     ///< open the main window
        ShowText,  ///< print `text` (help or version) and end with exit code 0
        Fail,      ///< print `text` (the problem) to standard error and end with exit code 1
        Report     ///< write the report of `settingsFile` to `reportFile`, with no window
    };
    Action action = Action::Start;
    QString text;
    /// The settings file to open at start-up; empty when none is given.
    QString settingsFile;
    bool reportAsked = false;  ///< --report was given (a Fail then needs no display either)
    /// --report: the report file to write (-o), the RAC, whether to run the analysis first
    /// and the locale of the numbers (empty: a point).
    QString reportFile;
    std::optional<double> rac;
    bool runFirst = false;
    QString localeName;
};

/// The program's arguments as a list, the program name first.
QStringList CommandLineArguments(int argc, char** argv);

/// Parses KIVO_GUI's arguments (the program name first): --help, --version and at most one
/// settings file; or --report SETTINGS -o FILE with --rac VALUE, --run and --locale NAME.
GuiCommandLine ParseGuiCommandLine(const QStringList& arguments);

/// Prints the text of a ShowText or Fail command line and returns the exit code.
int FinishCommandLine(const GuiCommandLine& commandLine);

/// Opens the settings file named on the command line in the main window (nothing when the
/// name is empty).
void OpenSettingsFileFromCommandLine(TMainForm& mainForm, const QString& settingsFile);

}  // namespace kivo::gui
