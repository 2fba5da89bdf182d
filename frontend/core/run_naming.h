#pragma once

#include <string>

#include "frontend/core/run_captions.h"

namespace kivo::gui {

/// The scenario and run ID of an input file as the overview tables give them, read from the
/// head of the files beside it and of the file itself (the first 256 KiB each): a .cwa file's
/// scenario from the "Location" of its summary file and the water-body letter of its name, any
/// other's from the "Waterbody: " line of its log file; "-" for a missing file. The texts are
/// UTF-8 (the files' bytes read as Latin-1).
RunNaming ReadRunNaming(const std::string& path, int dataSource, int segment);

}  // namespace kivo::gui
