#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/engine_state.h"
#include "engine/preprocessing/conversion_frame.h"

namespace kivo {

/// Analyses every series of state.ConcentrationFiles and writes its three result tables
/// into the output directory, filling EventsFiles, EventSummaryFiles and MovingWindowFiles.
/// Returns 0; failures end the run through ReportFatalError.
int RunAnalysis(EngineState& state);

/// Sizes the three lists of result tables like state.ConcentrationFiles.
void PrepareResultLists(EngineState& state);

/// Analyses series `series` (announced on the console) from the file at `openPath` and writes
/// its tables; failures end the analysis through ReportFatalError.
void AnalyseSeriesFile(EngineState& state, std::size_t series, const std::string& openPath);
/// The same from the series file where the list names it.
void AnalyseSeries(EngineState& state, std::size_t series);

/// The analysis of a converted series from its rows as the conversion writes them, each value
/// read once: the same results as reading the written file, whose rows are taken as the
/// series reader takes them. A row that the reader would split otherwise makes the series
/// one to analyse from its file (UsesFile).
class StreamedSeries : public RowSink {
  public:
    StreamedSeries(const EngineState& state, std::size_t series);
    ~StreamedSeries() override;
    void TakeRow(const WrittenRow& row) override;
    /// True when the rows cannot stand for the file: analyse the file instead.
    bool UsesFile() const;
    /// Announces the series, reports an error its rows showed, and writes its tables.
    void Finish(EngineState& state);

  private:
    struct Impl;
    const EngineState& state_;
    std::size_t series_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kivo
