#include "common/temporary_files.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace kivo {
namespace {

constexpr std::string_view kMarker = ".kivo-tmp-";

long ProcessId() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}

std::string_view LastPart(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

/// The process id at the end of a temporary name; -1 when the name is no temporary name.
long WriterOf(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return -1;
    const std::size_t marker = name.rfind(kMarker);
    if (marker == std::string_view::npos || marker < 2) return -1;
    const std::string_view digits = name.substr(marker + kMarker.size());
    if (digits.empty() || digits.size() > 18) return -1;
    long id = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return -1;
        id = id * 10 + (c - '0');
    }
    return id;
}

/// True when a process other than this one with the id still runs (it may be writing).
bool IsOtherRunningProcess(long id) {
    if (id == ProcessId()) return false;
#ifdef _WIN32
    return true;  // no cheap test: a leftover stays until it is removed by hand
#else
    if (id <= 0) return false;
    return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
#endif
}

}  // namespace

std::string TemporaryPathFor(const std::string& finalPath, std::string_view tag) {
    const std::string_view name = LastPart(finalPath);
    const std::string folder = finalPath.substr(0, finalPath.size() - name.size());
    return folder + "." + std::string(name) + std::string(tag) + std::string(kMarker) +
           std::to_string(ProcessId());
}

bool IsTemporaryFileName(std::string_view path) {
    return WriterOf(LastPart(path)) >= 0;
}

int RemoveLeftoverTemporaryFiles(const std::string& directory) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entries(directory.empty() ? fs::path(".") : fs::path(directory), error);
    int removed = 0;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        const long writer = WriterOf(name);
        if (writer < 0 || IsOtherRunningProcess(writer)) continue;
        std::error_code ignored;
        if (!entries->is_regular_file(ignored)) continue;
        if (fs::remove(entries->path(), ignored)) ++removed;
    }
    return removed;
}

}  // namespace kivo
