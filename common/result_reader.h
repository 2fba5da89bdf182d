#pragma once

// Reads the result tables back into plain records: every column typed as the tables write it,
// and the first malformed line of a file reported as a value, never thrown.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result_tables.h"

namespace kivo {

/// Something found in a result file: the file, the line (from 1; 0 for the file as a whole)
/// and what is wrong.
struct ReadProblem {
    std::string file;
    long line = 0;
    std::string what;
    /// "file, line 3: what", or "file: what" for the file as a whole.
    std::string Text() const;
};

/// What a table read gives: the rows read before any error, the error that stopped the
/// reading and what was passed over.
template <typename Table>
struct ReadResult {
    Table table;
    std::optional<ReadProblem> error;
    std::vector<ReadProblem> warnings;
    /// True when the whole file was read.
    bool ok() const { return !error.has_value(); }
};

/// A threshold cell: its value, its text without the zero level mark (the key the rows of a
/// threshold share) and whether it carries that mark.
struct ThresholdValue {
    double value = 0.0;
    std::string key;
    bool zeroLevel = false;
};

/// The row label of a summary: Max, Min or a percentile level, which may be the user's.
struct StatisticLabel {
    enum class Kind { Max, Min, Percentile };
    Kind kind = Kind::Max;
    int percentile = 0;  ///< the level of a percentile row
    bool userDefined = false;
    std::string text;  ///< as written ("95th (user defined)")
};

/// A row of the events table: one exposure event.
struct EventRecord {
    long line = 0;  ///< the line of the file that holds the row
    ThresholdValue threshold;
    int eventNumber = 0;
    std::string start;  ///< start date and time as written
    double t = 0.0;
    double maxConcentration = 0.0;
    double duration = 0.0;
    std::optional<double> interval;  ///< none for the first event of a threshold
    int extremaCount = 0;
    double auc = 0.0;
    double twacEvent = 0.0;
    double twacBackground = 0.0;
};

/// A row of the event summary: one statistic of the events of a threshold.
struct SummaryRecord {
    long line = 0;
    ThresholdValue threshold;
    int eventCount = 0;
    StatisticLabel statistic;
    double maxConcentration = 0.0;
    double duration = 0.0;
    std::optional<double> interval;  ///< none when the threshold has a single event
    double extremaCount = 0.0;
    double auc = 0.0;
    double twac = 0.0;
    double aucBackground = 0.0;
    double twacBackground = 0.0;
};

/// A row of the moving window summary: one statistic of the windows of a length.
struct WindowRecord {
    long line = 0;
    int days = 0;
    bool userWindow = false;
    std::string sizeText;  ///< the window size cell as written ("56 (user defined)")
    StatisticLabel statistic;
    double auc = 0.0;
    double twac = 0.0;
};

/// The three cells an overview row carries in front of the series row.
struct RowSource {
    std::string scenario;
    std::string runId;
    std::string path;
};

/// A row of an overview table: where it comes from and the series row.
template <typename Record>
struct OverviewRecord {
    RowSource source;
    Record record;
};

/// A table read: its titles as written, the unit brackets they carry and its rows.
template <typename Record>
struct ResultRows {
    std::vector<std::string> titles;
    UnitBrackets units;
    std::vector<Record> rows;
};

using EventsTable = ResultRows<EventRecord>;
using SummaryTable = ResultRows<SummaryRecord>;
using WindowTable = ResultRows<WindowRecord>;
using OverviewEventsTable = ResultRows<OverviewRecord<EventRecord>>;
using OverviewSummaryTable = ResultRows<OverviewRecord<SummaryRecord>>;
using OverviewWindowTable = ResultRows<OverviewRecord<WindowRecord>>;

/// Reads the text of an events table; `fileName` names the file in problems.
ReadResult<EventsTable> ParseEventsTable(std::string_view text, const std::string& fileName);
/// Reads the text of an event summary.
ReadResult<SummaryTable> ParseSummaryTable(std::string_view text, const std::string& fileName);
/// Reads the text of a moving window summary.
ReadResult<WindowTable> ParseWindowTable(std::string_view text, const std::string& fileName);
/// Reads the text of the overview events table (empty when the run had no series).
ReadResult<OverviewEventsTable> ParseOverviewEvents(std::string_view text,
                                                    const std::string& fileName);
/// Reads the text of the overview event summary.
ReadResult<OverviewSummaryTable> ParseOverviewSummary(std::string_view text,
                                                      const std::string& fileName);
/// Reads the text of the overview moving window summary.
ReadResult<OverviewWindowTable> ParseOverviewWindows(std::string_view text,
                                                     const std::string& fileName);

/// Reads an events table file.
ReadResult<EventsTable> ReadEventsTable(const std::string& path);
/// Reads an event summary file.
ReadResult<SummaryTable> ReadSummaryTable(const std::string& path);
/// Reads a moving window summary file.
ReadResult<WindowTable> ReadWindowTable(const std::string& path);

/// The three tables of one series.
struct SeriesResults {
    ReadResult<EventsTable> events;
    ReadResult<SummaryTable> summary;
    ReadResult<WindowTable> windows;
};

/// Reads the three tables of the series whose result base (directory and base name) is
/// `resultBase`.
SeriesResults ReadSeriesResults(const std::string& resultBase);

/// The three overview tables of a run.
struct OverviewResults {
    ReadResult<OverviewEventsTable> events;
    ReadResult<OverviewSummaryTable> summary;
    ReadResult<OverviewWindowTable> windows;
};

/// Reads the three overview tables in the output directory `folder`.
OverviewResults ReadOverviewResults(const std::string& folder);

}  // namespace kivo
