#pragma once

#include <cstddef>

namespace kivo {

/// Asks the kernel to back the whole 2 MiB pages inside [data, data+bytes) with huge pages,
/// before they are first touched: a long series' lists otherwise take one page fault per
/// 4 KiB, which costs more than the values written there. Only a hint; nothing changes when
/// the system does not take it.
void AdviseHugePages(void* data, std::size_t bytes);

}  // namespace kivo
