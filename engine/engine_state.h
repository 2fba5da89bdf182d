#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/analysis_settings.h"

namespace kivo {

/// The device and inode numbers of a file: one file, whatever path leads to it.
using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;

/// The identities of a run's input files, collected once by the overwrite check.
struct InputIdentities {
    bool collected = false;
    std::vector<FileIdentity> sorted;
};

/// What the engine holds for the life of its process: the settings, the list of series
/// files and the three lists of result tables, all indexed like settings.inputFiles.
struct EngineState {
    AnalysisSettings settings;
    std::vector<std::string> ConcentrationFiles;
    std::vector<std::string> EventsFiles;
    std::vector<std::string> EventSummaryFiles;
    std::vector<std::string> MovingWindowFiles;
    /// The working directory the engine started in; relative paths of the settings file
    /// (input files, output directory) are resolved against it.
    std::string startDirectory;
    /// Per input, its path when the analysis of a ready series read all its lines and none
    /// of them holds the run id mark (engine/overview.h); empty otherwise.
    std::vector<std::string> inputsWithoutRunIdLine;
    /// Threads that compute the moving windows of one series; 0: ConfiguredThreads().
    unsigned windowThreads = 0;
    /// Filled at the first overwrite check of the run (engine/input_protection.h).
    mutable InputIdentities inputIdentities;
};

/// A path of the settings file as the engine opens it: relative paths are taken from the
/// start directory, so changing into the output directory does not change what they name.
std::string ResolveSettingsPath(const EngineState& state, const std::string& path);

}  // namespace kivo
