#pragma once

#include <string>

#include "common/analysis_settings.h"
#include "engine/base/text_file_writer.h"

namespace kivo {

/// The 23 (user defined period) or 21 header lines of a converted series, CR LF each.
std::string ConcentrationHeaderText(const AnalysisSettings& settings, const std::string& sourcePath,
                                    int segment);
/// Writes ConcentrationHeaderText to an open output file.
void WriteConcentrationHeader(TextFileWriter& out, const AnalysisSettings& settings,
                              const std::string& sourcePath, int segment);

}  // namespace kivo
