#include "engine/base/page_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace kivo {
namespace {

constexpr std::uintptr_t kHugePageBytes = std::uintptr_t{2} << 20;

TEST(PageMemory, HugePagesAreAlignedWritableAndWhole) {
    EXPECT_EQ(AllocateHugePages(0), nullptr);
    for (std::size_t bytes : {std::size_t{1}, kLeastHugePageBufferBytes, std::size_t{2} << 20,
                              (std::size_t{5} << 20) + 1}) {
        auto* data = static_cast<unsigned char*>(AllocateHugePages(bytes));
        ASSERT_NE(data, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % kHugePageBytes, 0u) << bytes;
        // Every byte up to the end of the last whole page belongs to the buffer.
        const std::size_t whole = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
        std::memset(data, 0xA5, whole);
        EXPECT_EQ(data[whole - 1], 0xA5);
        FreeHugePages(data, bytes);
    }
    FreeHugePages(nullptr, 1);
}

TEST(PageMemory, ListsKeepTheirValuesAcrossTheHugePageSize) {
    // Growing by single rows moves the list from the heap onto huge pages and on to larger ones.
    std::vector<double, HugePageAllocator<double>> values;
    const std::size_t count = 3 * (std::size_t{2} << 20) / sizeof(double);
    for (std::size_t i = 0; i < count; ++i) values.push_back(static_cast<double>(i) * 0.5);
    for (std::size_t i = 0; i < count; i += 4099)
        ASSERT_EQ(values[i], static_cast<double>(i) * 0.5);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % kHugePageBytes, 0u);

    std::vector<char, HugePageAllocator<char>> small(100, 'x');
    EXPECT_EQ(small.back(), 'x');

    HugePageAllocator<double> allocator;
    EXPECT_THROW(static_cast<void>(allocator.allocate(SIZE_MAX / 4)), std::bad_alloc);
}

}  // namespace
}  // namespace kivo
