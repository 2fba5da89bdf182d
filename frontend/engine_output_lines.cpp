/*
 * Turns the engine's console lines into the text the console window shows and into a grouped
 * warning summary. ShownEngineLine strips requests for a key, and IsEngineWarning marks warning
 * lines. EngineWarnings pairs each warning with the file named by the latest "Analysing file:"
 * line, and WarningSummaryLines groups those pairs under file headings. CompleteRunStatus words
 * the final status from a warning count.
 */
#include "frontend/engine_output_lines.h"

#include <QFileInfo>

namespace kivo::gui {
namespace {

const QString kPressAKey = QStringLiteral(" Press a key to continue...");
const QString kHitAnyKey = QStringLiteral("Hit any key to close.");
const QString kAnalysingFile = QStringLiteral("Analysing file:");

}  // namespace

std::optional<QString> ShownEngineLine(const QString& line) {
    // Only an exact match is dropped; a line that merely contains this text is shown.
    if (line == kHitAnyKey) return std::nullopt;
    // For example, "WARNING! x Press a key to continue..." is shown as "WARNING! x".
    if (line.endsWith(kPressAKey)) return line.chopped(kPressAKey.size());
    return line;
}

bool IsEngineWarning(const QString& line) {
    return line.startsWith(QStringLiteral("WARNING!"));
}

QString CompleteRunStatus(int warnings) {
    if (warnings == 0) return QStringLiteral("Run complete.");
    // For example, 3 gives "Run complete, with 3 warnings".
    return warnings == 1 ? QStringLiteral("Run complete, with 1 warning")
                         : QStringLiteral("Run complete, with %1 warnings").arg(warnings);
}

std::vector<EngineWarning> EngineWarnings(const QStringList& lines) {
    std::vector<EngineWarning> warnings;
    QString file;
    for (const QString& line : lines) {
        if (line.startsWith(kAnalysingFile)) {
            // Only the file name is kept, without its directory; trimmed drops the blanks after
            // the colon.
            file = QFileInfo(line.mid(kAnalysingFile.size()).trimmed()).fileName();
        } else if (IsEngineWarning(line)) {
            warnings.push_back({file, line});
        }
    }
    return warnings;
}

QStringList WarningSummaryLines(const std::vector<EngineWarning>& warnings) {
    if (warnings.empty()) return {};
    // The engine's last shown line is an empty one: the list follows it directly.
    QStringList lines = {warnings.size() == 1
                             ? QStringLiteral("The run's warning:")
                             : QStringLiteral("The run's %1 warnings:").arg(warnings.size())};
    const QString* heading = nullptr;
    for (const EngineWarning& warning : warnings) {
        // A warning without a file is listed unindented and leaves the current heading as it was.
        if (warning.file.isEmpty()) {
            lines << warning.text;
            continue;
        }
        // A heading is compared only with the one before it, so a file that comes back after
        // another file gets a second heading. The pointer stays valid because `warnings` does not
        // change during the loop.
        if (heading == nullptr || *heading != warning.file) {
            heading = &warning.file;
            lines << warning.file + QLatin1Char(':');
        }
        lines << QStringLiteral("  ") + warning.text;
    }
    return lines;
}

}  // namespace kivo::gui
