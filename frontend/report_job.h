#pragma once

#include <QString>
#include <optional>

#include "frontend/command_line.h"
#include "frontend/core/edited_settings.h"

namespace kivo::report {

/// What `KIVO_GUI --report` is asked for.
struct ReportJob {
    QString settingsFile;
    QString outputFile;
    std::optional<double> rac;
    bool runEngine = false;  ///< run the analysis before the report
    QString localeName;      ///< empty: numbers with a point
};

/// The outcome of a report job: the exit code and, for a failure, one line naming the file.
struct ReportJobResult {
    int exitCode = 0;
    QString message;
};

/// Reads a settings file as the front end does into `settings`; the problem in one line
/// naming the file, empty when it reads without error.
QString ReadSettingsForReport(const QString& settingsFile, gui::EditedSettings& settings);

/// Checks that the result tables of every input entry and the overview tables lie in the
/// output folder and are not older than any input file; the problem in one line, else empty.
QString CheckResults(const gui::EditedSettings& settings);

/// Keeps the toolkit's debug and warning notes (a missing XDG_RUNTIME_DIR under a batch
/// system) off standard error, where a report job writes its one message.
void KeepToolkitNotesOffStandardError();

/// Runs the report job of a --report command line, prints its problem to standard error and
/// returns the exit code.
int RunReportFromCommandLine(const gui::GuiCommandLine& commandLine);

/// Reads the settings file, runs the engine when asked, checks the results and writes the
/// report; exit code 0 when it was written, 1 after any problem.
ReportJobResult RunReportJob(const ReportJob& job);

}  // namespace kivo::report
