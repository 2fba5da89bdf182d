/*
 * Decides how many worker threads the engine uses. The usable processors come from the Linux CPU
 * affinity mask, or from hardware_concurrency elsewhere. That count is lowered by the smallest
 * cgroup v2 cpu.max quota found from the process's own cgroup up to the top. ChooseThreads weighs
 * the KIVO_THREADS value against a limit of four threads per usable processor, capped at 256.
 * ConfiguredThreads joins these steps and prints any over-limit warning to standard error at most
 * once per process.
 */
#include "engine/thread_count.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace kivo {
namespace {

constexpr unsigned kThreadsPerProcessor = 4;
constexpr unsigned kMostThreads = 256;

unsigned AffinityProcessors() {
#ifdef __linux__
    // A mask large enough for machines of many processors.
    for (int size = 1024; size <= 1 << 18; size *= 4) {
        cpu_set_t* set = CPU_ALLOC(size);
        if (set == nullptr) break;
        const std::size_t bytes = CPU_ALLOC_SIZE(size);
        const int result = sched_getaffinity(0, bytes, set);
        const int count = result == 0 ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        // A mask that counts no processors still yields 1.
        if (result == 0) return count > 0 ? static_cast<unsigned>(count) : 1;
        // Any other error, or a failed allocation, falls back to hardware_concurrency.
        if (errno != EINVAL) break;
    }
#endif
    // hardware_concurrency returns 0 when the count is unknown; the result is then 1.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores >= 1 ? cores : 1;
}

/// The cgroup v2 path of this process ("/user.slice/..."); empty without one.
std::string OwnCgroup() {
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    while (std::getline(in, line)) {
        // The cgroup v2 line has hierarchy id 0 and no controllers, so the text after "0::" is the
        // group path.
        if (line.rfind("0::", 0) == 0) return line.substr(3);
    }
    return {};
}

/// The smallest `cpu.max` quota of this process's cgroup and those above it.
std::optional<unsigned> CgroupProcessors() {
    std::string group = OwnCgroup();
    if (group.empty()) return std::nullopt;
    std::optional<unsigned> fewest;
    while (true) {
        // A missing or unreadable cpu.max is skipped and sets no limit.
        std::ifstream in("/sys/fs/cgroup" + group + "/cpu.max");
        std::string text;
        if (std::getline(in, text)) {
            const std::optional<unsigned> allowed = ProcessorsOfCpuMax(text);
            if (allowed && (!fewest || *allowed < *fewest)) fewest = allowed;
        }
        if (group.empty() || group == "/") break;
        // Cutting at the last slash goes one level up: "/a/b" becomes "/a", then "", and the loop
        // reads the top cpu.max before it stops.
        group = group.substr(0, group.find_last_of('/'));
    }
    return fewest;
}

}  // namespace

std::optional<unsigned> ProcessorsOfCpuMax(std::string_view cpuMax) {
    const std::size_t space = cpuMax.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view quotaText = cpuMax.substr(0, space);
    std::string_view periodText = cpuMax.substr(space + 1);
    // Only the period is trimmed of a newline and spaces; the quota must be digits alone.
    while (!periodText.empty() && (periodText.back() == '\n' || periodText.back() == ' ')) {
        periodText.remove_suffix(1);
    }
    unsigned long long quota = 0, period = 0;
    const auto quotaEnd = quotaText.data() + quotaText.size();
    const auto periodEnd = periodText.data() + periodText.size();
    if (std::from_chars(quotaText.data(), quotaEnd, quota).ptr != quotaEnd ||
        std::from_chars(periodText.data(), periodEnd, period).ptr != periodEnd || quota == 0 ||
        period == 0) {
        // A zero quota or period also counts as no limit.
        return std::nullopt;  // "max": no quota
    }
    // The division rounds up: a quota of 150000 over a period of 100000 allows 2 processors.
    const unsigned long long processors = (quota + period - 1) / period;
    return static_cast<unsigned>(std::min<unsigned long long>(processors, kMostThreads));
}

unsigned UsableProcessors() {
    unsigned processors = AffinityProcessors();
    if (const std::optional<unsigned> quota = CgroupProcessors()) {
        // A quota never lowers the count below 1.
        processors = std::min(processors, std::max(*quota, 1u));
    }
    return processors;
}

unsigned ThreadLimit(unsigned usableProcessors) {
    // With 3 usable processors the limit is 12; from 64 processors on, it is the cap of 256.
    return std::min(kThreadsPerProcessor * std::max(usableProcessors, 1u), kMostThreads);
}

ThreadChoice ChooseThreads(const char* requested, unsigned usableProcessors) {
    const unsigned usable = std::max(usableProcessors, 1u);
    if (requested == nullptr) return {usable, {}};
    const char* end = requested + std::strlen(requested);
    unsigned long long threads = 0;
    const auto [stop, error] = std::from_chars(requested, end, threads);
    // An out-of-range number still counts as whole, so a huge request is capped with a warning. A
    // sign, a space or trailing text make the value not whole.
    const bool wholeNumber = (error == std::errc() || error == std::errc::result_out_of_range) &&
                             stop == end && stop != requested;
    // Zero, or text that is not a whole number, falls back to one thread per usable processor
    // without a warning.
    if (!wholeNumber || (error == std::errc() && threads == 0)) return {usable, {}};
    const unsigned limit = ThreadLimit(usable);
    // With 2 usable processors the limit is 8: KIVO_THREADS=6 gives 6, and KIVO_THREADS=20 gives 8
    // with the warning.
    if (error == std::errc() && threads <= limit) return {static_cast<unsigned>(threads), {}};
    return {limit, "Warning: KIVO_THREADS=" + std::string(requested) + " is more than " +
                       std::to_string(limit) + " (4 per usable processor, at most " +
                       std::to_string(kMostThreads) + "); the run uses " + std::to_string(limit) +
                       " threads."};
}

unsigned ConfiguredThreads() {
    const ThreadChoice choice = ChooseThreads(std::getenv("KIVO_THREADS"), UsableProcessors());
    // The flag is function-static, so only the first warning of the process is printed, even if a
    // later call builds a different one.
    static std::once_flag warned;
    if (!choice.warning.empty()) {
        std::call_once(warned, [&] { std::cerr << choice.warning << std::endl; });
    }
    return choice.threads;
}

}  // namespace kivo
