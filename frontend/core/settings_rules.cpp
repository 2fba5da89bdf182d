/*
 * Holds the settings rules apart from the window: New's defaults, the unit choice, period
 * adjustments and the checks made on collecting settings. Each check returns its message, or an
 * empty optional when there is nothing to report; the message kind tells the window how to show
 * it.
 */
#include "frontend/core/settings_rules.h"

#include <algorithm>

namespace kivo::gui {
namespace {

// The last day of New's period; KeepPeriodOfCompleteSeries restores it as well.
constexpr int kNewPeriodEnd = 365;

// The file name of a path without its directory: the text after the last "/".
std::string FileNameOf(const std::string& path) {
    // Only "/" counts as a separator, so a backslash path is returned whole.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void ResetToNewSettings(EditedSettings& settings) {
    // Starting from a default record makes every field not set here, such as inputs, revert. Only
    // the start directory is carried over.
    EditedSettings fresh;
    fresh.startDirectory = settings.startDirectory;
    fresh.settingsFile = kNonameSettingsFile;
    fresh.dataSource = toxswa_out_data_553;
    fresh.detectFormat = true;
    fresh.evaluationPeriod = 0;
    fresh.periodStart = 0;
    fresh.periodEnd = kNewPeriodEnd;
    fresh.loq = 1e-10;
    fresh.userPercentile = 95;
    fresh.userWindowSize = 56;
    fresh.hourIndex = 0;
    fresh.unitId = 0;
    fresh.unitName = "mg/L";
    fresh.unitFactor = 1.0f;
    settings = fresh;
}

bool ChooseUnit(EditedSettings& settings, int unitId) {
    if (unitId < 0 || unitId > 2) return false;
    settings.unitId = unitId;
    // Choice 2 (custom) leaves the factor and name as they were, so the user's own values stay.
    if (unitId != 2) {
        const bool micrograms = unitId == 1;
        settings.unitFactor = micrograms ? 1000.0f : 1.0f;
        settings.unitName = micrograms ? "\xC2\xB5g/L" : "mg/L";
    }
    return true;
}

PeriodDays AfterPeriodStartEdited(PeriodDays period) {
    // For example, start 40 and end 30 gives 40 to 40.
    return {period.start, std::max(period.start, period.end)};
}

PeriodDays AfterPeriodEndEdited(PeriodDays period) {
    // For example, start 40 and end 30 gives 30 to 30.
    return {std::min(period.start, period.end), period.end};
}

void KeepPeriodOfCompleteSeries(EditedSettings& settings) {
    // Applies only to a complete series (period 0). Start not before end covers the 0 to 0 of a
    // file without period lines.
    if (settings.evaluationPeriod == 0 && settings.periodStart >= settings.periodEnd) {
        settings.periodStart = 0;
        settings.periodEnd = kNewPeriodEnd;
    }
}

std::optional<SettingsMessage> ReversedPeriodNote(const EditedSettings& settings) {
    // Only a user-defined period (1) gets the note. Equal days are not noted here, although
    // PeriodProblem rejects them.
    if (settings.evaluationPeriod != 1 || settings.periodStart <= settings.periodEnd) return {};
    return SettingsMessage{SettingsMessageKind::Information,
                           "The evaluation period starts on day " +
                               std::to_string(settings.periodStart) + ", after its end on day " +
                               std::to_string(settings.periodEnd) +
                               ". Please correct the evaluation period."};
}

SettingsMessage NoInputFilesMessage() {
    return {SettingsMessageKind::Information, "Please select one or more input files!"};
}

SettingsMessage MissingInputFileMessage(const std::string& path) {
    return {SettingsMessageKind::Information, "File '" + FileNameOf(path) + "' not found!"};
}

std::optional<int> EntrySegment(std::optional<int> parsedSegment, int dataSource) {
    // A parsed segment is kept even for concentration files. Only a missing one becomes -1.
    if (!parsedSegment && dataSource == conc_data) return -1;
    return parsedSegment;
}

SettingsMessage InvalidSegmentMessage(const std::string& segmentText, const std::string& path) {
    return {SettingsMessageKind::Error,
            "Invalid segment '" + segmentText + "' given for file '" + FileNameOf(path) + "'."};
}

std::optional<SettingsMessage> OutputDirectoryProblem(const std::string& directory,
                                                      const PathTest& isDirectory) {
    if (directory.empty()) {
        return SettingsMessage{SettingsMessageKind::Information,
                               "Please select an output directory!"};
    }
    // Existence is judged by the caller-supplied test, so this code itself touches no file system.
    if (!isDirectory(directory)) {
        return SettingsMessage{SettingsMessageKind::Information,
                               "Directory '" + directory +
                                   "' does not exist. Please select a valid output directory!"};
    }
    return {};
}

std::optional<SettingsMessage> PeriodProblem(PeriodDays period) {
    // Start must be strictly before end: 10 to 10 is invalid.
    if (period.start < period.end) return {};
    return SettingsMessage{SettingsMessageKind::Plain, "Invalid evaluation period!"};
}

SettingsMessage InvalidLoqMessage(const std::string& loqText) {
    return {SettingsMessageKind::Information,
            "'" + loqText + "' (LOQ) is not a valid float number!"};
}

std::optional<SettingsMessage> SubstanceProblem(int dataSource, const std::string& substance) {
    // A substance is required only for TOXSWA .out sources; any other source passes with an empty
    // one.
    if (!IsToxswaOutSource(dataSource) || !substance.empty()) return {};
    return SettingsMessage{SettingsMessageKind::Information, "No substance selected!"};
}

SettingsMessage InvalidConversionFactorMessage() {
    return {SettingsMessageKind::Plain, "Please enter a number as conversion factor!"};
}

std::optional<SettingsMessage> UnsavedRunProblem(const EditedSettings& settings) {
    if (settings.settingsSaved) return {};
    return SettingsMessage{SettingsMessageKind::Information, "Please save settings first!"};
}

std::string SaveAsProposal(const EditedSettings& settings) {
    const std::string& file = settings.settingsFile;
    // An empty name, an absolute path or an empty start directory returns the name unchanged.
    if (file.empty() || file.front() == '/' || settings.startDirectory.empty()) return file;
    // Avoids a doubled slash; for example, "/home/x/" and "Noname.kvo" give "/home/x/Noname.kvo".
    const bool separated = settings.startDirectory.back() == '/';
    return settings.startDirectory + (separated ? "" : "/") + file;
}

}  // namespace kivo::gui
