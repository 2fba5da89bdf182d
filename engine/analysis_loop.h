#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "common/analysis_settings.h"
#include "engine/engine_state.h"
#include "engine/output_directory.h"
#include "engine/preprocessing/conversion_frame.h"

namespace kivo {

/// What the analysis of one series uses, taken from the run once: the settings (thresholds,
/// windows and what the tables show), where the tables go, and the names of the series.
struct SeriesJob {
    const AnalysisSettings& settings;
    const OutputPlace& output;
    std::string seriesName;      ///< the series file as the run lists it (table names, messages)
    std::string openPath;        ///< where that file is opened
    std::string displayPath;     ///< that file as the console shows it
    std::string inputName;       ///< the input file that read errors name
    std::string inputPath;       ///< that input file as the engine opens it
    int segment = -1;            ///< the segment of a converted input
    bool readyInput = false;     ///< the series is an input file of the settings (a ready series)
    unsigned windowThreads = 1;  ///< the threads of its moving windows
};

/// The result tables written for one series, and the series' path when it is an input file
/// all of whose lines were read and none holds the run id mark (empty otherwise).
struct SeriesResults {
    std::string eventsFile;
    std::string eventSummaryFile;
    std::string movingWindowFile;
    std::string pathWithoutRunIdLine;
};

/// The job of series `series` of the run, its moving windows on `windowThreads` threads.
SeriesJob SeriesJobOf(const EngineState& state, const OutputPlace& output, std::size_t series,
                      unsigned windowThreads);

/// Enters what the analysis of series `series` wrote into the run's lists.
void KeepSeriesResults(EngineState& state, std::size_t series, const SeriesResults& results);

/// Analyses every series of state.ConcentrationFiles and writes its three result tables
/// into the output directory, filling EventsFiles, EventSummaryFiles and MovingWindowFiles.
/// Returns 0; failures end the run through ReportFatalError.
int RunAnalysis(EngineState& state);

/// Sizes the three lists of result tables like state.ConcentrationFiles.
void PrepareResultLists(EngineState& state);

/// Analyses the series (announced on the console) from the file at `openPath` and writes its
/// tables; failures end the analysis through ReportFatalError.
SeriesResults AnalyseSeriesFile(const SeriesJob& job, const std::string& openPath);
/// The same from the series file where the job opens it.
SeriesResults AnalyseSeries(const SeriesJob& job);

/// The analysis of a converted series from its rows as the conversion writes them, each value
/// read once: the same results as reading the written file, whose rows are taken as the
/// series reader takes them. A row that the reader would split otherwise makes the series
/// one to analyse from its file (UsesFile).
class StreamedSeries : public RowSink {
  public:
    explicit StreamedSeries(const SeriesJob& job);
    ~StreamedSeries() override;
    void TakeRow(const WrittenRow& row) override;
    /// True when the rows cannot stand for the file: analyse the file instead.
    bool UsesFile() const;
    /// Announces the series, reports an error its rows showed, and writes its tables.
    SeriesResults Finish();

  private:
    struct Impl;
    const SeriesJob& job_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kivo
