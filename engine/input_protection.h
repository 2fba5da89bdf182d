#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_state.h"

namespace kivo {

/// The files that no output of a run may replace: the settings file and the input files of the
/// settings, whatever path leads to them.
class ProtectedInputs {
  public:
    /// The settings file and the input files of `state`, as the engine opens them.
    explicit ProtectedInputs(const EngineState& state);

    /// Ends the run through ReportFatalError when `outputName` (relative to the current
    /// directory) names one of the inputs; called before a file is opened for writing.
    void RefuseToOverwrite(const std::string& outputName) const;

    /// Takes note of the inputs now, so that threads may check their outputs side by side.
    void Prepare() const;

  private:
    /// The device and inode numbers of a file: one file, whatever path leads to it.
    using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;

    bool IsInput(const std::string& outputName) const;
    const std::vector<FileIdentity>& Identities() const;

    std::vector<std::string> paths_;
    // Collected at the first check (two file-status calls per input and output would make a
    // re-run cost N squared).
    mutable bool collected_ = false;
    mutable std::vector<FileIdentity> identities_;
};

}  // namespace kivo
