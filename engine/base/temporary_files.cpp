#include "engine/base/temporary_files.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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
constexpr std::size_t kMachineTagDigits = 12;
// A writer of another machine tag that has not written for this long has certainly ended.
constexpr std::chrono::hours kForeignLeftoverAge{24 * 7};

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

/// The first line of a small system file; empty when it cannot be read.
std::string FirstLineOf(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string HostName() {
#ifdef _WIN32
    const char* name = std::getenv("COMPUTERNAME");
    return name != nullptr ? name : "";
#else
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
#endif
}

/// The process id namespace of this process ("pid:[4026531836]"); empty where there is none.
std::string ProcessIdNamespace() {
#ifdef _WIN32
    return {};
#else
    std::error_code error;
    const auto target = std::filesystem::read_symlink("/proc/self/ns/pid", error);
    return error ? std::string() : target.string();
#endif
}

std::string ComputeMachineTag() {
    const std::string identity = FirstLineOf("/proc/sys/kernel/random/boot_id") + '\n' +
                                 ProcessIdNamespace() + '\n' + HostName();
    std::uint64_t hash = 14695981039346656037ULL;  // 64-bit FNV-1a
    for (const char c : identity) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(digits, kMachineTagDigits);
}

bool IsLowerHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

/// Who wrote a temporary file: the machine tag (empty in a name without one) and process id.
struct Writer {
    std::string_view machineTag;
    long processId = 0;
};

std::optional<long> ProcessIdOf(std::string_view digits) {
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    long id = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        id = id * 10 + (c - '0');
    }
    return id;
}

/// The writer named at the end of a temporary name; none when the name is no temporary name.
std::optional<Writer> WriterOf(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return std::nullopt;
    const std::size_t marker = name.rfind(kMarker);
    if (marker == std::string_view::npos || marker < 2) return std::nullopt;
    const std::string_view writer = name.substr(marker + kMarker.size());
    std::string_view tag;
    std::string_view digits = writer;
    if (writer.size() > kMachineTagDigits && writer[kMachineTagDigits] == '-') {
        tag = writer.substr(0, kMachineTagDigits);
        for (const char c : tag) {
            if (!IsLowerHexDigit(c)) return std::nullopt;
        }
        digits = writer.substr(kMachineTagDigits + 1);
    }
    const std::optional<long> id = ProcessIdOf(digits);
    if (!id) return std::nullopt;
    return Writer{tag, *id};
}

/// True when a process other than this one with the id still runs here (it may be writing).
bool IsOtherRunningProcess(long id) {
    if (id == ProcessId()) return false;
#ifdef _WIN32
    return true;  // no cheap test: a leftover stays until it is removed by hand
#else
    if (id <= 0) return false;
    return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
#endif
}

/// True when the file was last written longer ago than a writer of another machine can pause.
bool IsLongUnwritten(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    const auto written = entry.last_write_time(error);
    if (error) return false;
    return std::filesystem::file_time_type::clock::now() - written > kForeignLeftoverAge;
}

bool HasCertainlyEnded(const Writer& writer, const std::filesystem::directory_entry& entry) {
    if (writer.machineTag == MachineTag()) return !IsOtherRunningProcess(writer.processId);
    return IsLongUnwritten(entry);
}

}  // namespace

const std::string& MachineTag() {
    static const std::string tag = ComputeMachineTag();
    return tag;
}

std::string TemporaryPathFor(const std::string& finalPath, std::string_view tag) {
    const std::string_view name = LastPart(finalPath);
    const std::string folder = finalPath.substr(0, finalPath.size() - name.size());
    return folder + "." + std::string(name) + std::string(tag) + std::string(kMarker) +
           MachineTag() + "-" + std::to_string(ProcessId());
}

bool IsTemporaryFileName(std::string_view path) {
    return WriterOf(LastPart(path)).has_value();
}

int RemoveLeftoverTemporaryFiles(const std::string& directory) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entries(directory.empty() ? fs::path(".") : fs::path(directory), error);
    int removed = 0;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        const std::optional<Writer> writer = WriterOf(name);
        if (!writer) continue;
        std::error_code ignored;
        if (!entries->is_regular_file(ignored)) continue;
        if (!HasCertainlyEnded(*writer, *entries)) continue;
        if (fs::remove(entries->path(), ignored)) ++removed;
    }
    return removed;
}

}  // namespace kivo
