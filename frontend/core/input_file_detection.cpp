#include "frontend/core/input_file_detection.h"

#include <algorithm>

#include "common/file_naming.h"
#include "common/text_lines.h"

namespace kivo::gui {
namespace {

constexpr int kSkippedHeaderLines = 11;
constexpr std::size_t kFixedTokens = 3;  // t, date and column name

/// The text after the last dot of the file name; empty without a dot.
std::string ExtensionOf(std::string_view path) {
    const std::string name = FileNamePart(path);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsPassedOver(std::string_view line) {
    return line.empty() || line.front() == '*';
}

/// The version text of the file's version line: what follows its first 28 characters;
/// false when the file cannot be read or has no version line.
bool ReadVersionText(const std::string& path, std::string& version) {
    TextLineReader reader;
    if (!reader.Open(path)) return false;
    std::string_view line;
    while (reader.NextLine(line)) {
        if (line.find(kToxswaVersionPrefix) == std::string_view::npos) continue;
        const std::size_t length = kToxswaVersionPrefix.size();
        version.assign(line.size() > length ? line.substr(length) : std::string_view());
        return true;
    }
    return false;
}

/// The name a line carries: from its first "_" to the next blank or the end of the line.
std::string_view SubstanceNameOf(std::string_view line) {
    const std::size_t underscore = line.find('_');
    if (underscore == std::string_view::npos) return {};
    const std::string_view rest = line.substr(underscore + 1);
    return rest.substr(0, rest.find(' '));
}

void AppendNewName(std::string_view name, std::vector<std::string>& names) {
    if (name.empty() || std::find(names.begin(), names.end(), name) != names.end()) return;
    names.emplace_back(name);
}

std::size_t CountTokens(std::string_view text) {
    std::size_t count = 0;
    bool inToken = false;
    for (const char c : text) {
        if (c == ' ') {
            inToken = false;
        } else if (!inToken) {
            inToken = true;
            ++count;
        }
    }
    return count;
}

std::string_view NextToken(std::string_view& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        text = {};
        return {};
    }
    text.remove_prefix(first);
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view token = text.substr(0, end);
    text.remove_prefix(end);
    return token;
}

/// True for a token that begins like a number: a digit, or a sign or point before one.
bool StartsAsNumber(std::string_view token) {
    const std::size_t first = token.find_first_not_of("+-.");
    return first != std::string_view::npos && first <= 2 && token[first] >= '0' &&
           token[first] <= '9';
}

/// The substance of a 4.4.3 variable token: what follows "ConLiqWatLayCur_" or
/// "ConLiqWatLay_"; empty for any other variable.
std::string_view Substance443Of(std::string_view variable) {
    for (const std::string_view column : {kColumnName443, kColumnName553}) {
        if (variable.size() > column.size() + 1 && variable.substr(0, column.size()) == column &&
            variable[column.size()] == '_') {
            return variable.substr(column.size() + 1);
        }
    }
    return {};
}

}  // namespace

InputFormat DetectInputFormat(const std::string& path) {
    const std::string extension = ExtensionOf(path);
    if (extension == "cwa") return InputFormat::ToxswaCwa;
    if (extension == "con") return InputFormat::Concentration;
    if (extension != "out") return InputFormat::NotRecognised;
    std::string version;
    if (!ReadVersionText(path, version)) return InputFormat::NotRecognised;
    if (version == "5.5.3") return InputFormat::Toxswa553Out;
    if (version == "4") return InputFormat::Toxswa443Out;
    return InputFormat::NotRecognised;
}

int CheckToxswaOutVersion(const std::string& path) {
    std::string version;
    if (!ReadVersionText(path, version) || version.empty()) return 0;
    if (version.front() == '4') return 4;
    if (version.front() == '5') return 5;
    return 0;
}

int DefaultCwaSegment(std::string_view path) {
    const std::string name = FileNamePart(path);
    if (name.empty()) return 0;
    const std::size_t underscore = name.find('_');
    const char letter =
        underscore == std::string_view::npos || underscore == 0 ? name[0] : name[underscore - 1];
    switch (letter) {
        case 'd':
            return 10;
        case 'p':
            return 1;
        case 's':
            return 20;
        default:
            return 0;
    }
}

std::vector<std::string> ReadSubstanceNames(const std::string& path, std::string_view columnName) {
    std::vector<std::string> names;
    TextLineReader reader;
    if (!reader.Open(path)) return names;
    std::string_view line;
    bool inBlock = false;
    while (reader.NextLine(line)) {
        if (!inBlock && IsPassedOver(line)) continue;
        line = TrimBlanks(line);
        // The block of named lines ends at the first line without the column name.
        if (line.find(columnName) == std::string_view::npos) {
            if (inBlock) break;
            continue;
        }
        inBlock = true;
        AppendNewName(SubstanceNameOf(line), names);
    }
    return names;
}

std::vector<std::string> ReadSubstanceNames443(const std::string& path) {
    std::vector<std::string> names;
    TextLineReader reader;
    if (!reader.Open(path)) return names;
    std::string_view line;
    std::string firstTime;
    // The lines of the first output time name every substance; the file may be very long, so
    // reading ends at the next time. Header lines start with no time and are passed over.
    while (reader.NextLine(line)) {
        if (IsPassedOver(line)) continue;
        std::string_view rest = line;
        const std::string_view time = NextToken(rest);
        if (!StartsAsNumber(time)) continue;
        if (firstTime.empty()) {
            firstTime = time;
        } else if (time != firstTime) {
            break;
        }
        NextToken(rest);  // date
        AppendNewName(Substance443Of(NextToken(rest)), names);
    }
    return names;
}

int CountSegmentColumns(const std::string& path, std::string_view columnName) {
    TextLineReader reader;
    if (!reader.Open(path)) return 0;
    std::string_view line;
    for (int skipped = 0; skipped < kSkippedHeaderLines; ++skipped) {
        if (!reader.NextLine(line)) return 0;
    }
    while (reader.NextLine(line)) {
        if (IsPassedOver(line)) continue;
        line = TrimBlanks(line);
        if (line.find(columnName) == std::string_view::npos) continue;
        const std::size_t tokens = CountTokens(line);
        return tokens > kFixedTokens ? static_cast<int>(tokens - kFixedTokens) : 0;
    }
    return 0;
}

}  // namespace kivo::gui
