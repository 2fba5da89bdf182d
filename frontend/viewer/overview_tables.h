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

/// How much of the overview events table, by far the largest, a read takes.
enum class OverviewEventsRead {
    Skipped,      ///< none of it
    Records,      ///< its records, which the events grid shows, without the text
    RecordsText,  ///< its records and its text
};

/// Reads the overview tables from `outputDirectory` (the events table as `events` says) and
/// joins them to `inputFiles`.
OverviewTables ReadOverviewTables(const QString& outputDirectory, const QStringList& inputFiles,
                                  OverviewEventsRead events = OverviewEventsRead::RecordsText);

}  // namespace kivo::gui
