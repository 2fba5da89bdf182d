/*
 * Stops a run from writing over its settings file or any of its input files, whatever path names
 * them. The constructor resolves the paths once; RefuseToOverwrite asks IsInput and ends the run
 * through ReportFatalError on a match. On Windows each check compares the output against every
 * input path by file id. Elsewhere the device and inode pairs of the inputs are collected on the
 * first check, sorted and binary searched. That first check writes the mutable cache, which is why
 * Prepare fills it before threads start checking.
 */
#include "engine/input_protection.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "engine/console.h"

namespace kivo {
namespace {

#ifdef _WIN32
/// True when both paths exist and lead to one file (same file id).
bool SameFile(const std::string& first, const std::string& second) {
    // The error_code form reports a missing or unreadable path instead of throwing, and such a
    // path then counts as a different file.
    std::error_code error;
    return std::filesystem::equivalent(first, second, error) && !error;
}
#else
/// The device and inode of the file a path leads to; false when it does not exist.
bool IdentityOf(const std::string& path, std::pair<std::uint64_t, std::uint64_t>& identity) {
    // stat follows symbolic links, so a link to an input gets the identity of the input itself.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    identity = {static_cast<std::uint64_t>(status.st_dev),
                static_cast<std::uint64_t>(status.st_ino)};
    return true;
}
#endif

}  // namespace

ProtectedInputs::ProtectedInputs(const EngineState& state) {
    paths_.push_back(ResolveSettingsPath(state, state.settings.settingsFile));
    for (const TInputFileAndSegment& entry : state.settings.inputFiles) {
        paths_.push_back(ResolveSettingsPath(state, entry.fileName));
    }
}

#ifdef _WIN32
bool ProtectedInputs::IsInput(const std::string& outputName) const {
    return std::any_of(paths_.begin(), paths_.end(),
                       [&](const std::string& path) { return SameFile(path, outputName); });
}

const std::vector<ProtectedInputs::FileIdentity>& ProtectedInputs::Identities() const {
    return identities_;
}

void ProtectedInputs::Prepare() const {}
#else
const std::vector<ProtectedInputs::FileIdentity>& ProtectedInputs::Identities() const {
    // Collection happens once: an input missing at that moment is left out of every later check.
    if (collected_) return identities_;
    FileIdentity identity;
    for (const std::string& path : paths_) {
        if (IdentityOf(path, identity)) identities_.push_back(identity);
    }
    // Sorted so that IsInput can binary search the pairs.
    std::sort(identities_.begin(), identities_.end());
    collected_ = true;
    return identities_;
}

bool ProtectedInputs::IsInput(const std::string& outputName) const {
    FileIdentity identity;
    // An output that does not exist yet cannot be an input, and the cache is then not even
    // touched.
    if (!IdentityOf(outputName, identity)) return false;
    const std::vector<FileIdentity>& inputs = Identities();
    return std::binary_search(inputs.begin(), inputs.end(), identity);
}

void ProtectedInputs::Prepare() const {
    Identities();
}
#endif

void ProtectedInputs::RefuseToOverwrite(const std::string& outputName) const {
    if (IsInput(outputName)) {
        ReportFatalError("Error while writing file \"" + outputName +
                         "\"! It is an input file of this run and stays unchanged.");
    }
}

}  // namespace kivo
