#pragma once

#include <QString>

class QProcess;
class QWidget;

namespace kivo::gui {

struct EditedSettings;
class TConsoleWindow;

/// The file name of the engine program ("KIVO", "KIVO.exe" on Windows).
QString EngineProgramName();

/// The engine program to start: the one in `startDirectory` when there is one, otherwise the
/// one in `programDirectory` (the front end's own); empty when neither has it.
QString FindEngineProgram(const QString& startDirectory, const QString& programDirectory);

/// Starts `program` with the settings path as its one argument in `workingDirectory`, its
/// output and errors merged into one channel; returns at once.
void StartEngine(QProcess& process, const QString& program, const QString& settingsFile,
                 const QString& workingDirectory);

/// Starts the engine on the saved settings file in the start directory, with a console
/// window showing the run that lives at most as long as `owner`; the error box
/// "ERROR. 'KIVO' not found!" and nullptr when the engine is in neither the start directory
/// nor the front end's directory.
TConsoleWindow* StartAnalysisRun(QWidget& owner, const EditedSettings& settings);

}  // namespace kivo::gui
