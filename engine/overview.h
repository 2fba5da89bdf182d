#pragma once

#include <string>
#include <string_view>

#include "engine/engine_state.h"
#include "engine/output_directory.h"

namespace kivo {

/// The text that marks the line of an input file that holds its run id.
inline constexpr std::string_view kRunIdLineMark = "* Run ID";

/// Joins the result tables of all series into the three overview tables in `output`.
void WriteOverviewTables(const EngineState& state, const OutputPlace& output);

/// The scenario cell of an input file (location and water body, or the .log's water body).
std::string ScenarioName(const EngineState& state, const std::string& inputFile);
std::string ReadRunId(const std::string& fileName);
std::string ReadLocation(const std::string& fileName);
std::string ReadWaterbody(const std::string& fileName);

}  // namespace kivo
