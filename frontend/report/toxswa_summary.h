#pragma once

// Reads the few lines of TOXSWA's summary file (.sum) that the report compares with KIVO's
// own results: the target segment, the global maximum concentration in the water layer and
// the maximum time-weighted average exposure concentrations of the water layer (TWAECsw).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::report {

/// One TWAECsw row: the window in days and its value in g/m³.
struct SummaryTwaec {
    int days = 0;
    double value = 0.0;
};

/// What a .sum file gives, or why it gives nothing.
struct ToxswaSummary {
    std::optional<int> segment;           ///< the target segment
    std::optional<double> globalMaximum;  ///< g/m³
    std::vector<SummaryTwaec> twaecs;     ///< in file order
    std::string problem;                  ///< why the file cannot be used; empty when it can
};

/// The .sum file beside an input file: its name with the last three characters replaced by
/// "sum" (run1.out gives run1.sum), as TOXSWA names it.
std::string SummaryFileBeside(const std::string& inputFile);

/// Reads the text of a .sum file. The target segment is the first whole number after the
/// colon of the first line that starts with "Target segment"; the global maximum the first
/// number after the colon of the first line holding "Global maximum concentration in water
/// layer"; the TWAECsw rows are the lines after the title line holding "TWAECsw" whose first
/// field is a whole number of days, the value taken from the field under that title (unit
/// brackets such as "(g.m-3)" are no fields). A file without global maximum and TWAECsw rows
/// has a problem.
ToxswaSummary ParseToxswaSummary(std::string_view text);

/// Reads the .sum file at `path`; an unreadable file has a problem.
ToxswaSummary ReadToxswaSummary(const std::string& path);

/// The relative difference of KIVO's value from TOXSWA's: (kivo - toxswa) / toxswa; nothing
/// when TOXSWA's value is zero.
std::optional<double> RelativeDifference(double kivo, double toxswa);

/// True for a relative difference the report marks: above 1 % either way.
bool IsMarkedDifference(double relativeDifference);

}  // namespace kivo::report
