#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace kivo::gui {

class TConsoleWindow;

/// Whether "Stop" waits for the engines to be gone (the front end is about to end).
enum class RunStopWait { No, Yes };

/// The console windows of runs that `owner` started and that still run.
QList<TConsoleWindow*> RunningRunsOf(const QWidget& owner);

/// The question before a window closes while `runCount` runs still go; `settingsFile` names the
/// run when there is one.
QString RunningRunQuestion(int runCount, const QString& settingsFile);

/// Asks what becomes of `runs` (those still running) before a window closes, and does it:
/// "Stop run" ends their engines, "Let it finish" lets them go on without the front end (their
/// notices go nowhere, no window opens later). False on Cancel: the window stays open and the
/// runs go on. True without a question when none of them still runs.
bool EndRunsBeforeClosing(QWidget* parent, const QList<TConsoleWindow*>& runs, RunStopWait wait);

}  // namespace kivo::gui
