#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "common/analysis_settings.h"

namespace kivo {

// Every entry of a run writes its result files under one base name: the input's name with
// its segment for a TOXSWA file ("3_seg20"), the series' own name for a ready series. Two
// entries of one base would write the same files, the later replacing the earlier, and both
// would then show the same rows. Such a run is refused. An input listed twice (the same file,
// and for a TOXSWA file the same segment) is no clash: both entries give the same rows.

/// Two entries (counted from 0) that would write the same result files under `base`.
struct ResultNameClash {
    std::size_t first = 0;
    std::size_t second = 0;
    std::string base;
};

/// Tells whether two input paths, as the settings give them, name the same file.
using SameFileTest = std::function<bool(const std::string&, const std::string&)>;

/// The base name under which the engine writes the result files of an entry of data source
/// `dataSource` (the name of its series file without ".con").
std::string WrittenResultBase(const TInputFileAndSegment& entry, int dataSource);

/// One clash for each entry whose base an earlier entry of another file already has, paired
/// with the first such entry. Names are compared as the file system here does: exactly
/// (letter case counts) on Linux, regardless of letter case on Windows.
std::vector<ResultNameClash> FindResultNameClashes(const std::vector<TInputFileAndSegment>& entries,
                                                   int dataSource, const SameFileTest& sameFile);

/// The settings report line of a clash: `- Input files 3 and 7 would write the same result
/// files "3_seg20_*"` (entries counted from 1).
std::string ResultNameClashLine(const ResultNameClash& clash);

}  // namespace kivo
