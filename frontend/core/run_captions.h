#pragma once

#include <string>
#include <vector>

// The names the result viewer gives the input entries of a run (tab captions, legends, the
// "All files" tables), so that fifty runs of one scenario can be told apart. Standard library
// only.

namespace kivo::gui {

/// What is known of one input entry of a run; texts in UTF-8.
struct RunNaming {
    std::string scenario;  ///< as the overview tables give it; empty or "-" when unknown
    std::string runId;     ///< the TOXSWA run ID, empty when unknown
    std::string path;      ///< the input file as listed
    int segment = -1;      ///< the water-body segment, -1 for an entry without one
};

/// One caption per entry: the scenario (the file name without its extension where none is
/// known); where that name and segment repeat, " · " and what tells those entries apart: the
/// folder nearest the file that differs between all of them ("D1 Ditch · Project_2"), else
/// their run IDs, else their file names, else the entry number ("#3"); then " (segment N)"
/// for an entry with a segment.
std::vector<std::string> RunCaptions(const std::vector<RunNaming>& runs);

}  // namespace kivo::gui
