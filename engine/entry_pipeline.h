#pragma once

#include "engine/engine_state.h"
#include "engine/output_directory.h"
#include "engine/preprocessing/conversion_frame.h"

namespace kivo {

/// Converts every input entry with `convert` (or, when it is empty, takes the input files as
/// ready series) and analyses each series, several entries side by side on up to
/// ConfiguredThreads() threads. Console lines, files and errors are those of a run that takes
/// one entry at a time: every entry is announced, converted and put under its final names in
/// entry order, "Preprocessing complete." follows the last conversion, then the analyses come
/// in entry order; an entry's lines and files appear only once every entry before it has
/// completed, and after a failing entry no later entry leaves a file. Every file goes to
/// `output`. Fills state.ConcentrationFiles and the three lists of result tables; failures end
/// the run through ReportFatalError.
void RunEntries(EngineState& state, const OutputPlace& output, const LineConverter& convert);

}  // namespace kivo
