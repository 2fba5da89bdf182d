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
#include "engine/base/series_blocks.h"
#include "engine/base/text_file_writer.h"
#include "engine/console.h"
#include "engine/event_summary.h"
#include "engine/events.h"
#include "engine/moving_windows.h"
#include "engine/overview.h"
#include "engine/preprocessing/conversion_frame.h"
#include "engine/preprocessing/series_header.h"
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

[[noreturn]] void ReportReadError(const SeriesJob& job) {
    ReportFatalError("Error while reading file \"" + job.inputName + "\"!");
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

void ReadSeries(const SeriesJob& job, const std::string& openPath, SeriesAnalysis& analysis) {
    const std::vector<double>& thresholdLevels = job.settings.thresholdLevels;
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
            job.readyInput && lines.onlyRowsAndComments && !lines.commentHeldText;
        FeedRowToEvents(analysis, thresholdLevels, current, history, kEndOfData);
        history.Push(current);
        return;
    }
    ConcentrationStream in(openPath, job.seriesName, resume.offset, resume.linesBefore);
    if (!in.IsOpen()) ReportReadError(job);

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
    if (in.Failed() && !in.ReachedEnd()) ReportReadError(job);
}

// Writes one table of the series under its final name once it is complete. A table that would
// hold a value beyond the number range (sums of huge concentrations; `write` returns false) is
// not written.
template <typename WriteTable>
void WriteResultTable(const SeriesJob& job, const std::string& fileName, WriteTable write) {
    job.output.PrepareOutput(fileName);
    TextFileWriter out;
    const bool allFit = job.output.Open(out, fileName) ? write(out) : true;
    if (!allFit) {
        out.Discard();
        ReportFatalError("Error while reading file \"" + job.inputName +
                         "\"! The sums of its concentrations are beyond the number range.");
    }
    const std::string failure = "Error while saving file '" + FileNamePart(fileName) + "'!";
    if (!job.output.Close(out, failure)) ReportFatalError(failure);
}

SeriesResults WriteResultTables(const SeriesJob& job, SeriesAnalysis& analysis) {
    const std::string base = ResultFileBase(job.seriesName);
    const AnalysisSettings& settings = job.settings;
    SeriesResults results;
    results.eventsFile = SeriesTableName(base, ResultTable::Events);
    WriteResultTable(job, results.eventsFile, [&](TextFileWriter& out) {
        return WriteEventsTable(out, settings, analysis.thresholds);
    });
    results.eventSummaryFile = SeriesTableName(base, ResultTable::EventSummary);
    WriteResultTable(job, results.eventSummaryFile, [&](TextFileWriter& out) {
        return WriteEventSummary(out, settings, analysis.thresholds);
    });
    results.movingWindowFile = SeriesTableName(base, ResultTable::MovingWindowSummary);
    WriteResultTable(job, results.movingWindowFile, [&](TextFileWriter& out) {
        return WriteMovingWindowSummary(out, settings, analysis.windows);
    });
    return results;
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

void PrepareAnalysis(const SeriesJob& job, SeriesAnalysis& analysis) {
    analysis.thresholds.resize(job.settings.thresholdLevels.size());
    analysis.windows.SetThreads(job.windowThreads);
}

}  // namespace

SeriesJob SeriesJobOf(const EngineState& state, const OutputPlace& output, std::size_t series,
                      unsigned windowThreads) {
    const AnalysisSettings& settings = state.settings;
    const std::string& seriesName = state.ConcentrationFiles[series];
    const bool readyInput = settings.dataSource == conc_data;
    const bool listed = series < settings.inputFiles.size();
    const std::string& inputName = listed ? settings.inputFiles[series].fileName : seriesName;
    // Series of the settings are named relative to the start directory, converted series
    // relative to the current one (the output directory), where the console shows them.
    return SeriesJob{
        .settings = settings,
        .output = output,
        .seriesName = seriesName,
        .openPath = readyInput ? ResolveSettingsPath(state, seriesName) : seriesName,
        .displayPath =
            readyInput ? seriesName : settings.outputDirectory + DirectorySeparator() + seriesName,
        .inputName = inputName,
        .inputPath = ResolveSettingsPath(state, inputName),
        .segment = listed ? settings.inputFiles[series].segment : -1,
        .readyInput = readyInput,
        .windowThreads = windowThreads,
    };
}

void KeepSeriesResults(EngineState& state, std::size_t series, const SeriesResults& results) {
    state.EventsFiles[series] = results.eventsFile;
    state.EventSummaryFiles[series] = results.eventSummaryFile;
    state.MovingWindowFiles[series] = results.movingWindowFile;
    if (!results.pathWithoutRunIdLine.empty() && series < state.inputsWithoutRunIdLine.size()) {
        state.inputsWithoutRunIdLine[series] = results.pathWithoutRunIdLine;
    }
}

SeriesResults AnalyseSeriesFile(const SeriesJob& job, const std::string& openPath) {
    PrintLine("Analysing file:\t\t" + job.displayPath);
    // A converted series is read from the output directory, which may be gone by now.
    if (!job.readyInput) job.output.Enter();

    SeriesAnalysis analysis;
    PrepareAnalysis(job, analysis);
    const int stepsPerDay = CountStepsPerDay(openPath, job.seriesName);
    analysis.windows.Reset(stepsPerDay, job.settings.userWindowSize);
    analysis.windows.ReserveRows(MostRowsOf(openPath));
    ReadSeries(job, openPath, analysis);

    WorkingDirectoryKeeper keeper;
    SeriesResults results = WriteResultTables(job, analysis);
    if (analysis.inputLacksRunIdLine) results.pathWithoutRunIdLine = openPath;
    return results;
}

SeriesResults AnalyseSeries(const SeriesJob& job) {
    return AnalyseSeriesFile(job, job.openPath);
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

StreamedSeries::StreamedSeries(const SeriesJob& job) : job_(job), impl_(std::make_unique<Impl>()) {
    PrepareAnalysis(job, impl_->analysis);
    impl_->analysis.windows.Reset(0, job.settings.userWindowSize);
    const std::string header = ConcentrationHeaderText(job.settings, job.inputName, job.segment);
    impl_->usesFile = header.find('\x1A') != std::string::npos;
    impl_->lineNumber = LineEndsIn(header);
    impl_->analysis.windows.ReserveRows(MostRowsOf(job.inputPath));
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
        s.error = BackwardStepError(job_.seriesName, s.lineNumber, s.history, s.current);
        return;
    }
    FeedRowToEvents(s.analysis, job_.settings.thresholdLevels, s.current, s.history, kRowRead);
    s.history.Push(s.current);
    s.analysis.windows.UpdateWindows(s.current.concentration);
}

SeriesResults StreamedSeries::Finish() {
    Impl& s = *impl_;
    PrintLine("Analysing file:\t\t" + job_.displayPath);
    if (!s.error.empty()) ReportFatalError(s.error);
    FeedRowToEvents(s.analysis, job_.settings.thresholdLevels, s.current, s.history, kEndOfData);
    s.analysis.windows.SetStepsPerDay(s.steps.Count());
    WorkingDirectoryKeeper keeper;
    return WriteResultTables(job_, s.analysis);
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
    const OutputPlace output(state);
    for (std::size_t series = 0; series < state.ConcentrationFiles.size(); ++series) {
        const SeriesJob job = SeriesJobOf(state, output, series, ConfiguredThreads());
        KeepSeriesResults(state, series, AnalyseSeries(job));
    }
    return 0;
}

}  // namespace kivo
