#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivo {

/// How many threads a run works with and why: the processors this process may use, the
/// limit, and the value of KIVO_THREADS when it asked for more.
struct ThreadChoice {
    unsigned threads = 1;
    /// A line for standard error when KIVO_THREADS asked for more than the limit; else empty.
    std::string warning;
};

/// The processors this process may use: those of its CPU affinity mask, fewer where a
/// cgroup v2 `cpu.max` quota (of its cgroup or one above it) allows less; at least 1.
unsigned UsableProcessors();

/// The most threads a run takes: 4 per usable processor, at most 256.
unsigned ThreadLimit(unsigned usableProcessors);

/// The processors a cgroup v2 `cpu.max` text ("200000 100000" or "max 100000") allows,
/// rounded up; none when it sets no quota or cannot be read.
std::optional<unsigned> ProcessorsOfCpuMax(std::string_view cpuMax);

/// The threads for a KIVO_THREADS value (null when unset): a whole number from 1 on, capped
/// at the limit (with a warning); anything else means one per usable processor.
ThreadChoice ChooseThreads(const char* requested, unsigned usableProcessors);

/// The number of threads the engine works with; ChooseThreads' warning, if any, goes to
/// standard error once per process.
unsigned ConfiguredThreads();

}  // namespace kivo
