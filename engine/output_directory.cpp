#include "engine/output_directory.h"

#include <filesystem>
#include <system_error>

#include "common/temporary_files.h"
#include "engine/console.h"

namespace kivo {

void EnterOutputDirectory(const EngineState& state) {
    const std::string& outputDirectory = state.settings.outputDirectory;
    if (outputDirectory.empty()) return;
    std::error_code error;
    std::filesystem::current_path(ResolveSettingsPath(state, outputDirectory), error);
    if (error) {
        ReportFatalError("Error while writing into output directory \"" + outputDirectory + "\"!");
    }
}

void PrepareOutputDirectory(const EngineState& state) {
    EnterOutputDirectory(state);
    RemoveLeftoverTemporaryFiles(".");
}

}  // namespace kivo
