#include "frontend/core/overview_records.h"

#include <set>

#include "common/file_naming.h"
#include "common/result_tables.h"
#include "frontend/core/latin1_text.h"
#include "frontend/core/scientific_text.h"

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
    if (run.path != Utf8OfLatin1(source.path)) return false;
    return !sourceKnown || (run.scenario == source.scenario && run.runId == source.runId);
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

/// A text of the tables without the white space around it, as the viewer trims it (the Latin-1
/// no-break space and next-line characters count as white space).
std::string TrimmedTableText(const std::string& text) {
    const auto space = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte >= 0x09 && byte <= 0x0D) || byte == 0x20 || byte == 0x85 || byte == 0xA0;
    };
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && space(text[first])) ++first;
    while (end > first && space(text[end - 1])) --end;
    return text.substr(first, end - first);
}

}  // namespace

std::string OverviewRun::Label() const {
    if (!caption.empty()) return caption;
    std::string label;
    for (const std::string& part : {TrimmedTableText(scenario), TrimmedTableText(runId)}) {
        if (!part.empty() && part != "-") label += Utf8OfLatin1(part) + ", ";
    }
    return label + fileName;
}

std::string ThresholdKey(double threshold) {
    return ScientificC(threshold, 3);
}

void JoinOverviewRows(OverviewRecords& records, const std::vector<std::string>& inputFiles) {
    records.runs.clear();
    for (const std::string& path : inputFiles) {
        OverviewRun run;
        run.path = DirectoryPart(path);
        run.fileName = FileNamePart(path);
        records.runs.push_back(run);
    }
    std::vector<bool> known(records.runs.size(), false);
    const auto& windowRows = records.windowRecords.rows;
    const std::vector<RowBlock> windowBlocks = WindowBlocks(windowRows);
    records.windowsRun = AssignBlocks(windowRows, windowBlocks, records.runs.size(),
                                      [&](std::size_t run, const RowSource& source) {
                                          return MatchesRun(records.runs[run], source, false);
                                      });
    for (const RowBlock& block : windowBlocks) {
        const int run = records.windowsRun[static_cast<std::size_t>(block.first)];
        if (run < 0) continue;
        const RowSource& source = windowRows[static_cast<std::size_t>(block.first)].source;
        records.runs[static_cast<std::size_t>(run)].scenario = source.scenario;
        records.runs[static_cast<std::size_t>(run)].runId = source.runId;
        known[static_cast<std::size_t>(run)] = true;
    }
    const auto matchesKnown = [&](std::size_t run, const RowSource& source) {
        return MatchesRun(records.runs[run], source, known[run]);
    };
    const auto& summaryRows = records.summaryRecords.rows;
    records.summaryRun = AssignBlocks(
        summaryRows,
        ThresholdBlocks(summaryRows,
                        [](const kivo::SummaryRecord& row, const kivo::SummaryRecord&) {
                            return row.statistic.kind == kivo::StatisticLabel::Kind::Max;
                        }),
        records.runs.size(), matchesKnown);
    const auto& eventRows = records.eventRecords.rows;
    records.eventsRun = AssignBlocks(
        eventRows,
        ThresholdBlocks(eventRows,
                        [](const kivo::EventRecord& row, const kivo::EventRecord& previous) {
                            return row.eventNumber <= previous.eventNumber;
                        }),
        records.runs.size(), matchesKnown);
}

}  // namespace kivo::gui
