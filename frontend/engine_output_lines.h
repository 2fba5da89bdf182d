#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kivo::gui {

// The engine's console lines as the console window shows them. The engine asks for a key
// after a warning and at its end, for a person at a terminal; the window starts it without
// input, so it never waits, and the window leaves those requests out.

/// The text the window shows for one line of the engine: the line without a request for a
/// key; none for a line that is only such a request.
std::optional<QString> ShownEngineLine(const QString& line);

/// True for a warning of the engine ("WARNING! No data found ...").
bool IsEngineWarning(const QString& line);

/// The status of a run that completed with `warnings` warnings: "Run complete." or
/// "Run complete, with 3 warnings".
QString CompleteRunStatus(int warnings);

/// One warning of the engine and the name of the file it was analysing then (empty for a
/// warning before the first "Analysing file:" line).
struct EngineWarning {
    QString file;
    QString text;
};

/// The warnings among the engine's lines, each with its file.
std::vector<EngineWarning> EngineWarnings(const QStringList& lines);

/// The lines that list a run's warnings together at the end of its output, under the name of
/// their file; none without.
QStringList WarningSummaryLines(const std::vector<EngineWarning>& warnings);

}  // namespace kivo::gui
