/*
 * Names the three result tables the engine writes for each input entry and the three overview
 * files of the output folder, and finds which of them exist. HasResultTables tells whether every
 * entry's tables are present. OverviewFilesNote turns the overview files found into a note for the
 * user.
 */
#include "frontend/result_files.h"

#include <QDir>
#include <QFileInfo>

#include "frontend/edited_settings.h"
#include "frontend/viewer/result_dialog.h"

namespace kivo::gui {
namespace {

// The fixed overview names looked for in the output folder. How many of them are found decides
// whether the note speaks of all of them or lists some.
const QStringList kOverviewFiles = {QStringLiteral("Overview_Events.txt"),
                                    QStringLiteral("Overview_EventSummary.txt"),
                                    QStringLiteral("Overview_MovingWindowSummary.txt")};

}  // namespace

// Appends the three table suffixes to the entry's base path, in the same order for every entry.
QStringList ResultTablePaths(const EditedSettings& settings, int entryIndex) {
    const QString base = ResultFileBase(settings, entryIndex);
    return {base + QStringLiteral("_events.txt"), base + QStringLiteral("_event summary.txt"),
            base + QStringLiteral("_moving window summary.txt")};
}

QStringList ExistingResultTables(const EditedSettings& settings) {
    QStringList existing;
    for (int entry = 0; entry < static_cast<int>(settings.inputFiles.size()); ++entry) {
        for (const QString& path : ResultTablePaths(settings, entry)) {
            if (QFileInfo(path).isFile()) existing << path;
        }
    }
    return existing;
}

bool HasResultTables(const EditedSettings& settings) {
    // Three tables per entry: two entries expect 6 existing files. No entries, or no output
    // folder, gives false.
    const qsizetype expected = 3 * static_cast<qsizetype>(settings.inputFiles.size());
    return expected > 0 && !settings.outputDirectory.isEmpty() &&
           ExistingResultTables(settings).size() == expected;
}

QStringList ExistingOverviewFiles(const QString& outputDirectory) {
    QStringList existing;
    // An empty folder name gives an empty list rather than a look into the current folder.
    if (outputDirectory.isEmpty()) return existing;
    const QDir folder(outputDirectory);
    for (const QString& name : kOverviewFiles) {
        if (QFileInfo(folder.filePath(name)).isFile()) existing << name;
    }
    return existing;
}

QString OverviewFilesNote(const QString& outputDirectory) {
    const QStringList existing = ExistingOverviewFiles(outputDirectory);
    if (existing.isEmpty()) return {};
    // All three present gives the general note; fewer gives the names found, one per line.
    if (existing.size() == kOverviewFiles.size()) {
        return QStringLiteral(
            "Overview files (\"Overview_*.txt\"), which contain the results\n"
            "of all runs in one table, were created in the output folder.");
    }
    return QStringLiteral(
               "Of the overview files, which contain the results of all runs in one "
               "table, the output folder holds only:\n") +
           existing.join(QLatin1Char('\n'));
}

}  // namespace kivo::gui
