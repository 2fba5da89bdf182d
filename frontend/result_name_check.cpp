/*
 * Turns the front end's input list into entries for the shared result-name clash finder, and turns
 * its findings into message lines and message texts. Paths go to file-system bytes for the finder
 * and are decoded back for display. IsSameFile lets the finder treat two different paths to one
 * file as one.
 */
#include "frontend/result_name_check.h"

#include <QFile>
#include <QFileInfo>

#include "common/result_name_clashes.h"

namespace kivo::gui {
namespace {

/// True when two listed paths name one file, also by different paths.
bool IsSameFile(const std::string& a, const std::string& b) {
    // Equal strings match without any look at the disk.
    if (a == b) return true;
    const QString first = QFileInfo(QFile::decodeName(a.c_str())).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so two missing files match only
    // when their strings are equal.
    return !first.isEmpty() && first == QFileInfo(QFile::decodeName(b.c_str())).canonicalFilePath();
}

// The closing advice shared by both messages below.
const QString kOneFolderPerProject = QStringLiteral(
    "Each would replace the other's results. Give each project its own output folder (one "
    "settings file per project), or remove one of the files.");

}  // namespace

QStringList ResultNameClashLines(const std::vector<EditedInputFile>& files, int dataSource) {
    std::vector<TInputFileAndSegment> entries;
    entries.reserve(files.size());
    for (const EditedInputFile& file : files) {
        entries.push_back(
            {QFile::encodeName(QString::fromStdString(file.fileName)).toStdString(), file.segment});
    }
    QStringList lines;
    // Each clash the finder reports becomes one line, in the form ResultNameClashLine gives it.
    for (const ResultNameClash& clash : FindResultNameClashes(entries, dataSource, IsSameFile)) {
        lines << QFile::decodeName(ResultNameClashLine(clash).c_str());
    }
    return lines;
}

QString RunBlockedByClashesText(const QStringList& clashLines) {
    return QStringLiteral("The run cannot start:\n\n") + clashLines.join(QLatin1Char('\n')) +
           QStringLiteral("\n\n") + kOneFolderPerProject;
}

QString AddedFilesClashText(const QStringList& clashLines) {
    // Unlike the blocked-run text, this one adds that the list was kept and the run stays blocked.
    return QStringLiteral("The list now holds files whose results would share a name:\n\n") +
           clashLines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + kOneFolderPerProject +
           QStringLiteral(" The file list was kept; the run stays blocked until then.");
}

}  // namespace kivo::gui
