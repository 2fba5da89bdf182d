#pragma once

#include <string>

#include "engine/engine_state.h"

namespace kivo {

/// Ends the run through ReportFatalError when `outputName` (relative to the current
/// directory) names the same file as one of the run's inputs, the settings file or an input
/// file of the settings, whatever path leads to it; called before a file is opened for writing.
void RefuseToOverwriteInput(const EngineState& state, const std::string& outputName);

/// Takes note of the inputs now, so that threads may check their outputs side by side.
void PrepareInputCheck(const EngineState& state);

}  // namespace kivo
