#pragma once

#include "engine/engine_state.h"

namespace kivo {

/// Makes the output directory the working directory; ends the run through ReportFatalError,
/// naming the output directory, when it cannot be entered (no search permission, removed
/// during the run), so that no file is ever written anywhere else. Called before every file
/// the engine writes.
void EnterOutputDirectory(const EngineState& state);

/// Enters the output directory and removes the temporary files that a killed run left there
/// (only names of the temporary-file pattern whose writer no longer runs).
void PrepareOutputDirectory(const EngineState& state);

}  // namespace kivo
