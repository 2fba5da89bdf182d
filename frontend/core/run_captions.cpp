/*
 * Builds one caption per run entry. Each entry first gets its trimmed scenario, or its file name
 * without extension. Entries are then grouped by that name and their segment. Every group of two
 * or more gets a distinction appended, found by trying folder depths, then run IDs, then file
 * names, then entry numbers, until the texts differ. Last comes the segment suffix. Captions are
 * indexed by entry, so they keep the input order even though groups are visited in map key order.
 */
#include "frontend/core/run_captions.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "common/file_naming.h"

namespace kivo::gui {
namespace {

constexpr std::string_view kSeparator = " \xc2\xb7 ";  // a middle dot between blanks

// Only the space character is trimmed, not tabs. Text made only of spaces gives an empty string.
std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

/// The scenario, or the file name without its extension where no scenario is known.
std::string NameOf(const RunNaming& run) {
    const std::string scenario = Trimmed(run.scenario);
    // A "-" scenario counts as unknown, as an empty one does.
    if (!scenario.empty() && scenario != "-") return scenario;
    return StripLastExtension(FileNamePart(run.path));
}

/// The folder `depth` steps above the file (1: the file's own folder); empty above the root.
std::string FolderAbove(const std::string& path, int depth) {
    // Trailing slashes and backslashes are stripped on every pass, so repeated separators never
    // yield an empty folder name.
    std::string directory = DirectoryPart(path);
    for (int step = 0;; ++step) {
        while (!directory.empty() && (directory.back() == '/' || directory.back() == '\\')) {
            directory.pop_back();
        }
        if (directory.empty()) return {};
        // With depth 2, one pass cuts the last folder off before the name is taken. If no
        // separator is left before that depth is reached, the result is empty.
        if (step + 1 == depth) return FileNamePart(directory);
        const std::size_t cut = directory.find_last_of("/\\");
        if (cut == std::string::npos) return {};
        directory.resize(cut);
    }
}

/// The texts `part` gives the entries `group`, when they are all different and not empty.
bool AllDifferent(const std::vector<std::size_t>& group,
                  const std::function<std::string(std::size_t)>& part,
                  std::vector<std::string>& texts) {
    texts.clear();
    std::set<std::string> seen;
    for (const std::size_t entry : group) {
        texts.push_back(part(entry));
        // This stops at the first empty or repeated text, leaving `texts` incomplete; callers use
        // `texts` only when the result is true.
        if (texts.back().empty() || !seen.insert(texts.back()).second) return false;
    }
    return true;
}

/// Per entry of `group` what tells it from the others of the group.
std::vector<std::string> Distinctions(const std::vector<RunNaming>& runs,
                                      const std::vector<std::size_t>& group) {
    std::vector<std::string> texts;
    // The largest separator count of the group bounds the depths tried, since any deeper depth can
    // only give empty folders.
    std::size_t deepest = 0;
    for (const std::size_t entry : group) {
        deepest = std::max(deepest, static_cast<std::size_t>(std::count_if(
                                        runs[entry].path.begin(), runs[entry].path.end(),
                                        [](char c) { return c == '/' || c == '\\'; })));
    }
    for (int depth = 1; depth <= static_cast<int>(deepest); ++depth) {
        const auto folder = [&](std::size_t entry) { return FolderAbove(runs[entry].path, depth); };
        if (AllDifferent(group, folder, texts)) return texts;
    }
    const auto runId = [&](std::size_t entry) {
        const std::string id = Trimmed(runs[entry].runId);
        return id == "-" ? std::string() : id;  // "-": the file could not be read
    };
    if (AllDifferent(group, runId, texts)) return texts;
    const auto fileName = [&](std::size_t entry) { return FileNamePart(runs[entry].path); };
    if (AllDifferent(group, fileName, texts)) return texts;
    texts.clear();
    // The number is the entry's 1-based position in the whole list, not in the group, so it never
    // repeats.
    for (const std::size_t entry : group) texts.push_back("#" + std::to_string(entry + 1));
    return texts;
}

}  // namespace

std::vector<std::string> RunCaptions(const std::vector<RunNaming>& runs) {
    std::vector<std::string> names;
    std::map<std::pair<std::string, int>, std::vector<std::size_t>> groups;
    for (std::size_t entry = 0; entry < runs.size(); ++entry) {
        names.push_back(NameOf(runs[entry]));
        // Keying on the segment as well keeps one scenario in different segments apart, because
        // the segment suffix already tells those entries apart.
        groups[{names.back(), runs[entry].segment}].push_back(entry);
    }
    std::vector<std::string> captions = names;
    for (const auto& [key, group] : groups) {
        if (group.size() < 2) continue;
        const std::vector<std::string> distinctions = Distinctions(runs, group);
        for (std::size_t i = 0; i < group.size(); ++i) {
            captions[group[i]] += std::string(kSeparator) + distinctions[i];
        }
    }
    for (std::size_t entry = 0; entry < runs.size(); ++entry) {
        // A segment of -1 means the entry has none, so it gets no suffix.
        if (runs[entry].segment >= 0) {
            captions[entry] += " (segment " + std::to_string(runs[entry].segment) + ")";
        }
    }
    return captions;
}

}  // namespace kivo::gui
