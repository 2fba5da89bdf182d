#pragma once

#include <string>

#include "engine/preprocessing/conversion_frame.h"

namespace kivo {

/// How one TOXSWA version's .out files are read.
struct OutFormat {
    std::string columnName;      // marks the lines of the wanted variable
    int headerLines = 0;         // lines skipped whatever they hold
    bool completeDates = false;  // an 11-character date gets "-00h00"
};

/// The reading of 4.4.3 .out files for an hour selection and a substance.
OutFormat Out443Format(const std::string& hourSelection, const std::string& substanceSelection);
/// The reading of 5.5.3 .out files for a substance.
OutFormat Out553Format(const std::string& substanceSelection);

/// The lines of one open .cwa file into rows (a LineConverter; the fuzz harnesses call it
/// directly).
std::string ConvertCwaLines(const ConversionJob& job);
/// The lines of one open .out file of the given format into rows (a LineConverter).
std::string ConvertOutLines(const ConversionJob& job, const OutFormat& format);

}  // namespace kivo
