#include "engine/run_driver.h"

#include <exception>
#include <filesystem>
#include <new>

#include "common/code_tables.h"
#include "common/concentration_series.h"
#include "common/fatal_error.h"
#include "engine/analysis_loop.h"
#include "engine/completion_notice.h"
#include "engine/console.h"
#include "engine/engine_state.h"
#include "engine/entry_pipeline.h"
#include "engine/output_directory.h"
#include "engine/overview.h"
#include "engine/preprocessing/conversions.h"
#include "engine/settings_reader.h"

namespace kivo {
namespace {

std::string CurrentDirectory() {
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : current.string();
}

/// Ends a run after a failure that the driver reports itself: the message, a wait, exit 1.
int EndWithFailure(const std::string& message) {
    PrintLine(message);
    WaitForKey();
    return 1;
}

/// The conversion that the data source selects; none (empty) for ready concentration files.
LineConverter ConverterFor(const AnalysisSettings& settings) {
    switch (settings.dataSource) {
        case toxswa_data:
            return ConvertCwaLines;
        case toxswa_out_data: {
            const OutFormat format =
                Out443Format(settings.hourSelection, settings.substanceSelection);
            return [format](const ConversionJob& job) { return ConvertOutLines(job, format); };
        }
        case toxswa_out_data_553: {
            const OutFormat format = Out553Format(settings.substanceSelection);
            return [format](const ConversionJob& job) { return ConvertOutLines(job, format); };
        }
        default:
            return {};
    }
}

/// What the run holds in memory at its current phase, for a message when memory runs out.
std::string HeldInPhase(const EngineState& state) {
    if (state.settings.settingsFile.empty()) return "the settings";
    if (state.ConcentrationFiles.empty()) {
        return "the settings of file \"" + state.settings.settingsFile + "\"";
    }
    return "the results of the run of file \"" + state.settings.settingsFile + "\"";
}

int RunPhases(const std::vector<std::string>& arguments, EngineState& state) {
    state.startDirectory = CurrentDirectory();
    ReadSettingsFile(arguments, state);
    const OutputPlace output(state);
    PrepareOutputDirectory(output);
    RunEntries(state, output, ConverterFor(state.settings));
    WriteOverviewTables(state, output);
    PrintLine("Analysis complete.");
    PrintLine("");
    PrintLine("Hit any key to close.");
    SendCompletionNotice(state.settings.settingsFile);
    WaitForKey();
    return 0;
}

}  // namespace

int RunEngine(const std::vector<std::string>& arguments) {
    EngineState state;
    try {
        return RunPhases(arguments, state);
    } catch (const FatalError& error) {
        return EndWithFailure(error.what());
    } catch (const std::bad_alloc&) {
        return EndWithFailure(OutOfMemoryMessage(HeldInPhase(state)));
    } catch (const std::exception& error) {
        // Not a message of the engine's own (out of memory, a file system failure): it still
        // ends the run like every other error instead of aborting the process.
        return EndWithFailure(std::string("Error: ") + error.what());
    }
}

}  // namespace kivo
