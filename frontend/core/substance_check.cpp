#include "frontend/core/substance_check.h"

#include <algorithm>

#include "frontend/core/input_file_detection.h"

namespace kivo::gui {

std::vector<std::string> SubstancesInOutFile(const std::string& path, int version) {
    // 4.4.3 files interleave the current and averaged concentrations of each substance.
    if (version == 4) return ReadSubstanceNames443(path);
    return ReadSubstanceNames(path, kColumnName553);
}

bool HoldsSubstance(const std::vector<std::string>& names, std::string_view substance) {
    return std::find(names.begin(), names.end(), substance) != names.end();
}

}  // namespace kivo::gui
