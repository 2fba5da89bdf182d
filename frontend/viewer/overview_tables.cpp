#include "frontend/viewer/overview_tables.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <cstring>

#include "common/file_naming.h"
#include "frontend/viewer/scientific_text.h"
#include "frontend/viewer/table_text.h"

namespace kivo::gui {
namespace {

// The threshold is the first cell of the events table and of the event summary alike.
static_assert(int{EventsColumn::Threshold} == int{SummaryColumn::Threshold});
constexpr int kThresholdColumn = EventsColumn::Threshold;

/// A stretch of rows that belongs to one input file.
struct RowBlock {
    int first = 0;
    int end = 0;
};

QStringList PrefixOf(const QStringList& row) {
    return row.mid(0, kOverviewPrefixCells);
}

bool SamePrefix(const QStringList& a, const QStringList& b) {
    for (qsizetype cell = 0; cell < kOverviewPrefixCells; ++cell) {
        if (a.value(cell) != b.value(cell)) return false;
    }
    return true;
}

/// Splits the rows into blocks at every row for which `startsOver` holds (given the row and
/// the rows of the block so far) and wherever the prefix cells change.
template <typename StartsOver>
std::vector<RowBlock> SplitIntoBlocks(const std::vector<QStringList>& rows, StartsOver startsOver) {
    std::vector<RowBlock> blocks;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const QStringList& row = rows[static_cast<std::size_t>(r)];
        const bool fresh = blocks.empty() ||
                           !SamePrefix(row, rows[static_cast<std::size_t>(r - 1)]) ||
                           startsOver(r, blocks.back());
        if (fresh) blocks.push_back({r, r});
        blocks.back().end = r + 1;
    }
    return blocks;
}

std::vector<RowBlock> WindowBlocks(const std::vector<QStringList>& rows) {
    return SplitIntoBlocks(rows, [&rows](int r, const RowBlock&) {
        const QStringList& row = rows[static_cast<std::size_t>(r)];
        return OverviewDataCell(row, WindowColumn::WindowSize) ==
                   TableText(WindowSizeCell(kFixedWindowDays.front(), false)) &&
               OverviewDataCell(row, WindowColumn::Statistic) == TableText(kMaxRowLabel);
    });
}

/// Blocks of a table whose rows run through the thresholds in list order; `repeats` says
/// whether a row starts its threshold's rows over (a second "Max" row, an event number that
/// does not grow).
template <typename Repeats>
std::vector<RowBlock> ThresholdBlocks(const std::vector<QStringList>& rows, Repeats repeats) {
    QSet<QString> seen;  // thresholds of the current block
    int seenFrom = -1;   // first row of the block `seen` belongs to
    return SplitIntoBlocks(rows, [&](int r, const RowBlock& block) {
        if (seenFrom != block.first) {
            seen = {
                OverviewDataCell(rows[static_cast<std::size_t>(block.first)], kThresholdColumn)};
            seenFrom = block.first;
        }
        const QStringList& row = rows[static_cast<std::size_t>(r)];
        const QStringList& previous = rows[static_cast<std::size_t>(r - 1)];
        const QString threshold = OverviewDataCell(row, kThresholdColumn);
        if (threshold == OverviewDataCell(previous, kThresholdColumn)) {
            return repeats(row, previous);
        }
        if (seen.contains(threshold)) return true;
        seen.insert(threshold);
        return false;
    });
}

bool MatchesRun(const OverviewRun& run, const QStringList& prefix, bool prefixKnown) {
    if (run.path != prefix.value(OverviewColumn::Path)) return false;
    return !prefixKnown || (run.scenario == prefix.value(OverviewColumn::Scenario) &&
                            run.runId == prefix.value(OverviewColumn::RunId));
}

/// Gives each block to the next run (from the last one given) that `matches` it; rows of a
/// block that no run matches stay at -1.
template <typename Matches>
std::vector<int> AssignBlocks(const std::vector<QStringList>& rows,
                              const std::vector<RowBlock>& blocks, std::size_t runCount,
                              Matches matches) {
    std::vector<int> runOfRow(rows.size(), -1);
    std::size_t next = 0;
    for (const RowBlock& block : blocks) {
        const QStringList prefix = PrefixOf(rows[static_cast<std::size_t>(block.first)]);
        for (std::size_t run = next; run < runCount; ++run) {
            if (!matches(run, prefix)) continue;
            for (int r = block.first; r < block.end; ++r) {
                runOfRow[static_cast<std::size_t>(r)] = static_cast<int>(run);
            }
            next = run + 1;
            break;
        }
    }
    return runOfRow;
}

}  // namespace

QString OverviewRun::Label() const {
    return scenario.trimmed() + QStringLiteral(", ") + runId.trimmed() + QStringLiteral(", ") +
           fileName;
}

TextTable ReadTextTable(const QString& path) {
    TextTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return table;
    const QByteArray bytes = file.readAll();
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

QString OverviewTablePath(const QString& outputDirectory, ResultTable table) {
    return QDir(outputDirectory).filePath(TableText(OverviewTableName(table)));
}

QString ThresholdKey(const QString& cell) {
    return cell.left(9);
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
    const std::vector<QStringList>& windowRows = tables.movingWindows.rows;
    const std::vector<RowBlock> windowBlocks = WindowBlocks(windowRows);
    tables.windowsRun = AssignBlocks(windowRows, windowBlocks, tables.runs.size(),
                                     [&](std::size_t run, const QStringList& prefix) {
                                         return MatchesRun(tables.runs[run], prefix, false);
                                     });
    for (const RowBlock& block : windowBlocks) {
        const int run = tables.windowsRun[static_cast<std::size_t>(block.first)];
        if (run < 0) continue;
        const QStringList& row = windowRows[static_cast<std::size_t>(block.first)];
        tables.runs[static_cast<std::size_t>(run)].scenario = row.value(OverviewColumn::Scenario);
        tables.runs[static_cast<std::size_t>(run)].runId = row.value(OverviewColumn::RunId);
        known[static_cast<std::size_t>(run)] = true;
    }
    const auto matchesKnown = [&](std::size_t run, const QStringList& prefix) {
        return MatchesRun(tables.runs[run], prefix, known[run]);
    };
    tables.summaryRun =
        AssignBlocks(tables.eventSummary.rows,
                     ThresholdBlocks(tables.eventSummary.rows,
                                     [](const QStringList& row, const QStringList&) {
                                         return OverviewDataCell(row, SummaryColumn::Statistic) ==
                                                TableText(kMaxRowLabel);
                                     }),
                     tables.runs.size(), matchesKnown);
    tables.eventsRun =
        AssignBlocks(tables.events.rows,
                     ThresholdBlocks(tables.events.rows,
                                     [](const QStringList& row, const QStringList& previous) {
                                         const int number = EventsColumn::EventNumber;
                                         return OverviewDataCell(row, number).toLongLong() <=
                                                OverviewDataCell(previous, number).toLongLong();
                                     }),
                     tables.runs.size(), matchesKnown);
}

OverviewTables ReadOverviewTables(const QString& outputDirectory, const QStringList& inputFiles,
                                  bool withEvents) {
    OverviewTables tables;
    if (withEvents) {
        tables.events = ReadTextTable(OverviewTablePath(outputDirectory, ResultTable::Events));
    }
    tables.eventSummary =
        ReadTextTable(OverviewTablePath(outputDirectory, ResultTable::EventSummary));
    tables.movingWindows =
        ReadTextTable(OverviewTablePath(outputDirectory, ResultTable::MovingWindowSummary));
    JoinOverviewRows(tables, inputFiles);
    return tables;
}

}  // namespace kivo::gui
