// Settings reader in both dialects, and the writer round trip: whatever the front-end reader
// takes from a file, the writer writes as text that both readers read back to the same values.

#include <cmath>
#include <string>
#include <string_view>

#include "common/code_tables.h"
#include "common/settings_format.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace kivo;
using kivo::fuzz::Check;

/// Files and directories "exist" by a fixed rule, so every message path is reached.
bool Exists(const std::string& path) {
    return !path.empty() && path.size() % 3 != 0;
}

const SettingsFileSystem kFileSystem{Exists, Exists};

bool UsesSegments(int dataSource) {
    return dataSource == toxswa_data || dataSource == toxswa_out_data ||
           dataSource == toxswa_out_data_553;
}

/// Every message line ends with a line feed, so the report lists one problem per line.
void CheckMessages(const std::string& messages) {
    Check(messages.empty() || messages.back() == '\n', "message without line end", messages);
}

/// A number the writer wrote reads back to a value that it writes identically.
void CheckNumber(double written, double readBack, const char* what) {
    Check(SettingsScientific(written) == SettingsScientific(readBack), what,
          SettingsScientific(written) + " read back as " + SettingsScientific(readBack));
}

/// The fields both readers take from every file, compared after the round trip. The engine
/// refuses a LOQ beyond the number range, which the front end holds: `compareLoq` is false then.
void CheckSharedFields(const AnalysisSettings& held, const AnalysisSettings& read,
                       const std::string& text, bool compareLoq = true) {
    Check(read.dataSource == held.dataSource, "data source", text);
    Check(read.evaluationPeriod == held.evaluationPeriod, "evaluation period", text);
    if (held.evaluationPeriod == user_defined) {
        Check(read.periodStart == held.periodStart, "period start", text);
        Check(read.periodEnd == held.periodEnd, "period end", text);
    }
    if (compareLoq) CheckNumber(held.loq, read.loq, "LOQ");
    Check(read.thresholdLevels.size() == held.thresholdLevels.size(), "threshold count", text);
    for (std::size_t i = 0; i < held.thresholdLevels.size(); ++i) {
        CheckNumber(held.thresholdLevels[i], read.thresholdLevels[i], "threshold");
    }
    Check(read.userPercentile == held.userPercentile, "percentile", text);
    Check(read.userWindowSize == held.userWindowSize, "window size", text);
    Check(read.inputFiles.size() == held.inputFiles.size(), "input file count", text);
    for (std::size_t i = 0; i < held.inputFiles.size(); ++i) {
        Check(read.inputFiles[i].fileName == held.inputFiles[i].fileName, "input file", text);
        if (UsesSegments(held.dataSource)) {
            Check(read.inputFiles[i].segment == held.inputFiles[i].segment, "segment", text);
        }
    }
    Check(read.outputDirectory == held.outputDirectory, "output directory", text);
    if (held.dataSource == toxswa_out_data || held.dataSource == toxswa_out_data_553) {
        Check(read.substanceSelection == held.substanceSelection, "substance", text);
    }
    CheckNumber(held.unitFactor, read.unitFactor, "unit factor");
}

/// The file format cannot carry some values that a reader may take from a hand-edited file:
/// a path with "=" where segments are written (the segment is read after the first "="),
/// and an empty path with ready series files (an empty INPUT_FILE value names no file).
bool WriterCanCarry(const AnalysisSettings& settings) {
    for (const TInputFileAndSegment& entry : settings.inputFiles) {
        if (UsesSegments(settings.dataSource) && entry.fileName.find('=') != std::string::npos) {
            return false;
        }
        if (!UsesSegments(settings.dataSource) && entry.fileName.empty()) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = kivo::fuzz::AsText(data, size);

    SettingsFileValues engine = SettingsStartValues(SettingsDialect::Engine);
    CheckMessages(ReadSettingsText(text, SettingsDialect::Engine, engine, kFileSystem));

    SettingsFileValues held = SettingsStartValues(SettingsDialect::FrontEnd);
    CheckMessages(ReadSettingsText(text, SettingsDialect::FrontEnd, held, kFileSystem));
    if (!WriterCanCarry(held.analysis)) return 0;

    const std::string written = SettingsFileText(held);
    SettingsFileValues frontEnd = SettingsStartValues(SettingsDialect::FrontEnd, held);
    CheckMessages(ReadSettingsText(written, SettingsDialect::FrontEnd, frontEnd, kFileSystem));
    CheckSharedFields(held.analysis, frontEnd.analysis, written);
    Check(frontEnd.hourIndex == held.hourIndex, "hour selection", written);
    Check(frontEnd.unitId == held.unitId, "unit choice", written);
    Check(frontEnd.analysis.unitName == held.analysis.unitName, "unit name", written);

    SettingsFileValues engineRead = SettingsStartValues(SettingsDialect::Engine);
    const std::string engineMessages =
        ReadSettingsText(written, SettingsDialect::Engine, engineRead, kFileSystem);
    CheckMessages(engineMessages);
    const bool finiteLoq = std::isfinite(held.analysis.loq);
    if (!finiteLoq) {
        Check(engineMessages.find("- Invalid LOQ value") != std::string::npos,
              "LOQ beyond the number range accepted by the engine", written);
    }
    CheckSharedFields(held.analysis, engineRead.analysis, written, finiteLoq);
    Check(engineRead.analysis.unitName == held.analysis.unitName, "unit name (engine)", written);
    if (held.analysis.dataSource == toxswa_out_data) {
        Check(engineRead.analysis.hourSelection == (held.hourIndex == 1 ? "HALF" : "FULL"),
              "hour selection (engine)", written);
    }
    return 0;
}
