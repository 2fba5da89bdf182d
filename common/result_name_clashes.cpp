/*
 * Finds the entries of a run that would write result files under one base name, and words a report
 * line for each. Each entry's base is computed once and folded to lower case on Windows. Every
 * later entry is then compared with the earlier ones, and pairs that the caller's test finds to be
 * the same file are passed over.
 */
#include "common/result_name_clashes.h"

#include <algorithm>
#include <cctype>

#include "common/code_tables.h"
#include "common/file_naming.h"
#include "common/result_tables.h"

namespace kivo {
namespace {

/// The base as the file system compares names.
std::string ComparableName(std::string name) {
#ifdef _WIN32
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
#endif
    return name;
}

}  // namespace

std::string WrittenResultBase(const TInputFileAndSegment& entry, int dataSource) {
    // Any other data source writes under the name of the series converted from it, so the segment
    // is part of the base (ditch.cwa, segment 5 gives the base of ditch_seg5.con).
    if (dataSource == conc_data) return ResultFileBase(entry.fileName);
    return ResultFileBase(ConcentrationFileName(entry.fileName, entry.segment));
}

std::vector<ResultNameClash> FindResultNameClashes(const std::vector<TInputFileAndSegment>& entries,
                                                   int dataSource, const SameFileTest& sameFile) {
    std::vector<std::string> bases;
    bases.reserve(entries.size());
    for (const TInputFileAndSegment& entry : entries) {
        bases.push_back(ComparableName(WrittenResultBase(entry, dataSource)));
    }
    std::vector<ResultNameClash> clashes;
    for (std::size_t second = 1; second < entries.size(); ++second) {
        for (std::size_t first = 0; first < second; ++first) {
            if (bases[first] != bases[second]) continue;
            if (sameFile(entries[first].fileName, entries[second].fileName)) continue;
            clashes.push_back({first, second, WrittenResultBase(entries[second], dataSource)});
            // Only the first matching earlier entry of another file is reported. The base shown is
            // the later entry's own spelling, not its folded form.
            break;
        }
    }
    return clashes;
}

std::string ResultNameClashLine(const ResultNameClash& clash) {
    return "- Input files " + std::to_string(clash.first + 1) + " and " +
           std::to_string(clash.second + 1) + " would write the same result files \"" + clash.base +
           "_*\"";
}

}  // namespace kivo
