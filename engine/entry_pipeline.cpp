#include "engine/entry_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common/fatal_error.h"
#include "engine/analysis_loop.h"
#include "engine/console.h"
#include "engine/job_log.h"
#include "engine/thread_count.h"

namespace kivo {
namespace {

/// What the work on one entry left for the main thread to show and put in place.
struct EntryJob {
    JobLog conversion;
    JobLog analysis;
    // The series file is written again by a later entry, whose series the analysis reads in
    // a one-at-a-time run: it is analysed from the final file when its turn comes.
    bool analyseInTurn = false;
    bool done = false;
};

/// Records a failure the way the engine's main reports it; running out of memory names
/// `held`, what the work could not hold.
template <typename Work>
void RecordFailures(JobLog& log, const std::string& held, Work work) {
    try {
        work();
    } catch (const FatalError& error) {
        log.AddError(error.what());
    } catch (const std::bad_alloc&) {
        log.AddError(OutOfMemoryMessage(held));
    } catch (const std::exception& error) {
        log.AddError(std::string("Error: ") + error.what());
    }
}

class EntryPipeline {
  public:
    EntryPipeline(EngineState& state, const OutputPlace& output, const LineConverter& convert)
        : state_(state), output_(output), convert_(convert) {
        const std::size_t count = state.ConcentrationFiles.size();
        for (std::size_t j = 0; j < count; ++j) {
            jobs_.push_back(std::make_unique<EntryJob>());
            if (!convert_) continue;
            const auto& names = state.ConcentrationFiles;
            jobs_[j]->analyseInTurn = std::find(names.begin() + static_cast<std::ptrdiff_t>(j) + 1,
                                                names.end(), names[j]) != names.end();
        }
        const unsigned threads = ConfiguredThreads();
        const std::size_t workers = std::min<std::size_t>(threads, count);
        // A single entry gets every thread for its moving windows; several share them out.
        windowThreads_ = std::max<unsigned>(
            1, threads / static_cast<unsigned>(std::max<std::size_t>(workers, 1)));
        if (workers < 2) return;
        for (std::size_t w = 0; w < workers; ++w) {
            try {
                workers_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;  // no thread to be had: the others and the main thread do the work
            }
        }
    }

    ~EntryPipeline() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            cancelled_ = true;
        }
        for (std::thread& worker : workers_) worker.join();
    }

    EntryPipeline(const EntryPipeline&) = delete;
    EntryPipeline& operator=(const EntryPipeline&) = delete;

    /// Shows the conversion of entry j and puts its series file in place.
    void CommitConversion(std::size_t j) {
        WaitFor(j);
        jobs_[j]->conversion.Replay();
    }

    /// Shows the analysis of entry j and puts its tables in place.
    void CommitAnalysis(std::size_t j) {
        WaitFor(j);
        if (jobs_[j]->analyseInTurn) {
            KeepSeriesResults(state_, j, AnalyseSeries(SeriesJobOf(j)));
        } else {
            jobs_[j]->analysis.Replay();
        }
        jobs_[j].reset();
    }

  private:
    // Entries are taken in order, so the entry the main thread waits for is always being
    // worked on; at most one entry per worker is in memory at a time, a finished one keeps
    // only its log and its files under temporary names.
    void Work() {
        for (;;) {
            std::size_t j = 0;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (cancelled_ || next_ >= jobs_.size()) return;
                j = next_++;
            }
            RunJob(j);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                jobs_[j]->done = true;
            }
            doneChanged_.notify_all();
        }
    }

    // Without workers the main thread does each entry when it is its turn.
    void WaitFor(std::size_t j) {
        if (workers_.empty()) {
            if (!jobs_[j]->done) {
                RunJob(j);
                jobs_[j]->done = true;
            }
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        doneChanged_.wait(lock, [&] { return jobs_[j]->done; });
    }

    void RunJob(std::size_t j) {
        EntryJob& job = *jobs_[j];
        // (Appended rather than concatenated: GCC 12 warns of a false overlap there.)
        std::string tag = "-";
        tag += std::to_string(j);
        const SeriesJob series = SeriesJobOf(j);
        if (!convert_) {
            RecordInto recording(job.analysis, tag);
            RecordFailures(job.analysis, HeldSeries(j),
                           [&] { KeepSeriesResults(state_, j, AnalyseSeries(series)); });
            return;
        }
        std::unique_ptr<StreamedSeries> streamed;
        {
            RecordInto recording(job.conversion, tag);
            RecordFailures(job.conversion, HeldSeries(j), [&] {
                if (!job.analyseInTurn) streamed = std::make_unique<StreamedSeries>(series);
                const EntryToConvert entry{state_.settings.inputFiles[j], series.inputPath,
                                           series.seriesName, windowThreads_};
                ConvertEntry(state_.settings, entry, convert_, streamed.get(), output_);
            });
        }
        if (job.conversion.Failed() || job.analyseInTurn) return;
        RecordInto recording(job.analysis, tag);
        RecordFailures(job.analysis, HeldSeries(j), [&] {
            if (streamed->UsesFile()) {
                // The series as a reader takes it from the file written under its temporary
                // name, which stays there until this entry's turn.
                streamed.reset();
                const std::string path = job.conversion.TemporaryPathOf(series.seriesName);
                KeepSeriesResults(state_, j, AnalyseSeriesFile(series, path));
            } else {
                KeepSeriesResults(state_, j, streamed->Finish());
            }
        });
    }

    /// What the analysis of entry `j` uses.
    SeriesJob SeriesJobOf(std::size_t j) const {
        return kivo::SeriesJobOf(state_, output_, j, windowThreads_);
    }

    /// What the work on entry `j` holds in memory, for a message when memory runs out.
    std::string HeldSeries(std::size_t j) const {
        return "the concentrations of file \"" + state_.settings.inputFiles[j].fileName + "\"";
    }

    EngineState& state_;
    const OutputPlace& output_;
    const LineConverter& convert_;
    unsigned windowThreads_ = 1;
    std::vector<std::unique_ptr<EntryJob>> jobs_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    std::size_t next_ = 0;
    bool cancelled_ = false;
};

}  // namespace

void RunEntries(EngineState& state, const OutputPlace& output, const LineConverter& convert) {
    if (convert) {
        state.ConcentrationFiles = SeriesFileNames(state.settings);
    } else {
        state.ConcentrationFiles.clear();
        for (const TInputFileAndSegment& entry : state.settings.inputFiles) {
            state.ConcentrationFiles.push_back(entry.fileName);
        }
    }
    PrepareResultLists(state);
    output.Prepare();
    EntryPipeline pipeline(state, output, convert);
    const std::size_t count = state.ConcentrationFiles.size();
    if (convert) {
        for (std::size_t j = 0; j < count; ++j) pipeline.CommitConversion(j);
        PrintLine("Preprocessing complete.");
        PrintLine("");
    }
    for (std::size_t j = 0; j < count; ++j) pipeline.CommitAnalysis(j);
}

}  // namespace kivo
