/*
 * Decides, before a window closes, what becomes of the engines it started. RunningRunsOf finds
 * that window's console windows that still run. EndRunsBeforeClosing asks once for all of them
 * whether to stop them, let them finish or cancel, and carries the answer out. The question
 * withdraws itself when the last watched run ends while it is open; that answer counts as nothing
 * left to do.
 */
#include "frontend/run_close_question.h"

#include <QApplication>
#include <QPointer>
#include <algorithm>

#include "frontend/console_window.h"
#include "frontend/widgets/file_dialogs.h"
#include "frontend/widgets/message_boxes.h"

namespace kivo::gui {
namespace {

// How long the front end waits at its end for stopped engines to be gone.
constexpr int kStopWaitMs = 5000;

/// Asks `question` about `runs`; the question withdraws itself when the last of them ends
/// while it is open.
MessageAnswer AskWhileRunning(QWidget* parent, const QList<TConsoleWindow*>& runs,
                              const QString& question) {
    // A QPointer becomes null when its console window is destroyed, so allEnded counts a deleted
    // window as ended and never touches it.
    QList<QPointer<TConsoleWindow>> watched(runs.begin(), runs.end());
    const auto allEnded = [watched]() {
        return std::none_of(
            watched.begin(), watched.end(),
            [](const QPointer<TConsoleWindow>& run) { return run != nullptr && run->Running(); });
    };
    QList<QMetaObject::Connection> watches;
    for (TConsoleWindow* run : runs) {
        // Each connection has the run as context and drops when that run is destroyed. The
        // explicit disconnect after the answer keeps a later RunEnded from withdrawing some other
        // message.
        watches << QObject::connect(run, &TConsoleWindow::RunEnded, run, [allEnded]() {
            if (allEnded()) WithdrawMessage();
        });
    }
    const MessageAnswer answer =
        ShowMessage(parent, MessageKind::Confirm, question, MessageButtons::StopLetFinishCancel);
    for (const QMetaObject::Connection& watch : watches) QObject::disconnect(watch);
    return answer;
}

}  // namespace

// Only top-level widgets are searched, and only those owned by `owner` that still run are kept.
QList<TConsoleWindow*> RunningRunsOf(const QWidget& owner) {
    QList<TConsoleWindow*> runs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* console = qobject_cast<TConsoleWindow*>(widget);
        if (console != nullptr && console->Owner() == &owner && console->Running()) runs << console;
    }
    return runs;
}

// One run is named by its settings file without the folder; more runs are counted, as in "3 runs
// have not ended yet."
QString RunningRunQuestion(int runCount, const QString& settingsFile) {
    const QString what = runCount == 1
                             ? QStringLiteral("The run of \"%1\" has not ended yet.")
                                   .arg(FileNameWithoutDirectory(settingsFile))
                             : QStringLiteral("%1 runs have not ended yet.").arg(runCount);
    return what + QStringLiteral(
                      "\n\nStop run: the engine ends now.\n"
                      "Let it finish: the engine goes on without KIVO GUI; no results window "
                      "opens when it ends.\nCancel: nothing is closed.");
}

bool EndRunsBeforeClosing(QWidget* parent, const QList<TConsoleWindow*>& runs, RunStopWait wait) {
    QList<TConsoleWindow*> running;
    for (TConsoleWindow* console : runs) {
        if (console->Running()) running << console;
    }
    // Without a running run there is no question, and the window may close.
    if (running.isEmpty()) return true;
    // This name is used in the question only when exactly one run is still going.
    const QString settingsFile = running.first()->SettingsFile();
    const MessageAnswer answer = AskWhileRunning(
        parent, running, RunningRunQuestion(static_cast<int>(running.size()), settingsFile));
    switch (answer) {
        case MessageAnswer::Withdrawn:  // the runs ended while the question was open
            return true;
        case MessageAnswer::Stop:
            for (TConsoleWindow* console : running) {
                // With waiting, each stop may take up to 5000 ms, so three runs can hold the close
                // for up to 15 s.
                if (wait == RunStopWait::Yes) {
                    console->StopRunAndWait(kStopWaitMs);
                } else {
                    console->StopRun();
                }
            }
            return true;
        case MessageAnswer::LetFinish:
            for (TConsoleWindow* console : running) console->DetachRun();
            return true;
        // Cancel, and any other answer, keeps the window open and the runs going.
        default:
            return false;
    }
}

}  // namespace kivo::gui
