/*
 * Works out where a run writes each entry's result tables and checks which of them, and which of
 * the folder-wide overview tables, exist on disk. The viewer uses the answers to decide whether
 * results can be shown and what note to show. Every path starts from the output directory in the
 * settings and adds the names that SeriesTableName and OverviewTableName give for each table in
 * kResultTables.
 */
#include "frontend/viewer/result_files.h"

#include <QDir>
#include <QFileInfo>

#include "common/result_tables.h"
#include "frontend/core/edited_settings.h"
#include "frontend/viewer/table_text.h"

namespace kivo::gui {

QString ResultFileBase(const EditedSettings& settings, int entryIndex) {
    // at() throws std::out_of_range for an entry index outside the list.
    const EditedInputFile& input = settings.inputFiles.at(static_cast<size_t>(entryIndex));
    return QString::fromStdString(settings.outputDirectory) + QDir::separator() +
           QString::fromStdString(
               EntryResultBase(input.fileName, settings.dataSource, input.segment));
}

QStringList ResultTablePaths(const EditedSettings& settings, int entryIndex) {
    const std::string base = ResultFileBase(settings, entryIndex).toStdString();
    QStringList paths;
    for (ResultTable table : kResultTables) {
        paths << QString::fromStdString(SeriesTableName(base, table));
    }
    return paths;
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
    // Three tables per entry. Example: two entries need six existing files, and five found gives
    // false. An empty list or an empty output directory is always false.
    const qsizetype expected = 3 * static_cast<qsizetype>(settings.inputFiles.size());
    return expected > 0 && !settings.outputDirectory.empty() &&
           ExistingResultTables(settings).size() == expected;
}

QStringList ExistingOverviewFiles(const QString& outputDirectory) {
    QStringList existing;
    // Checked first because a QDir built from an empty path would look in the current directory.
    if (outputDirectory.isEmpty()) return existing;
    const QDir folder(outputDirectory);
    for (ResultTable table : kResultTables) {
        const QString name = TableText(OverviewTableName(table));
        if (QFileInfo(folder.filePath(name)).isFile()) existing << name;
    }
    return existing;
}

QString OverviewFilesNote(const QString& outputDirectory) {
    const QStringList existing = ExistingOverviewFiles(outputDirectory);
    if (existing.isEmpty()) return {};
    // When every overview table is present, one note names the file pattern. Otherwise the note
    // lists the names found, one per line.
    if (existing.size() == static_cast<qsizetype>(kResultTables.size())) {
        return QStringLiteral(
                   "Overview files (\"%1\"), which contain the results\n"
                   "of all runs in one table, were created in the output folder.")
            .arg(TableText(kOverviewNamePattern));
    }
    return QStringLiteral(
               "Of the overview files, which contain the results of all runs in one "
               "table, the output folder holds only:\n") +
           existing.join(QLatin1Char('\n'));
}

}  // namespace kivo::gui
