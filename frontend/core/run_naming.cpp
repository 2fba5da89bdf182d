/*
 * Reads an input file's run ID from its own head and its scenario from sibling files. Each sibling
 * path is the input path with its last three characters replaced by "sum" or "log". FindInHead
 * scans at most about 256 KiB of lines. It tells an unreadable file (false) apart from a readable
 * one without the line (found false). Callers turn these two cases into "-" and an empty text
 * respectively.
 */
#include "frontend/core/run_naming.h"

#include <fstream>
#include <string_view>

#include "common/code_tables.h"
#include "frontend/core/latin1_text.h"

namespace kivo::gui {
namespace {

constexpr std::size_t kHeadBytes = 256 * 1024;

/// The first line of the file's head that contains `text`; false when the file cannot be
/// read (`found` tells whether there was such a line).
bool FindInHead(const std::string& path, std::string_view text, std::string& line, bool& found) {
    found = false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::size_t read = 0;
    // The count adds each line's length plus its newline. The limit is checked before each read,
    // so a line that crosses the limit is still read whole.
    while (read < kHeadBytes && std::getline(file, line)) {
        read += line.size() + 1;
        // This drops the carriage return of CRLF files so that line positions and contents match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find(text) != std::string::npos) {
            found = true;
            return true;
        }
    }
    line.clear();
    return true;
}

// A position past the end yields empty text instead of throwing.
std::string_view From(std::string_view line, std::size_t position) {
    return position < line.size() ? line.substr(position) : std::string_view();
}

std::string WithoutLeadingSpacesAndColons(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" :");
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string RunIdOf(const std::string& path) {
    std::string line;
    bool found = false;
    if (!FindInHead(path, "* Run ID", line, found)) return "-";
    // The text is taken from the tenth character on, which assumes the marker starts the line.
    // Leading blanks and colons are then dropped.
    return found ? WithoutLeadingSpacesAndColons(From(line, 9)) : std::string();
}

std::string WaterbodyOf(const std::string& logFile) {
    std::string line;
    bool found = false;
    // Unlike the run ID, a readable log without the line also gives "-".
    if (!FindInHead(logFile, "Waterbody: ", line, found) || !found) return "-";
    return std::string(From(line, 11));
}

std::string CwaScenarioOf(const std::string& path, const std::string& base) {
    std::string line;
    bool found = false;
    std::string location = "-";
    if (FindInHead(base + "sum", " Location", line, found)) {
        // Keeps the first two characters of the location. A summary without the line gives an
        // empty location, while an unreadable one keeps "-".
        location = found ? WithoutLeadingSpacesAndColons(From(line, 10)).substr(0, 2) : "";
    }
    std::string water;
    if (path.size() >= 8) {
        // For example, a path ending in "p_01.cwa" has 'p' here and gives " Pond".
        switch (path[path.size() - 8]) {
            case 'd':
                water = " Ditch";
                break;
            case 'p':
                water = " Pond";
                break;
            case 's':
                water = " Stream";
                break;
            default:
                break;
        }
    }
    return location == "-" ? water : location + water;
}

}  // namespace

RunNaming ReadRunNaming(const std::string& path, int dataSource, int segment) {
    // Drops the last three characters but keeps the dot, so appending "sum" or "log" names the
    // sibling file. Paths of three characters or fewer give an empty base.
    const std::string base = path.size() > 3 ? path.substr(0, path.size() - 3) : std::string();
    RunNaming naming;
    naming.path = path;
    naming.segment = segment;
    naming.runId = Utf8OfLatin1(RunIdOf(path));
    naming.scenario = Utf8OfLatin1(dataSource == toxswa_data ? CwaScenarioOf(path, base)
                                                             : WaterbodyOf(base + "log"));
    return naming;
}

}  // namespace kivo::gui
