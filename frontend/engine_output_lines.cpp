#include "frontend/engine_output_lines.h"

namespace kivo::gui {
namespace {

const QString kPressAKey = QStringLiteral(" Press a key to continue...");
const QString kHitAnyKey = QStringLiteral("Hit any key to close.");

}  // namespace

std::optional<QString> ShownEngineLine(const QString& line) {
    if (line == kHitAnyKey) return std::nullopt;
    if (line.endsWith(kPressAKey)) return line.chopped(kPressAKey.size());
    return line;
}

bool IsEngineWarning(const QString& line) {
    return line.startsWith(QStringLiteral("WARNING!"));
}

QString CompleteRunStatus(int warnings) {
    if (warnings == 0) return QStringLiteral("Run complete.");
    return warnings == 1 ? QStringLiteral("Run complete, with 1 warning")
                         : QStringLiteral("Run complete, with %1 warnings").arg(warnings);
}

QStringList WarningSummaryLines(const QStringList& warnings) {
    if (warnings.isEmpty()) return {};
    // The engine's last shown line is an empty one: the list follows it directly.
    QStringList lines = {warnings.size() == 1
                             ? QStringLiteral("The run's warning:")
                             : QStringLiteral("The run's %1 warnings:").arg(warnings.size())};
    lines += warnings;
    return lines;
}

}  // namespace kivo::gui
