/*
 * Hands out anonymous memory rounded up to whole 2 MiB pages, starting on a 2 MiB boundary and
 * advised as huge pages; freeing unmaps the same rounded size, so callers pass the size they
 * allocated.
 */
#include "engine/base/page_memory.h"

#include <sys/mman.h>

namespace kivo {
namespace {

constexpr std::uintptr_t kHugePageBytes = std::uintptr_t{2} << 20;

std::size_t WholeHugePages(std::size_t bytes) {
    // Rounds up to a multiple of 2 MiB: 3 MiB gives 4 MiB, and 2 MiB stays 2 MiB.
    return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

}  // namespace

void* AllocateHugePages(std::size_t bytes) {
    // Keeps the rounded size plus the extra page below SIZE_MAX.
    if (bytes == 0 || bytes > SIZE_MAX - 2 * kHugePageBytes) return nullptr;
    const std::size_t whole = WholeHugePages(bytes);
    // One huge page more than needed, so that an aligned run of them lies inside; the rest is
    // given back at once.
    const std::size_t mapped = whole + kHugePageBytes;
    void* region =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) return nullptr;
    const auto begin = reinterpret_cast<std::uintptr_t>(region);
    // The next 2 MiB boundary at or after the mapping's start.
    const std::uintptr_t aligned = (begin + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    if (aligned > begin) ::munmap(region, aligned - begin);
    const std::uintptr_t end = begin + mapped;
    if (end > aligned + whole)
        ::munmap(reinterpret_cast<void*>(aligned + whole), end - aligned - whole);
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(aligned), whole, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void FreeHugePages(void* data, std::size_t bytes) {
    if (data != nullptr) ::munmap(data, WholeHugePages(bytes));
}

}  // namespace kivo
