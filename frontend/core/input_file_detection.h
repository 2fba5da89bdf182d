#pragma once

#include <string>
#include <string_view>
#include <vector>

// Reading functions of the input file list. They use the standard library only and read a
// file no further than they need: a TOXSWA .out file of hundreds of megabytes is recognised
// from its first lines. Paths are in the platform's file name encoding.

namespace kivo::gui {

/// The formats the input file list tells apart.
enum class InputFormat { Toxswa553Out, Toxswa443Out, ToxswaCwa, Concentration, NotRecognised };

/// The text that marks the version line of a TOXSWA .out file (28 characters).
inline constexpr std::string_view kToxswaVersionPrefix = "* FOCUS  TOXSWA version   : ";

/// The column names that mark the water-layer concentrations of the two .out versions.
inline constexpr std::string_view kColumnName443 = "ConLiqWatLayCur";
inline constexpr std::string_view kColumnName553 = "ConLiqWatLay";

/// The format of a file: .cwa and .con by their extension (letter case as typed), .out by a
/// version text of exactly "5.5.3" or "4"; anything else, or an unreadable .out, is not
/// recognised.
InputFormat DetectInputFormat(const std::string& path);

/// 4 or 5 when the version text of the .out file begins with that digit, else 0 (also for
/// a file without version line or one that cannot be read).
int CheckToxswaOutVersion(const std::string& path);

/// The segment proposed for a .cwa file by the letter before the first "_" of its name (the
/// first letter without one): "d" ditch 10, "p" pond 1, "s" stream 20, any other 0.
int DefaultCwaSegment(std::string_view path);

/// The substance names of the first block of lines that contain `columnName`, each taken
/// from the first "_" of its line to the next blank, in order and without repeats; empty
/// when the file cannot be read or no line contains the name.
std::vector<std::string> ReadSubstanceNames(const std::string& path, std::string_view columnName);

/// The substance names of a TOXSWA 4.4.3 .out file: from the lines of the first output time
/// whose variable (third token) is "ConLiqWatLayCur_" or "ConLiqWatLay_" and the name, in
/// order and without repeats; empty when the file cannot be read or has no such line.
std::vector<std::string> ReadSubstanceNames443(const std::string& path);

/// The number of segment values on the first line after the first 11 that contains
/// `columnName` (its tokens less time, date and name); 0 when there is no such line.
int CountSegmentColumns(const std::string& path, std::string_view columnName);

}  // namespace kivo::gui
