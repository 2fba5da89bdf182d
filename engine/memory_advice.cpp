/*
 * Narrows a memory range to the whole 2 MiB pages inside it and hints them to madvise as huge
 * pages.
 */
#include "engine/memory_advice.h"

#include <sys/mman.h>

#include <cstdint>

namespace kivo {

void AdviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePageBytes = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // With data at 3 MiB and 4 MiB of bytes, the start rounds up to 4 MiB and the end down to 6
    // MiB: one page.
    const std::uintptr_t alignedBegin = (begin + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const std::uintptr_t alignedEnd = (begin + bytes) & ~(kHugePageBytes - 1);
    if (data == nullptr || alignedEnd <= alignedBegin) return;
    ::madvise(reinterpret_cast<void*>(alignedBegin), alignedEnd - alignedBegin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace kivo
