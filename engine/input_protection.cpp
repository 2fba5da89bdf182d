#include "engine/input_protection.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "engine/console.h"

namespace kivo {
namespace {

#ifdef _WIN32
/// True when both paths exist and lead to one file (same file id).
bool SameFile(const std::string& first, const std::string& second) {
    std::error_code error;
    return std::filesystem::equivalent(first, second, error) && !error;
}

bool IsInput(const EngineState& state, const std::string& outputName) {
    bool isInput = SameFile(ResolveSettingsPath(state, state.settings.settingsFile), outputName);
    for (const TInputFileAndSegment& entry : state.settings.inputFiles) {
        if (isInput) break;
        isInput = SameFile(ResolveSettingsPath(state, entry.fileName), outputName);
    }
    return isInput;
}
#else
/// The device and inode of the file a path leads to; false when it does not exist.
bool IdentityOf(const std::string& path, FileIdentity& identity) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    identity = {static_cast<std::uint64_t>(status.st_dev),
                static_cast<std::uint64_t>(status.st_ino)};
    return true;
}

/// The identities of the settings file and the input files, collected at the first check of
/// a run (two file-status calls per input and output would make a re-run cost N squared).
const std::vector<FileIdentity>& InputIdentities(const EngineState& state) {
    if (state.inputIdentities.collected) return state.inputIdentities.sorted;
    std::vector<FileIdentity>& sorted = state.inputIdentities.sorted;
    FileIdentity identity;
    if (IdentityOf(ResolveSettingsPath(state, state.settings.settingsFile), identity)) {
        sorted.push_back(identity);
    }
    for (const TInputFileAndSegment& entry : state.settings.inputFiles) {
        if (IdentityOf(ResolveSettingsPath(state, entry.fileName), identity)) {
            sorted.push_back(identity);
        }
    }
    std::sort(sorted.begin(), sorted.end());
    state.inputIdentities.collected = true;
    return sorted;
}

void CollectInputIdentities(const EngineState& state) {
    InputIdentities(state);
}

bool IsInput(const EngineState& state, const std::string& outputName) {
    FileIdentity identity;
    if (!IdentityOf(outputName, identity)) return false;
    const std::vector<FileIdentity>& inputs = InputIdentities(state);
    return std::binary_search(inputs.begin(), inputs.end(), identity);
}
#endif

}  // namespace

void RefuseToOverwriteInput(const EngineState& state, const std::string& outputName) {
    if (IsInput(state, outputName)) {
        ReportFatalError("Error while writing file \"" + outputName +
                         "\"! It is an input file of this run and stays unchanged.");
    }
}

void PrepareInputCheck(const EngineState& state) {
#ifdef _WIN32
    (void)state;
#else
    CollectInputIdentities(state);
#endif
}

}  // namespace kivo
