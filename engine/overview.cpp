#include "engine/overview.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_tables.h"
#include "common/file_naming.h"
#include "common/result_tables.h"
#include "common/text_lines.h"
#include "engine/base/text_file_writer.h"
#include "engine/console.h"
#include "engine/output_directory.h"
#include "engine/windows_1252.h"

namespace kivo {
namespace {

constexpr std::size_t kReservedOverviewLines = 100;
// The lines sought in the TOXSWA files are short; longer lines are passed over unkept.
constexpr std::size_t kLongestSoughtLine = 1 << 16;

// The first line of a file that contains `text`, if any; false when the file cannot be
// opened, true otherwise (`found` tells whether there was such a line).
bool FindLineContaining(const std::string& fileName, std::string_view text, std::string& line,
                        bool& found) {
    // Only a regular file is read: a FIFO would block the run, a device could be endless.
    std::error_code error;
    found = false;
    if (!std::filesystem::is_regular_file(fileName, error)) return false;
    if (!FileMayContain(fileName, text)) return true;
    TextLineReader reader;
    if (!reader.Open(fileName)) return false;
    reader.SetLongestLine(kLongestSoughtLine);
    std::string_view candidate;
    while (reader.NextLine(candidate)) {
        if (candidate.find(text) != std::string_view::npos) {
            line.assign(candidate);
            found = true;
            break;
        }
    }
    return true;
}

std::string_view From(std::string_view line, std::size_t position) {
    return position < line.size() ? line.substr(position) : std::string_view();
}

std::string_view WithoutLeadingSpacesAndColons(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" :");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// The input file name without its last three characters (its extension letters).
std::string WithoutExtensionLetters(const std::string& fileName) {
    return fileName.size() > 3 ? fileName.substr(0, fileName.size() - 3) : std::string();
}

// " Ditch", " Pond" or " Stream" from the character before the last seven of a .cwa name.
std::string WaterbodyOfCwaName(const std::string& fileName) {
    if (fileName.size() < 8) return {};
    switch (fileName[fileName.size() - 8]) {
        case 'd':
            return " Ditch";
        case 'p':
            return " Pond";
        case 's':
            return " Stream";
        default:
            return {};
    }
}

// Per series the cells put in front of its rows: scenario, run id and path, each with its tab.
// The path is the file system's UTF-8; the table, like every result table, is Windows-1252.
std::vector<std::string> SeriesPrefixes(const EngineState& state, std::size_t seriesCount) {
    std::vector<std::string> prefixes(seriesCount);
    for (std::size_t i = 0; i < seriesCount && i < state.settings.inputFiles.size(); ++i) {
        const std::string& fileName = state.settings.inputFiles[i].fileName;
        const std::string path = ResolveSettingsPath(state, fileName);
        // An input that the analysis read through, finding no line with the mark, needs no
        // second reading.
        const bool withoutRunId = i < state.inputsWithoutRunIdLine.size() && !path.empty() &&
                                  state.inputsWithoutRunIdLine[i] == path;
        prefixes[i] = ScenarioName(state, fileName) + '\t' +
                      (withoutRunId ? std::string() : ReadRunId(path)) + '\t' +
                      Utf8ToWindows1252(DirectoryPart(fileName)) + '\t';
    }
    return prefixes;
}

// Appends the rows of one series' table, and its title line when no title has been taken
// yet. A table that cannot be opened (removed since the analysis) contributes nothing.
void AppendTableLines(const std::string& tableFile, const std::string& prefix, bool& titleTaken,
                      std::vector<std::string>& lines) {
    TextLineReader reader;
    if (tableFile.empty() || !reader.Open(tableFile)) return;
    std::string_view line;
    const bool hasTitle = reader.NextLine(line);
    if (!titleTaken) {
        lines.push_back(TitleLine(kOverviewPrefixTitles, {}) + '\t' +
                        std::string(hasTitle ? line : ""));
        titleTaken = true;
    }
    if (!hasTitle) return;
    while (reader.NextLine(line)) {
        if (line.empty()) continue;
        lines.push_back(prefix);
        lines.back().append(line);
    }
}

void WriteOverviewTable(const OutputPlace& output, const std::vector<std::string>& tableFiles,
                        const std::vector<std::string>& prefixes, ResultTable table) {
    const std::string overviewName(OverviewTableName(table));
    std::vector<std::string> lines;
    lines.reserve(kReservedOverviewLines);
    bool titleTaken = false;
    for (std::size_t i = 0; i < tableFiles.size(); ++i) {
        AppendTableLines(tableFiles[i], prefixes[i], titleTaken, lines);
    }
    output.PrepareOutput(overviewName);
    TextFileWriter out;
    if (out.Open(overviewName)) {
        for (const std::string& line : lines) out.WriteLine(line);
    }
    if (!out.Close()) ReportFatalError("Error while saving file '" + overviewName + "'!");
}

}  // namespace

void WriteOverviewTables(const EngineState& state, const OutputPlace& output) {
    output.Enter();

    std::size_t seriesCount = state.EventsFiles.size();
    seriesCount = std::max(seriesCount, state.EventSummaryFiles.size());
    seriesCount = std::max(seriesCount, state.MovingWindowFiles.size());
    const std::vector<std::string> prefixes = SeriesPrefixes(state, seriesCount);
    WriteOverviewTable(output, state.EventsFiles, prefixes, ResultTable::Events);
    WriteOverviewTable(output, state.EventSummaryFiles, prefixes, ResultTable::EventSummary);
    WriteOverviewTable(output, state.MovingWindowFiles, prefixes, ResultTable::MovingWindowSummary);
}

std::string ScenarioName(const EngineState& state, const std::string& inputFile) {
    const std::string besideBase = WithoutExtensionLetters(inputFile);
    if (state.settings.dataSource == toxswa_data) {
        const std::string location = ReadLocation(ResolveSettingsPath(state, besideBase + "sum"));
        const std::string waterbody = WaterbodyOfCwaName(inputFile);
        return location == "-" ? waterbody : location + waterbody;
    }
    return ReadWaterbody(ResolveSettingsPath(state, besideBase + "log"));
}

std::string ReadRunId(const std::string& fileName) {
    std::string line;
    bool found = false;
    if (!FindLineContaining(fileName, kRunIdLineMark, line, found)) return "-";
    if (!found) return {};
    return std::string(WithoutLeadingSpacesAndColons(From(line, 9)));
}

std::string ReadLocation(const std::string& fileName) {
    std::string line;
    bool found = false;
    if (!FindLineContaining(fileName, " Location", line, found)) return "-";
    if (!found) return {};
    return std::string(WithoutLeadingSpacesAndColons(From(line, 10)).substr(0, 2));
}

std::string ReadWaterbody(const std::string& fileName) {
    std::string line;
    bool found = false;
    if (!FindLineContaining(fileName, "Waterbody: ", line, found)) return "-";
    if (!found) return "-";
    return std::string(From(line, 11));
}

}  // namespace kivo
