/*
 * Keeps the output directory as named and as resolved, with the protected inputs; Enter makes it
 * the working directory so that relative output names land there, and Open and Close hand writers
 * to the recording helpers.
 */
#include "engine/output_directory.h"

#include <filesystem>
#include <system_error>

#include "engine/base/temporary_files.h"
#include "engine/console.h"
#include "engine/job_log.h"

namespace kivo {

OutputPlace::OutputPlace(const EngineState& state)
    : named_(state.settings.outputDirectory),
      resolved_(ResolveSettingsPath(state, state.settings.outputDirectory)),
      inputs_(state) {}

void OutputPlace::Enter() const {
    // An empty setting leaves the working directory as it is.
    if (named_.empty()) return;
    std::error_code error;
    std::filesystem::current_path(resolved_, error);
    if (error) {
        ReportFatalError("Error while writing into output directory \"" + named_ + "\"!");
    }
}

void OutputPlace::Announce(const std::string& line) const {
    PrintLine(line);
}

void OutputPlace::PrepareOutput(const std::string& outputName) const {
    // Entering first lets the relative name be checked where it will be written.
    Enter();
    inputs_.RefuseToOverwrite(outputName);
}

bool OutputPlace::Open(TextFileWriter& out, const std::string& outputName) const {
    return out.Open(outputName, RecordingTemporaryTag());
}

bool OutputPlace::Close(TextFileWriter& out, const std::string& failure) const {
    return CloseOrRecord(out, failure);
}

void PrepareOutputDirectory(const OutputPlace& output) {
    output.Enter();
    RemoveLeftoverTemporaryFiles(".");
}

}  // namespace kivo
