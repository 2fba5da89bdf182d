#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "common/result_tables.h"

namespace kivo::gui {

/// A tab-separated table as read from a result file: the title line and the data rows.
struct TextTable {
    QStringList titles;
    std::vector<QStringList> rows;
    bool found = false;  ///< the file existed and could be read
};

/// Reads a tab-separated Windows-1252 table (as Latin-1): the first line gives the titles,
/// every further non-empty line one row; CR LF and LF line ends are both accepted.
TextTable ReadTextTable(const QString& path);

/// The three cells the overview tables put in front of every row: scenario, run ID, path.
inline constexpr int kOverviewPrefixCells = OverviewColumn::Count;

/// Cell `index` of an overview row counted after the three prefix cells; empty when missing.
inline QString OverviewDataCell(const QStringList& row, int index) {
    return row.value(kOverviewPrefixCells + index);
}

/// One input file of the run with the scenario and run ID its overview rows carry.
struct OverviewRun {
    QString scenario;
    QString runId;
    QString path;      ///< directory part of the input file, with its trailing separator
    QString fileName;  ///< input file name without directory
    /// "scenario, run ID, file name", the name the overview page gives the file.
    QString Label() const;
};

/// The three overview tables of a run, each row joined to the input file it came from.
struct OverviewTables {
    TextTable events;
    TextTable eventSummary;
    TextTable movingWindows;
    std::vector<OverviewRun> runs;  ///< one per input file, in the settings' order
    std::vector<int> eventsRun;     ///< per row of `events`: index into runs, -1 when unknown
    std::vector<int> summaryRun;    ///< per row of `eventSummary`
    std::vector<int> windowsRun;    ///< per row of `movingWindows`
};

/// The path of an overview table in `outputDirectory`.
QString OverviewTablePath(const QString& outputDirectory, ResultTable table);

/// The threshold cell's value text ("1.000e-01" of "1.000e-01 (zero level)").
QString ThresholdKey(const QString& cell);

/// The key of a threshold concentration as the tables write it (1.000e-01 for 0.1).
QString ThresholdKey(double threshold);

/// Joins the rows of the three tables to `inputFiles` (full paths, in the run's order). The
/// rows of one input file follow each other; a new file begins where the prefix cells change
/// or where a table starts over (the 1-day window's "Max" row, a threshold seen before, an
/// event number not above the last). The moving window table, which has rows for every file
/// of at least a day, fixes each file's scenario and run ID; the rows of the event tables
/// then go to the next file with the same prefix.
void JoinOverviewRows(OverviewTables& tables, const QStringList& inputFiles);

/// Reads the overview tables from `outputDirectory` and joins them to `inputFiles`; without
/// `withEvents` the events table, by far the largest, is left out.
OverviewTables ReadOverviewTables(const QString& outputDirectory, const QStringList& inputFiles,
                                  bool withEvents = true);

}  // namespace kivo::gui
