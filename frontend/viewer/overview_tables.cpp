/*
 * Reads a run's overview tables from the output directory. For each table the file's bytes are
 * parsed into records by a kivo parser and, if asked, also split into text rows for a grid; parse
 * errors are gathered in `problems`. The events table is read only as OverviewEventsRead asks.
 * JoinOverviewRows runs last, after all the reads, to link the records to the input files.
 */
#include "frontend/viewer/overview_tables.h"

#include <QDir>
#include <QFile>
#include <cstring>

#include "frontend/viewer/table_text.h"

namespace kivo::gui {
namespace {

/// Adds the error of a table read, if any, to `problems`.
template <typename Table>
void NoteReadProblem(const kivo::ReadResult<Table>& read, QStringList& problems) {
    if (read.error) problems << QString::fromStdString(read.error->Text());
}

/// The input files as JoinOverviewRows takes them: full paths in UTF-8.
std::vector<std::string> InputPaths(const QStringList& inputFiles) {
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(inputFiles.size()));
    for (const QString& input : inputFiles) paths.push_back(input.toStdString());
    return paths;
}

/// Reads one overview table: its records and, with `withText`, its text for a grid (else
/// only whether it was found); `records` stays empty when the file cannot be read.
template <typename Records, typename Parse>
TextTable ReadOverviewFile(const QString& path, Parse parse, Records& records,
                           QStringList& problems, bool withText = true) {
    QFile file(path);
    // A file that cannot be opened returns before `records` is touched: found stays false and no
    // problem is noted.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    auto read = parse(text, QFile::encodeName(path).toStdString());
    NoteReadProblem(read, problems);
    // The records keep the rows parsed before any error that was noted above.
    records = std::move(read.table);
    if (withText) return TextTableOf(bytes);
    // Without text, only the found flag is set, so no grid text is built for a large table.
    TextTable found;
    found.found = true;
    return found;
}

}  // namespace

TextTable TextTableOf(const QByteArray& bytes) {
    TextTable table;
    table.found = true;
    // One row per newline is reserved; the title line makes this one more than needed.
    table.rows.reserve(static_cast<std::size_t>(bytes.count('\n')));
    const char* const data = bytes.constData();
    qsizetype start = 0;
    bool first = true;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        qsizetype stop = end;
        // Dropping a trailing CR makes CR LF lines split the same as LF lines.
        if (stop > start && data[stop - 1] == '\r') --stop;
        // Cells straight from the bytes: a line of a large table costs no string of its own.
        QStringList cells;
        for (qsizetype cell = start;;) {
            // The search stays within [cell, stop), so "a\tb\t" gives the cells "a", "b" and "",
            // and an empty line gives one empty cell.
            const char* tab = static_cast<const char*>(std::memchr(data + cell, '\t', stop - cell));
            const qsizetype cellEnd = tab != nullptr ? tab - data : stop;
            cells.append(QString::fromLatin1(data + cell, cellEnd - cell));
            if (tab == nullptr) break;
            cell = cellEnd + 1;
        }
        // Tested before `start` moves on. The first line becomes the titles even if empty; later
        // empty lines are dropped, so "T1\tT2\r\n\r\n1\t2" gives titles [T1, T2] and a single row
        // [1, 2].
        const bool empty = stop == start;
        start = end + 1;
        if (first) {
            table.titles = std::move(cells);
            first = false;
        } else if (!empty) {
            table.rows.push_back(std::move(cells));
        }
    }
    return table;
}

TextTable ReadTextTable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return TextTableOf(file.readAll());
}

QString OverviewTablePath(const QString& outputDirectory, ResultTable table) {
    return QDir(outputDirectory).filePath(TableText(OverviewTableName(table)));
}

OverviewTables ReadOverviewTables(const QString& outputDirectory, const QStringList& inputFiles,
                                  OverviewEventsRead events) {
    OverviewTables tables;
    // With Skipped, `events` keeps its defaults: no rows, and found is false.
    if (events != OverviewEventsRead::Skipped) {
        tables.events = ReadOverviewFile(
            OverviewTablePath(outputDirectory, ResultTable::Events), kivo::ParseOverviewEvents,
            tables.eventRecords, tables.problems, events == OverviewEventsRead::RecordsText);
    }
    tables.eventSummary =
        ReadOverviewFile(OverviewTablePath(outputDirectory, ResultTable::EventSummary),
                         kivo::ParseOverviewSummary, tables.summaryRecords, tables.problems);
    tables.movingWindows =
        ReadOverviewFile(OverviewTablePath(outputDirectory, ResultTable::MovingWindowSummary),
                         kivo::ParseOverviewWindows, tables.windowRecords, tables.problems);
    // Runs after all three reads so that every table's records are joined to the input files.
    JoinOverviewRows(tables, InputPaths(inputFiles));
    return tables;
}

}  // namespace kivo::gui
