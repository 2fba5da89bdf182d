#include "frontend/viewer/overview_tables.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <set>

#include "common/file_naming.h"
#include "frontend/core/scientific_text.h"
#include "frontend/viewer/table_text.h"

namespace kivo::gui {
namespace {

using kivo::OverviewRecord;
using kivo::RowSource;

/// A stretch of rows that belongs to one input file.
struct RowBlock {
    int first = 0;
    int end = 0;
};

bool SameSource(const RowSource& a, const RowSource& b) {
    return a.scenario == b.scenario && a.runId == b.runId && a.path == b.path;
}

/// Splits the rows into blocks at every row for which `startsOver` holds (given the row and
/// the rows of the block so far) and wherever the source cells change.
template <typename Record, typename StartsOver>
std::vector<RowBlock> SplitIntoBlocks(const std::vector<OverviewRecord<Record>>& rows,
                                      StartsOver startsOver) {
    std::vector<RowBlock> blocks;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const bool fresh = blocks.empty() ||
                           !SameSource(rows[static_cast<std::size_t>(r)].source,
                                       rows[static_cast<std::size_t>(r - 1)].source) ||
                           startsOver(r, blocks.back());
        if (fresh) blocks.push_back({r, r});
        blocks.back().end = r + 1;
    }
    return blocks;
}

/// A series' moving window rows start with the Max row of the shortest fixed window.
bool StartsWindowRows(const kivo::WindowRecord& window) {
    return window.days == kFixedWindowDays.front() && !window.userWindow &&
           window.statistic.kind == kivo::StatisticLabel::Kind::Max;
}

std::vector<RowBlock> WindowBlocks(const std::vector<OverviewRecord<kivo::WindowRecord>>& rows) {
    return SplitIntoBlocks(rows, [&rows](int r, const RowBlock&) {
        return StartsWindowRows(rows[static_cast<std::size_t>(r)].record);
    });
}

/// The threshold cell of a row: its value text and whether it is the zero level.
std::pair<std::string, bool> ThresholdCellOf(const kivo::ThresholdValue& threshold) {
    return {threshold.key, threshold.zeroLevel};
}

/// Blocks of a table whose rows run through the thresholds in list order; `repeats` says
/// whether a row starts its threshold's rows over (a second "Max" row, an event number that
/// does not grow).
template <typename Record, typename Repeats>
std::vector<RowBlock> ThresholdBlocks(const std::vector<OverviewRecord<Record>>& rows,
                                      Repeats repeats) {
    std::set<std::pair<std::string, bool>> seen;  // thresholds of the current block
    int seenFrom = -1;                            // first row of the block `seen` belongs to
    return SplitIntoBlocks(rows, [&](int r, const RowBlock& block) {
        if (seenFrom != block.first) {
            seen = {ThresholdCellOf(rows[static_cast<std::size_t>(block.first)].record.threshold)};
            seenFrom = block.first;
        }
        const Record& row = rows[static_cast<std::size_t>(r)].record;
        const Record& previous = rows[static_cast<std::size_t>(r - 1)].record;
        const auto threshold = ThresholdCellOf(row.threshold);
        if (threshold == ThresholdCellOf(previous.threshold)) return repeats(row, previous);
        return !seen.insert(threshold).second;
    });
}

bool MatchesRun(const OverviewRun& run, const RowSource& source, bool sourceKnown) {
    if (run.path != TableText(source.path)) return false;
    return !sourceKnown ||
           (run.scenario == TableText(source.scenario) && run.runId == TableText(source.runId));
}

/// Gives each block to the next run (from the last one given) that `matches` it; rows of a
/// block that no run matches stay at -1.
template <typename Record, typename Matches>
std::vector<int> AssignBlocks(const std::vector<OverviewRecord<Record>>& rows,
                              const std::vector<RowBlock>& blocks, std::size_t runCount,
                              Matches matches) {
    std::vector<int> runOfRow(rows.size(), -1);
    std::size_t next = 0;
    for (const RowBlock& block : blocks) {
        const RowSource& source = rows[static_cast<std::size_t>(block.first)].source;
        for (std::size_t run = next; run < runCount; ++run) {
            if (!matches(run, source)) continue;
            for (int r = block.first; r < block.end; ++r) {
                runOfRow[static_cast<std::size_t>(r)] = static_cast<int>(run);
            }
            next = run + 1;
            break;
        }
    }
    return runOfRow;
}

/// Reads one overview table: its text for the grid and its records; `records` stays empty
/// when the file cannot be read.
template <typename Records, typename Parse>
TextTable ReadOverviewFile(const QString& path, Parse parse, Records& records,
                           QStringList& problems) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    auto read = parse(text, QFile::encodeName(path).toStdString());
    NoteReadProblem(read, problems);
    records = std::move(read.table);
    return TextTableOf(bytes);
}

}  // namespace

QString OverviewRun::Label() const {
    if (!caption.isEmpty()) return caption;
    QStringList parts;
    for (const QString& part : {scenario.trimmed(), runId.trimmed()}) {
        if (!part.isEmpty() && part != QStringLiteral("-")) parts << part;
    }
    return (parts << fileName).join(QStringLiteral(", "));
}

TextTable TextTableOf(const QByteArray& bytes) {
    TextTable table;
    table.found = true;
    table.rows.reserve(static_cast<std::size_t>(bytes.count('\n')));
    const char* const data = bytes.constData();
    qsizetype start = 0;
    bool first = true;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        qsizetype stop = end;
        if (stop > start && data[stop - 1] == '\r') --stop;
        // Cells straight from the bytes: a line of a large table costs no string of its own.
        QStringList cells;
        for (qsizetype cell = start;;) {
            const char* tab = static_cast<const char*>(std::memchr(data + cell, '\t', stop - cell));
            const qsizetype cellEnd = tab != nullptr ? tab - data : stop;
            cells.append(QString::fromLatin1(data + cell, cellEnd - cell));
            if (tab == nullptr) break;
            cell = cellEnd + 1;
        }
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

QString ThresholdKey(const kivo::ThresholdValue& threshold) {
    return TableText(threshold.key);
}

QString ThresholdKey(double threshold) {
    return QString::fromStdString(ScientificC(threshold, 3));
}

void JoinOverviewRows(OverviewTables& tables, const QStringList& inputFiles) {
    tables.runs.clear();
    for (const QString& input : inputFiles) {
        const std::string path = input.toStdString();
        OverviewRun run;
        run.path = QString::fromStdString(DirectoryPart(path));
        run.fileName = QString::fromStdString(FileNamePart(path));
        tables.runs.push_back(run);
    }
    std::vector<bool> known(tables.runs.size(), false);
    const auto& windowRows = tables.windowRecords.rows;
    const std::vector<RowBlock> windowBlocks = WindowBlocks(windowRows);
    tables.windowsRun = AssignBlocks(windowRows, windowBlocks, tables.runs.size(),
                                     [&](std::size_t run, const RowSource& source) {
                                         return MatchesRun(tables.runs[run], source, false);
                                     });
    for (const RowBlock& block : windowBlocks) {
        const int run = tables.windowsRun[static_cast<std::size_t>(block.first)];
        if (run < 0) continue;
        const RowSource& source = windowRows[static_cast<std::size_t>(block.first)].source;
        tables.runs[static_cast<std::size_t>(run)].scenario = TableText(source.scenario);
        tables.runs[static_cast<std::size_t>(run)].runId = TableText(source.runId);
        known[static_cast<std::size_t>(run)] = true;
    }
    const auto matchesKnown = [&](std::size_t run, const RowSource& source) {
        return MatchesRun(tables.runs[run], source, known[run]);
    };
    const auto& summaryRows = tables.summaryRecords.rows;
    tables.summaryRun = AssignBlocks(
        summaryRows,
        ThresholdBlocks(summaryRows,
                        [](const kivo::SummaryRecord& row, const kivo::SummaryRecord&) {
                            return row.statistic.kind == kivo::StatisticLabel::Kind::Max;
                        }),
        tables.runs.size(), matchesKnown);
    const auto& eventRows = tables.eventRecords.rows;
    tables.eventsRun = AssignBlocks(
        eventRows,
        ThresholdBlocks(eventRows,
                        [](const kivo::EventRecord& row, const kivo::EventRecord& previous) {
                            return row.eventNumber <= previous.eventNumber;
                        }),
        tables.runs.size(), matchesKnown);
}

OverviewTables ReadOverviewTables(const QString& outputDirectory, const QStringList& inputFiles,
                                  bool withEvents) {
    OverviewTables tables;
    if (withEvents) {
        tables.events =
            ReadOverviewFile(OverviewTablePath(outputDirectory, ResultTable::Events),
                             kivo::ParseOverviewEvents, tables.eventRecords, tables.problems);
    }
    tables.eventSummary =
        ReadOverviewFile(OverviewTablePath(outputDirectory, ResultTable::EventSummary),
                         kivo::ParseOverviewSummary, tables.summaryRecords, tables.problems);
    tables.movingWindows =
        ReadOverviewFile(OverviewTablePath(outputDirectory, ResultTable::MovingWindowSummary),
                         kivo::ParseOverviewWindows, tables.windowRecords, tables.problems);
    JoinOverviewRows(tables, inputFiles);
    return tables;
}

}  // namespace kivo::gui
