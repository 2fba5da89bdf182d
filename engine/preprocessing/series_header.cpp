/*
 * Builds the fixed text header that opens a converted concentration series.
 * ConcentrationHeaderText assembles a title block (program version, credit lines), then the source
 * path, evaluation period, water-body segment, substance, time, unit and conversion factor taken
 * from the settings, and ends with the column heading. Every line ends in CR LF.
 * WriteConcentrationHeader hands the finished string to an open TextFileWriter in a single write.
 */
#include "engine/preprocessing/series_header.h"

#include "common/number_formats.h"
#include "kivo_version.h"

namespace kivo {

namespace {

const char* const kHyphenLine =
    "# ------------------------------------------------------------------------------------";

const char* const kCreditLines[] = {
    "#    Developed by:                           Sponsored by:",
    "#    the KIVO project                        the KIVO project",
    "#    Exposure event analysis                 Surface-water exposure research",
    "#    of surface-water concentration          for the assessment of pesticide",
    "#    time series                             exposure in water bodies",
    "#    Free of charge for every user           No commercial support",
};

/// "Parent" or "Metabolite <n>" for a .cwa source, else the selected substance.
std::string SubstanceLabel(const std::string& sourcePath, const std::string& substanceSelection) {
    // The test looks for ".cwa" anywhere in the path, not only at its end; a path without it keeps
    // the substance chosen in the settings.
    if (sourcePath.find(".cwa") == std::string::npos) return substanceSelection;
    if (sourcePath.find("pa.cwa") != std::string::npos) return "Parent";
    std::string label = "Metabolite ";
    // The metabolite number is the fifth character from the end, just before ".cwa": for
    // "runm2.cwa" it is '2'. A path shorter than five characters gives "Metabolite " alone.
    if (sourcePath.size() >= 5) label += sourcePath[sourcePath.size() - 5];
    return label;
}

}  // namespace

std::string ConcentrationHeaderText(const AnalysisSettings& settings, const std::string& sourcePath,
                                    int segment) {
    std::string text;
    // Each line gets CR LF on every platform, so the header always has Windows line ends.
    const auto line = [&text](const std::string& content) { text += content + "\r\n"; };
    line("#                             KIVO CONCENTRATION FILE");
    line(kHyphenLine);
    line("#                       KIVO - Kivoscope");
    line("#                                   Version " KIVO_VERSION " ");
    line(kHyphenLine);
    for (const char* credit : kCreditLines) line(credit);
    line(kHyphenLine);
    line("# Analysed source file:               " + sourcePath);
    // Only the value 1 counts as user defined; any other value is reported as complete. The start
    // and end lines below also appear only for 1, which makes the header 23 lines instead of 21.
    line(std::string("# Selected evaluation period:         ") +
         (settings.evaluationPeriod == 1 ? "User defined" : "Complete"));
    if (settings.evaluationPeriod == 1) {
        line("# Period start (t):                   " + std::to_string(settings.periodStart));
        line("# Period end (t):                     " + std::to_string(settings.periodEnd));
    }
    line("# Selected segment of the water body: " + std::to_string(segment));
    line("# Selected substance: " + SubstanceLabel(sourcePath, settings.substanceSelection));
    line("# Selected time: " + settings.hourSelection);
    line("# Selected unit: " + settings.unitName);
    line("# Selected conversion factor: " + General6(static_cast<double>(settings.unitFactor)));
    line("#");
    // The column names are separated by tabs.
    line("# Date/Time\t\t\tt\t\tConcentration");
    return text;
}

void WriteConcentrationHeader(TextFileWriter& out, const AnalysisSettings& settings,
                              const std::string& sourcePath, int segment) {
    out.Write(ConcentrationHeaderText(settings, sourcePath, segment));
}

}  // namespace kivo
