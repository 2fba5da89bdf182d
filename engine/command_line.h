#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kivo {

/// The engine's usage text, printed for a lone "--help" argument.
std::string EngineUsageText();

/// The engine's name and version, printed for a lone "--version" argument.
std::string EngineVersionText();

/// The text to print instead of a run when the only argument is "--help" or "--version";
/// nothing for every other command line, which keeps its meaning for the run driver (a
/// settings file named like an option is given with a directory: KIVO ./--help).
std::optional<std::string> InformationRequestText(const std::vector<std::string>& arguments);

}  // namespace kivo
