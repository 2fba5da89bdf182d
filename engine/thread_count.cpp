#include "engine/thread_count.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace kivo {

unsigned ConfiguredThreads() {
    if (const char* text = std::getenv("KIVO_THREADS")) {
        unsigned threads = 0;
        const char* end = text + std::strlen(text);
        const auto [stop, error] = std::from_chars(text, end, threads);
        if (error == std::errc() && stop == end && threads >= 1) return threads;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores >= 1 ? cores : 1;
}

}  // namespace kivo
