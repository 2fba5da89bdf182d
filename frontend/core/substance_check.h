#pragma once

#include <string>
#include <string_view>
#include <vector>

// Which substances a TOXSWA .out file holds, for the warning about files without the selected
// substance. Standard library only; paths are in the platform's file name encoding.

namespace kivo::gui {

/// The substance names of a TOXSWA .out file of `version` (4 or 5), read as the substance list
/// reads them: a 4.4.3 file from the lines of its first output time, a 5.5.3 file from its
/// first block of water-layer lines. In file order without repeats; empty when the file cannot
/// be read or names none.
std::vector<std::string> SubstancesInOutFile(const std::string& path, int version);

/// True when `names` hold `substance` exactly, letter case included, as the engine's column
/// name must match it.
bool HoldsSubstance(const std::vector<std::string>& names, std::string_view substance);

}  // namespace kivo::gui
