#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "common/result_reader.h"
#include "common/result_tables.h"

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

/// One input file of the run with the scenario and run ID its overview rows carry.
struct OverviewRun {
    QString scenario;
    QString runId;
    QString path;      ///< directory part of the input file, with its trailing separator
    QString fileName;  ///< input file name without directory
    QString caption;   ///< the viewer's caption of the file, empty when not given
    /// The name the overview page gives the file: its caption, else "scenario, run ID, file
    /// name" without the parts that are not known.
    QString Label() const;
};

/// The three overview tables of a run: their text, which the grids show, and their records,
/// which give the numbers, each record joined to the input file it came from.
struct OverviewTables {
    TextTable events;
    TextTable eventSummary;
    TextTable movingWindows;
    kivo::OverviewEventsTable eventRecords;
    kivo::OverviewSummaryTable summaryRecords;
    kivo::OverviewWindowTable windowRecords;
    std::vector<OverviewRun> runs;  ///< one per input file, in the settings' order
    std::vector<int> eventsRun;     ///< per event record: index into runs, -1 when unknown
    std::vector<int> summaryRun;    ///< per summary record
    std::vector<int> windowsRun;    ///< per window record
    /// What stopped the reading of a table, one line per table ("file, line 3: what"); the
    /// records hold the rows read before it.
    QStringList problems;
};

/// The path of an overview table in `outputDirectory`.
QString OverviewTablePath(const QString& outputDirectory, ResultTable table);

/// The value text of a threshold read ("1.000e-01").
QString ThresholdKey(const kivo::ThresholdValue& threshold);

/// The key of a threshold concentration as the tables write it (1.000e-01 for 0.1).
QString ThresholdKey(double threshold);

/// Joins the records of the three tables to `inputFiles` (full paths, in the run's order).
/// The rows of one input file follow each other; a new file begins where the prefix cells
/// change or where a table starts over (the 1-day window's "Max" row, a threshold seen
/// before, an event number not above the last). The moving window table, which has rows for
/// every file of at least a day, fixes each file's scenario and run ID; the rows of the event
/// tables then go to the next file with the same prefix.
void JoinOverviewRows(OverviewTables& tables, const QStringList& inputFiles);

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
