#include "engine/analysis_loop.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/code_tables.h"
#include "common/concentration_series.h"
#include "common/file_naming.h"
#include "common/moving_window_rule.h"
#include "common/number_formats.h"
#include "common/result_tables.h"
#include "common/series_blocks.h"
#include "common/text_file_writer.h"
#include "engine/console.h"
#include "engine/event_summary.h"
#include "engine/events.h"
#include "engine/input_protection.h"
#include "engine/job_log.h"
#include "engine/moving_windows.h"
#include "engine/output_directory.h"
#include "engine/overview.h"
#include "engine/preprocessing/conversion_frame.h"
#include "engine/thread_count.h"

namespace kivo {
namespace {

// The row result of a comment line, which the event step never sees.
constexpr int kCommentSkipped = 2;

// A row holds a date/time token of at least 17 characters, t, the concentration and two
// separators; the reservation for a larger file is capped (the series then grows as read).
constexpr std::uintmax_t kShortestRowBytes = 21;
constexpr std::uintmax_t kMostReservedRows = std::uintmax_t{1} << 26;
// Series files this long are parsed in blocks of this size on several threads.
constexpr std::uintmax_t kLeastBlockReadBytes = std::uintmax_t{16} << 20;
constexpr std::size_t kSeriesBlockBytes = std::size_t{4} << 20;

bool IsSettingsSeries(const EngineState& state) {
    return state.settings.dataSource == conc_data;
}

// The series path as the console shows it: a converted series lies in the output directory.
std::string SeriesDisplayPath(const EngineState& state, const std::string& seriesName) {
    if (IsSettingsSeries(state)) return seriesName;
    return state.settings.outputDirectory + DirectorySeparator() + seriesName;
}

// Series of the settings are named relative to the start directory, converted series
// relative to the current one (the output directory).
std::string SeriesOpenPath(const EngineState& state, const std::string& seriesName) {
    if (IsSettingsSeries(state)) return ResolveSettingsPath(state, seriesName);
    return seriesName;
}

std::string InputFileName(const EngineState& state, std::size_t series) {
    if (series < state.settings.inputFiles.size()) {
        return state.settings.inputFiles[series].fileName;
    }
    return state.ConcentrationFiles[series];
}

[[noreturn]] void ReportReadError(const EngineState& state, std::size_t series) {
    ReportFatalError("Error while reading file \"" + InputFileName(state, series) + "\"!");
}

struct SeriesAnalysis {
    std::vector<TThresholdLevelAnalysis> thresholds;
    MovingWindows windows;
    /// The series is an input file of the settings, all of whose lines were read: none of
    /// them holds the run id mark.
    bool inputLacksRunIdLine = false;
};

// An upper bound of the rows of a series file, from its size: memory reserved for them is
// touched only as far as rows arrive, and no value is moved as the series grows.
std::size_t MostRowsOf(const std::string& path) {
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error) return 0;
    return static_cast<std::size_t>(std::min(bytes / kShortestRowBytes + 1, kMostReservedRows));
}

void FeedRowToEvents(SeriesAnalysis& analysis, const std::vector<double>& thresholdLevels,
                     const TTimeConcentration& current, const TSampleHistory& history,
                     int rowResult) {
    for (std::size_t level = 0; level < thresholdLevels.size(); ++level) {
        UpdateEvent(analysis.thresholds[level], current, history.previous, history.beforePrevious,
                    thresholdLevels[level], rowResult);
    }
}

// Ends the run at a row whose t lies before the t of the row before it (equal t is allowed):
// durations and intervals would come out negative.
bool StepsBack(const TSampleHistory& history, const TTimeConcentration& current) {
    return history.previous.present && current.t < history.previous.t;
}

std::string BackwardStepError(const std::string& seriesName, long lineNumber,
                              const TSampleHistory& history, const TTimeConcentration& current) {
    return "Error while reading file \"" + seriesName + "\"! Line " + std::to_string(lineNumber) +
           ": t " + General15(current.t) + " is below t " + General15(history.previous.t) +
           " of the row before.";
}

void RefuseBackwardStep(const ConcentrationStream& in, const TSampleHistory& history,
                        const TTimeConcentration& current) {
    if (!StepsBack(history, current)) return;
    ReportFatalError(BackwardStepError(in.DisplayName(), in.LineNumber(), history, current));
}

// Takes the rows of one block unless one of them steps back in time: then the block is read
// again row by row, which names that row's line.
bool TakeSeriesBlock(SeriesAnalysis& analysis, const std::vector<double>& thresholdLevels,
                     const SeriesBlockRows& rows, TTimeConcentration& current,
                     TSampleHistory& history) {
    TSampleSlot previous = history.previous;
    for (const TTimeConcentration& row : rows) {
        if (previous.present && row.t < previous.t) return false;
        previous = {row.t, row.concentration, true};
    }
    // A row at or below every threshold while no event runs changes no event.
    const double lowestLevel =
        thresholdLevels.empty() ? 0.0
                                : *std::min_element(thresholdLevels.begin(), thresholdLevels.end());
    bool eventRuns =
        std::any_of(analysis.thresholds.begin(), analysis.thresholds.end(),
                    [](const TThresholdLevelAnalysis& level) { return level.inEvent; });
    for (const TTimeConcentration& row : rows) {
        current = row;
        if (eventRuns || thresholdLevels.empty() || !(current.concentration <= lowestLevel)) {
            FeedRowToEvents(analysis, thresholdLevels, current, history, kRowRead);
            eventRuns =
                std::any_of(analysis.thresholds.begin(), analysis.thresholds.end(),
                            [](const TThresholdLevelAnalysis& level) { return level.inEvent; });
        }
        history.Push(current);
        analysis.windows.UpdateWindows(current.concentration);
    }
    return true;
}

void ReadSeries(const EngineState& state, std::size_t series, const std::string& openPath,
                SeriesAnalysis& analysis) {
    const std::string& seriesName = state.ConcentrationFiles[series];
    const std::vector<double>& thresholdLevels = state.settings.thresholdLevels;
    TTimeConcentration current;
    TSampleHistory history;
    // A long series is parsed in blocks side by side; the reading goes on row by row from the
    // first block that the blocks alone cannot take.
    SeriesResumePoint resume;
    const unsigned threads = analysis.windows.Threads();
    std::error_code sizeError;
    const std::uintmax_t bytes = std::filesystem::file_size(openPath, sizeError);
    SeriesBlockLines lines;
    if (threads > 1 && !sizeError && bytes >= kLeastBlockReadBytes) {
        resume = ReadSeriesBlocks(
            openPath, threads, kSeriesBlockBytes,
            [&](const SeriesBlockRows& rows) {
                return TakeSeriesBlock(analysis, thresholdLevels, rows, current, history);
            },
            kRunIdLineMark, lines);
    }
    if (resume.complete) {
        // The mark is a word between two blanks and a word after it that is no number; in a
        // row of three tokens that second word would be the concentration. So only a comment
        // line can hold it.
        analysis.inputLacksRunIdLine =
            IsSettingsSeries(state) && lines.onlyRowsAndComments && !lines.commentHeldText;
        FeedRowToEvents(analysis, thresholdLevels, current, history, kEndOfData);
        history.Push(current);
        return;
    }
    ConcentrationStream in(openPath, seriesName, resume.offset, resume.linesBefore);
    if (!in.IsOpen()) ReportReadError(state, series);

    std::string token;
    while (!in.Failed()) {
        const int rowResult = ReadConcentrationRow(in, token, current);
        if (rowResult == kCommentSkipped) continue;
        if (rowResult == kRowRead) RefuseBackwardStep(in, history, current);
        FeedRowToEvents(analysis, thresholdLevels, current, history, rowResult);
        history.Push(current);
        if (rowResult != kRowRead) break;
        analysis.windows.UpdateWindows(current.concentration);
    }
    if (in.Failed() && !in.ReachedEnd()) ReportReadError(state, series);
}

// Writes one table of series `series` under its final name once it is complete. A table that
// would hold a value beyond the number range (sums of huge concentrations) is not written.
template <typename WriteTable>
void WriteResultTable(const EngineState& state, std::size_t series, const std::string& fileName,
                      std::string& listEntry, WriteTable write) {
    listEntry = fileName;
    EnterOutputDirectory(state);
    RefuseToOverwriteInput(state, fileName);
    TextFileWriter out;
    const unsigned long long nonFiniteBefore = NonFiniteValuesFormatted();
    if (out.Open(fileName, RecordingTemporaryTag())) write(out);
    if (NonFiniteValuesFormatted() != nonFiniteBefore) {
        out.Discard();
        ReportFatalError("Error while reading file \"" + InputFileName(state, series) +
                         "\"! The sums of its concentrations are beyond the number range.");
    }
    const std::string failure = "Error while saving file '" + FileNamePart(fileName) + "'!";
    if (!CloseOrRecord(out, failure)) ReportFatalError(failure);
}

void WriteResultTables(EngineState& state, std::size_t series, SeriesAnalysis& analysis) {
    const std::string base = ResultFileBase(state.ConcentrationFiles[series]);
    const AnalysisSettings& settings = state.settings;
    WriteResultTable(
        state, series, SeriesTableName(base, ResultTable::Events), state.EventsFiles[series],
        [&](TextFileWriter& out) { WriteEventsTable(out, settings, analysis.thresholds); });
    WriteResultTable(state, series, SeriesTableName(base, ResultTable::EventSummary),
                     state.EventSummaryFiles[series], [&](TextFileWriter& out) {
                         WriteEventSummary(out, settings, analysis.thresholds);
                     });
    WriteResultTable(state, series, SeriesTableName(base, ResultTable::MovingWindowSummary),
                     state.MovingWindowFiles[series], [&](TextFileWriter& out) {
                         WriteMovingWindowSummary(out, settings, analysis.windows);
                     });
}

// Keeps the working directory of the caller: the tables are written in the output directory
// (each table enters it, engine/output_directory.h), and the caller's directory is current again
// afterwards.
class WorkingDirectoryKeeper {
  public:
    WorkingDirectoryKeeper() {
        std::error_code error;
        remembered_ = std::filesystem::current_path(error);
    }
    ~WorkingDirectoryKeeper() {
        std::error_code error;
        if (!remembered_.empty()) std::filesystem::current_path(remembered_, error);
    }
    WorkingDirectoryKeeper(const WorkingDirectoryKeeper&) = delete;
    WorkingDirectoryKeeper& operator=(const WorkingDirectoryKeeper&) = delete;

  private:
    std::filesystem::path remembered_;
};

void PrepareAnalysis(const EngineState& state, SeriesAnalysis& analysis) {
    analysis.thresholds.resize(state.settings.thresholdLevels.size());
    analysis.windows.SetThreads(state.windowThreads > 0 ? state.windowThreads
                                                        : ConfiguredThreads());
}

}  // namespace

void AnalyseSeriesFile(EngineState& state, std::size_t series, const std::string& openPath) {
    const std::string& seriesName = state.ConcentrationFiles[series];
    PrintLine("Analysing file:\t\t" + SeriesDisplayPath(state, seriesName));
    // A converted series is read from the output directory, which may be gone by now.
    if (!IsSettingsSeries(state)) EnterOutputDirectory(state);

    SeriesAnalysis analysis;
    PrepareAnalysis(state, analysis);
    const int stepsPerDay = CountStepsPerDay(openPath, seriesName);
    analysis.windows.Reset(stepsPerDay, state.settings.userWindowSize);
    analysis.windows.ReserveRows(MostRowsOf(openPath));
    ReadSeries(state, series, openPath, analysis);
    if (analysis.inputLacksRunIdLine && series < state.inputsWithoutRunIdLine.size()) {
        state.inputsWithoutRunIdLine[series] = openPath;
    }

    WorkingDirectoryKeeper keeper;
    WriteResultTables(state, series, analysis);
}

void AnalyseSeries(EngineState& state, std::size_t series) {
    AnalyseSeriesFile(state, series, SeriesOpenPath(state, state.ConcentrationFiles[series]));
}

namespace {

/// Blank, tab, LF, VT, FF and CR separate the tokens of a series row; 1A ends a series file.
bool ReadsAsOneToken(std::string_view text) {
    for (const char c : text) {
        if (c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1A') return false;
    }
    return !text.empty();
}

long LineEndsIn(std::string_view text) {
    return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

struct StreamedSeries::Impl {
    SeriesAnalysis analysis;
    TTimeConcentration current;
    TSampleHistory history;
    long lineNumber = 0;
    StepsPerDayCounter steps;
    bool usesFile = false;
    std::string error;
};

StreamedSeries::StreamedSeries(const EngineState& state, std::size_t series)
    : state_(state), series_(series), impl_(std::make_unique<Impl>()) {
    PrepareAnalysis(state, impl_->analysis);
    impl_->analysis.windows.Reset(0, state.settings.userWindowSize);
    const TInputFileAndSegment& entry = state.settings.inputFiles[series];
    const std::string header =
        ConcentrationHeaderText(state.settings, entry.fileName, entry.segment);
    impl_->usesFile = header.find('\x1A') != std::string::npos;
    impl_->lineNumber = LineEndsIn(header);
    impl_->analysis.windows.ReserveRows(MostRowsOf(ResolveSettingsPath(state, entry.fileName)));
}

StreamedSeries::~StreamedSeries() = default;

bool StreamedSeries::UsesFile() const {
    return impl_->usesFile;
}

void StreamedSeries::TakeRow(const WrittenRow& row) {
    Impl& s = *impl_;
    if (s.usesFile || !s.error.empty()) return;
    // The values a series reader takes from the row: its three fields must each read as one
    // token, else the file itself is analysed.
    const std::string_view value = WithoutTrailingSeparators(row.value);
    double concentration = 0.0;
    if (!ReadsAsOneToken(WithoutTrailingSeparators(row.date)) || !ReadsAsOneToken(row.time) ||
        !ReadsAsOneToken(value) ||
        !(row.concentration != nullptr ? (concentration = *row.concentration, true)
                                       : ReadSeriesNumber(value, concentration))) {
        s.usesFile = true;
        return;
    }
    ++s.lineNumber;
    s.current = TTimeConcentration{SeriesLeadingNumber(row.time), concentration, row.dateTime};
    s.steps.Take(s.current.t);
    if (StepsBack(s.history, s.current)) {
        s.error = BackwardStepError(state_.ConcentrationFiles[series_], s.lineNumber, s.history,
                                    s.current);
        return;
    }
    FeedRowToEvents(s.analysis, state_.settings.thresholdLevels, s.current, s.history, kRowRead);
    s.history.Push(s.current);
    s.analysis.windows.UpdateWindows(s.current.concentration);
}

void StreamedSeries::Finish(EngineState& state) {
    Impl& s = *impl_;
    const std::string& seriesName = state.ConcentrationFiles[series_];
    PrintLine("Analysing file:\t\t" + SeriesDisplayPath(state, seriesName));
    if (!s.error.empty()) ReportFatalError(s.error);
    FeedRowToEvents(s.analysis, state.settings.thresholdLevels, s.current, s.history, kEndOfData);
    s.analysis.windows.SetStepsPerDay(s.steps.Count());
    WorkingDirectoryKeeper keeper;
    WriteResultTables(state, series_, s.analysis);
}

void PrepareResultLists(EngineState& state) {
    const std::size_t seriesCount = state.ConcentrationFiles.size();
    state.EventsFiles.resize(seriesCount);
    state.EventSummaryFiles.resize(seriesCount);
    state.MovingWindowFiles.resize(seriesCount);
    state.inputsWithoutRunIdLine.assign(seriesCount, std::string());
}

int RunAnalysis(EngineState& state) {
    PrepareResultLists(state);
    for (std::size_t series = 0; series < state.ConcentrationFiles.size(); ++series) {
        AnalyseSeries(state, series);
    }
    return 0;
}

}  // namespace kivo
