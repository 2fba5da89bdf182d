#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace kivo {

/// Buffers from this size up are placed on whole 2 MiB pages.
inline constexpr std::size_t kLeastHugePageBufferBytes = std::size_t{256} << 10;

/// Memory for a long buffer on whole 2 MiB pages of its own, advised as huge pages; null when
/// there is none. Memory new to a process costs a page fault per 4 KiB page first touched,
/// which on a virtual machine costs more than parsing the bytes written there; a huge page
/// costs one fault for 2 MiB.
void* AllocateHugePages(std::size_t bytes);
/// Gives back memory from AllocateHugePages of that size.
void FreeHugePages(void* data, std::size_t bytes);

/// A standard allocator that places long buffers (from kLeastHugePageBufferBytes) on huge
/// pages and short ones on the heap as usual.
template <typename T>
struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) {}

    T* allocate(std::size_t count) {
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kLeastHugePageBufferBytes) return static_cast<T*>(::operator new(bytes));
        void* data = AllocateHugePages(bytes);
        if (data == nullptr) throw std::bad_alloc();
        return static_cast<T*>(data);
    }
    void deallocate(T* data, std::size_t count) {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kLeastHugePageBufferBytes) {
            ::operator delete(data);
        } else {
            FreeHugePages(data, bytes);
        }
    }
    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const {
        return true;
    }
};

}  // namespace kivo
