#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kivo::fuzz {

/// The input bytes as text.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Ends the run as a finding: libFuzzer keeps the input that broke the invariant.
[[noreturn]] inline void Fail(const char* what, std::string_view detail = {}) {
    // An empty view may have no data at all, which %s must not be given.
    std::fprintf(stderr, "Invariant broken: %s\n%.*s\n", what, static_cast<int>(detail.size()),
                 detail.empty() ? "" : detail.data());
    std::abort();
}

inline void Check(bool holds, const char* what, std::string_view detail = {}) {
    if (!holds) Fail(what, detail);
}

/// A read-only stream over the bytes, so the readers run without touching the disk.
inline std::FILE* MemoryStream(std::string_view bytes) {
    // fmemopen rejects a zero size; an empty input reads like an empty file.
    if (bytes.empty()) return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

/// Takes the first byte off `text` as a parameter of the run (0 when the text is empty).
inline std::uint8_t TakeByte(std::string_view& text) {
    if (text.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(text[0]);
    text.remove_prefix(1);
    return byte;
}

}  // namespace kivo::fuzz
