#pragma once

#include <functional>
#include <optional>
#include <string>

#include "frontend/core/edited_settings.h"

// The rules of the main window's settings, apart from the window: the defaults of New, the
// unit and period rules and the checks that collecting the settings makes, each with the
// message the window shows. Texts are UTF-8.

namespace kivo::gui {

/// The settings file name of settings never saved.
inline constexpr const char* kNonameSettingsFile = "Noname.kvo";

/// How the window shows a message about the settings.
enum class SettingsMessageKind { Information, Error, Plain };

/// A message about the edited settings and the way it is shown.
struct SettingsMessage {
    SettingsMessageKind kind = SettingsMessageKind::Information;
    std::string text;
};

/// True for a path that names an existing file or folder (by the caller's file system).
using PathTest = std::function<bool(const std::string&)>;

/// Gives `settings` the values of New: no file, no inputs, the TOXSWA 5.5.3 source with
/// automatic detection, the period 0 to 365 days of a complete series, LOQ 1e-10, the 95th
/// percentile, a 56-day window, full hours and mg/L. The start directory stays.
void ResetToNewSettings(EditedSettings& settings);

/// The unit rule for unit choice `unitId` (0 mg/L, 1 µg/L, 2 custom): the record takes the
/// choice, and mg/L and µg/L their name and factor. False for a choice out of range, which
/// changes nothing.
bool ChooseUnit(EditedSettings& settings, int unitId);

/// The first and last day of an evaluation period as the window's fields hold them.
struct PeriodDays {
    int start = 0;
    int end = 0;
};

/// The period after its start was edited: the end moves up to a start beyond it.
PeriodDays AfterPeriodStartEdited(PeriodDays period);

/// The period after its end was edited: the start moves down to an end before it.
PeriodDays AfterPeriodEndEdited(PeriodDays period);

/// A settings file without period lines reads as the period 0 to 0, which the next save would
/// reject although a complete series uses no period: such a record keeps New's 0 to 365.
void KeepPeriodOfCompleteSeries(EditedSettings& settings);

/// The note shown with settings whose user-defined period starts after its end.
std::optional<SettingsMessage> ReversedPeriodNote(const EditedSettings& settings);

/// The message when the input file list holds no file.
SettingsMessage NoInputFilesMessage();

/// The message for an input file `path` that does not exist.
SettingsMessage MissingInputFileMessage(const std::string& path);

/// The segment of an input entry from its parsed segment text: concentration files have
/// none and take -1; nothing when another source's text is no whole number.
std::optional<int> EntrySegment(std::optional<int> parsedSegment, int dataSource);

/// The message for segment text `segmentText` that is no segment of input file `path`.
SettingsMessage InvalidSegmentMessage(const std::string& segmentText, const std::string& path);

/// The problem with output folder `directory`: none given, or not an existing folder.
std::optional<SettingsMessage> OutputDirectoryProblem(const std::string& directory,
                                                      const PathTest& isDirectory);

/// The problem with an evaluation period whose start is not before its end.
std::optional<SettingsMessage> PeriodProblem(PeriodDays period);

/// The message for LOQ text `loqText` that is no number.
SettingsMessage InvalidLoqMessage(const std::string& loqText);

/// The problem with the substance of a TOXSWA .out source: none selected.
std::optional<SettingsMessage> SubstanceProblem(int dataSource, const std::string& substance);

/// The message for a conversion factor that is no number.
SettingsMessage InvalidConversionFactorMessage();

/// The message when a run is asked for settings that are not saved.
std::optional<SettingsMessage> UnsavedRunProblem(const EditedSettings& settings);

/// The path the Save As dialog proposes: the settings file in its own folder, a file never
/// saved in the start directory (never the folder a file dialog last showed).
std::string SaveAsProposal(const EditedSettings& settings);

}  // namespace kivo::gui
