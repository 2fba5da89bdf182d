#pragma once

#include <string>
#include <vector>

namespace kivo::gui {

/// True when adding files may put a proposed folder into the output directory field: the
/// field is blank or still shows the last proposal. A folder the user typed, chose or opened
/// is never replaced. Texts are UTF-8.
bool MayProposeOutputDirectory(const std::string& shown, const std::string& lastProposal);

/// The folder proposed as output directory: that of the first listed file ("." for a bare
/// file name, "/" for a file at the root); empty when the list is empty. Paths are UTF-8.
std::string ProposedOutputDirectory(const std::vector<std::string>& listedFiles);

}  // namespace kivo::gui
