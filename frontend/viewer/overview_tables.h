#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "common/result_reader.h"
#include "common/result_tables.h"
#include "frontend/core/overview_records.h"

namespace kivo::gui {

/// A tab-separated table as read from a result file: the title line and the data rows.
struct TextTable {
    QStringList titles;
    std::vector<QStringList> rows;
    bool found = false;  ///< the file existed and could be read
};

/// Splits tab-separated Windows-1252 text (as Latin-1) into a table: the first line gives the
/// titles, every further non-empty line one row; CR LF and LF line ends are both accepted.
TextTable TextTableOf(const QByteArray& bytes);

/// Reads a tab-separated Windows-1252 table from a file, as TextTableOf splits it.
TextTable ReadTextTable(const QString& path);

/// The three overview tables of a run: their records with the input file of each (the base),
/// and their text, which the grids show.
struct OverviewTables : OverviewRecords {
    TextTable events;
    TextTable eventSummary;
    TextTable movingWindows;
    /// What stopped the reading of a table, one line per table ("file, line 3: what"); the
    /// records hold the rows read before it.
    QStringList problems;
};

/// The path of an overview table in `outputDirectory`.
QString OverviewTablePath(const QString& outputDirectory, ResultTable table);

/// The input files as JoinOverviewRows takes them: full paths in UTF-8.
std::vector<std::string> InputPaths(const QStringList& inputFiles);

/// Adds the error of a table read, if any, to `problems`.
template <typename Table>
void NoteReadProblem(const kivo::ReadResult<Table>& read, QStringList& problems) {
    if (read.error) problems << QString::fromStdString(read.error->Text());
}

/// Reads the overview tables from `outputDirectory` and joins them to `inputFiles`; without
/// `withEvents` the events table, by far the largest, is left out.
OverviewTables ReadOverviewTables(const QString& outputDirectory, const QStringList& inputFiles,
                                  bool withEvents = true);

}  // namespace kivo::gui
