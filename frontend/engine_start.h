#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QProcess;
class QWidget;

namespace kivo::gui {

struct EditedSettings;
class TConsoleWindow;

/// The file name of the engine program ("KIVO", "KIVO.exe" on Windows).
QString EngineProgramName();

/// The engine program to start: the one in `programDirectory` (the front end's own) when there
/// is one, otherwise the first one in a folder of `searchPath` (the form of PATH); empty when
/// there is none. Relative folders of the search path and the folders of `excluded` (the start
/// and current folder) are never searched: a program lying there could replace the engine.
QString FindEngineProgram(const QString& programDirectory, const QString& searchPath,
                          const QStringList& excluded);

/// Starts `program` with the settings path as its one argument in `workingDirectory`, its
/// output and errors merged into one channel and no input; the engine sends its completion
/// notice to `noticeSocket` (when empty, to the window titled after the settings path).
/// Returns at once.
void StartEngine(QProcess& process, const QString& program, const QString& settingsFile,
                 const QString& workingDirectory, const QString& noticeSocket);

/// Starts the engine on the saved settings file in the start directory, with a console
/// window showing the run that lives at most as long as `owner`; `onNotice` runs (queued, in
/// `owner`'s context) when this run's completion notice arrives. The error box
/// "ERROR. 'KIVO' not found!" and nullptr when FindEngineProgram finds no engine.
TConsoleWindow* StartAnalysisRun(QWidget& owner, const EditedSettings& settings,
                                 const std::function<void()>& onNotice);

}  // namespace kivo::gui
