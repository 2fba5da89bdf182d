/*
 * Reads TOXSWA's .sum text for three items: the target segment, the global maximum concentration
 * and the TWAECsw table. ParseToxswaSummary scans the text line by line and keeps the first match
 * for each item. The TWAECsw title line fixes a column index, and the lines that follow are read
 * as rows while each starts with a whole number of days and holds a number in that column.
 * ReadToxswaSummary only loads the file and reports one it cannot open. RelativeDifference and
 * IsMarkedDifference give the relative gap and the 1 % marking rule.
 */
#include "frontend/report/toxswa_summary.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kivo::report {
namespace {

constexpr std::string_view kSegmentLine = "Target segment";
constexpr std::string_view kMaximumLine = "Global maximum concentration in water layer";
constexpr std::string_view kTwaecTitle = "TWAECsw";

std::string_view Trimmed(std::string_view text) {
    // Leading blanks and comment stars are stripped, but only blanks at the end, e.g. "* Target
    // segment: 3\r" gives "Target segment: 3".
    const auto first = text.find_first_not_of(" \t\r*");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
            ++end;
        if (end > i) fields.push_back(line.substr(i, end - i));
        i = end;
    }
    return fields;
}

// The fields of a title line without its comment star and its unit brackets.
std::vector<std::string_view> TitleFields(std::string_view line) {
    std::vector<std::string_view> titles;
    for (std::string_view field : Fields(line)) {
        // field.front() is valid here because Fields never yields an empty field.
        if (field == "*" || field.front() == '(') continue;
        titles.push_back(field);
    }
    return titles;
}

std::optional<double> NumberOf(std::string_view field) {
    const std::string text(field);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole field must parse as a finite number: "1.5e-3" is accepted, while "1.5mg", "nan"
    // and "inf" are rejected.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> WholeNumberOf(std::string_view field) {
    // Digits only: signs, decimal points and blanks are rejected.
    if (field.empty() || field.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return std::atoi(std::string(field).c_str());
}

// The fields after the first colon of a line.
std::vector<std::string_view> FieldsAfterColon(std::string_view line) {
    const auto colon = line.find(':');
    return colon == std::string_view::npos ? std::vector<std::string_view>{}
                                           : Fields(line.substr(colon + 1));
}

}  // namespace

std::string SummaryFileBeside(const std::string& inputFile) {
    // The last three characters are replaced, e.g. "run.out" gives "run.sum"; this assumes a
    // three-letter extension.
    if (inputFile.size() < 3) return {};
    return inputFile.substr(0, inputFile.size() - 3) + "sum";
}

ToxswaSummary ParseToxswaSummary(std::string_view text) {
    ToxswaSummary summary;
    std::istringstream lines{std::string(text)};
    std::string line;
    int twaecColumn = -1;
    bool inTwaecRows = false;
    while (std::getline(lines, line)) {
        const std::string_view content = Trimmed(line);
        if (inTwaecRows) {
            const auto fields = Fields(content);
            const auto days = fields.empty() ? std::nullopt : WholeNumberOf(fields.front());
            // The column index counts title fields after stars and unit brackets are dropped, so
            // data rows must line up with that count; a row too short yields no value and ends the
            // table.
            const auto value = days && static_cast<int>(fields.size()) > twaecColumn
                                   ? NumberOf(fields[static_cast<std::size_t>(twaecColumn)])
                                   : std::nullopt;
            if (value) {
                summary.twaecs.push_back({*days, *value});
                continue;
            }
            // The first line that is not a row ends the table and is then checked for the other
            // items.
            inTwaecRows = false;
        }
        if (!summary.segment && content.substr(0, kSegmentLine.size()) == kSegmentLine) {
            const auto fields = FieldsAfterColon(content);
            if (!fields.empty()) summary.segment = WholeNumberOf(fields.front());
        } else if (!summary.globalMaximum && content.find(kMaximumLine) != std::string_view::npos) {
            const auto fields = FieldsAfterColon(content);
            if (!fields.empty()) summary.globalMaximum = NumberOf(fields.front());
        } else if (summary.twaecs.empty() && content.find(kTwaecTitle) != std::string_view::npos) {
            const auto titles = TitleFields(content);
            for (std::size_t i = 0; i < titles.size(); ++i) {
                // If the title appears more than once, the last position wins.
                if (titles[i] == kTwaecTitle) twaecColumn = static_cast<int>(i);
            }
            inTwaecRows = twaecColumn >= 0;
        }
    }
    // A segment alone is not enough: without either number there is nothing to compare.
    if (!summary.globalMaximum && summary.twaecs.empty())
        summary.problem = "it holds neither a global maximum nor TWAECsw rows";
    return summary;
}

ToxswaSummary ReadToxswaSummary(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ToxswaSummary summary;
        summary.problem = "it cannot be read";
        return summary;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseToxswaSummary(text.str());
}

std::optional<double> RelativeDifference(double kivo, double toxswa) {
    // A zero TOXSWA value gives no difference, so the cross-check shows no value and marks
    // nothing.
    if (toxswa == 0.0) return std::nullopt;
    return (kivo - toxswa) / toxswa;
}

bool IsMarkedDifference(double relativeDifference) {
    // Strictly above 1 % in either direction; a gap of exactly 0.01 is not marked.
    return std::fabs(relativeDifference) > 0.01;
}

}  // namespace kivo::report
