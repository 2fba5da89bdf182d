#include "engine/input_protection.h"

#include <filesystem>
#include <system_error>

#include "engine/console.h"

namespace kivo {
namespace {

/// True when both paths exist and lead to one file (same device and inode, or file id).
bool SameFile(const std::string& first, const std::string& second) {
    std::error_code error;
    return std::filesystem::equivalent(first, second, error) && !error;
}

}  // namespace

void RefuseToOverwriteInput(const EngineState& state, const std::string& outputName) {
    std::error_code error;
    if (!std::filesystem::exists(outputName, error)) return;
    bool isInput = SameFile(ResolveSettingsPath(state, state.settings.settingsFile), outputName);
    for (const TInputFileAndSegment& entry : state.settings.inputFiles) {
        if (isInput) break;
        isInput = SameFile(ResolveSettingsPath(state, entry.fileName), outputName);
    }
    if (isInput) {
        ReportFatalError("Error while writing file \"" + outputName +
                         "\"! It is an input file of this run and stays unchanged.");
    }
}

}  // namespace kivo
