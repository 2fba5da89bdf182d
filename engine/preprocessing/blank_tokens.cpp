/*
 * Finds where space-separated tokens begin in a text, stopping after `count` starts, and reads one
 * token. FindTokenStarts takes 64-byte AVX-512 blocks when allowed and supported, then 16-byte
 * SSE2 blocks, then single bytes. Each stage resumes at the position the last one reached and
 * carries whether its last byte was a space, so a token crossing a block edge starts once.
 */
#include "engine/preprocessing/blank_tokens.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KIVO_BLANK_TOKENS_SSE2 1
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kivo {
namespace {

// Appends the token starts of a block of bytes from its mask of blanks (bit i: byte i is a
// blank): a token begins at a non-blank byte whose predecessor is blank.
template <typename Mask>
[[gnu::always_inline]] inline void TakeTokenStarts(Mask blanks, Mask blockBits,
                                                   std::size_t position, std::size_t count,
                                                   bool& previousBlank,
                                                   std::vector<std::size_t>& starts) {
    // Shifting the blanks left puts byte i-1's blank bit at bit i, with the previous block's last
    // byte at bit 0. blockBits clears bits past the block. For "a b" after a blank: blanks 010,
    // shifted 101, non-blanks 101, so starts at 0 and 2.
    Mask tokenStarts = ~blanks & ((blanks << 1) | (previousBlank ? Mask{1} : Mask{0})) & blockBits;
    while (tokenStarts != 0 && starts.size() < count) {
        starts.push_back(position + static_cast<std::size_t>(std::countr_zero(tokenStarts)));
        // Clears the lowest set bit, taking starts in ascending order.
        tokenStarts &= tokenStarts - 1;
    }
    // The block's last byte is bit 63 for 64 bytes and bit 15 for the 0xFFFF mask.
    previousBlank = ((blanks >> (std::bit_width(blockBits) - 1)) & 1) != 0;
}

#if defined(__x86_64__)
// Sixty-four bytes at a time; returns where the caller goes on.
__attribute__((target("avx512f,avx512bw"))) std::size_t FindTokenStartsAvx512(
    const char* bytes, std::size_t size, std::size_t count, bool& previousBlank,
    std::vector<std::size_t>& starts) {
    const __m512i blank = _mm512_set1_epi8(' ');
    std::size_t position = 0;
    for (; position + 64 <= size && starts.size() < count; position += 64) {
        const __m512i block = _mm512_loadu_si512(bytes + position);
        const std::uint64_t blanks = _mm512_cmpeq_epi8_mask(block, blank);
        TakeTokenStarts<std::uint64_t>(blanks, ~std::uint64_t{0}, position, count, previousBlank,
                                       starts);
    }
    return position;
}

bool CpuHasAvx512Bw() {
    // Probed once and kept for later calls.
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}
#endif

}  // namespace

void FindTokenStarts(std::string_view text, std::size_t count, std::vector<std::size_t>& starts,
                     VectorWidth width) {
    starts.clear();
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    // Starting as if after a blank makes a non-blank first byte a start.
    bool previousBlank = true;
    std::size_t position = 0;
#if defined(__x86_64__)
    if (width == VectorWidth::Widest && CpuHasAvx512Bw()) {
        position = FindTokenStartsAvx512(bytes, size, count, previousBlank, starts);
    }
#endif
#ifdef KIVO_BLANK_TOKENS_SSE2
    // Sixteen bytes at a time.
    const __m128i blank = _mm_set1_epi8(' ');
    for (; position + 16 <= size && starts.size() < count; position += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + position));
        const auto blanks =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, blank)));
        TakeTokenStarts<std::uint32_t>(blanks, 0xFFFFu, position, count, previousBlank, starts);
    }
#endif
    // Handles the bytes left after the blocks, or all of them when no vector pass ran.
    for (; position < size && starts.size() < count; ++position) {
        const bool isBlank = bytes[position] == ' ';
        if (!isBlank && previousBlank) starts.push_back(position);
        previousBlank = isBlank;
    }
}

std::string_view TokenAt(std::string_view text, std::size_t start) {
    std::size_t end = start;
    while (end < text.size() && text[end] != ' ') ++end;
    return text.substr(start, end - start);
}

}  // namespace kivo
