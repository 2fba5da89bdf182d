/*
 * Converts UTF-8 text to Windows-1252 one character at a time. ASCII bytes pass through. Each
 * valid multi-byte sequence is decoded by Utf8Sequence and mapped to a single byte by
 * Windows1252Byte. Any byte that does not start a valid sequence is copied unchanged.
 */
#include "engine/windows_1252.h"

#include <array>
#include <cstdint>

namespace kivo {
namespace {

// The characters of the bytes 80 to 9F; 0 where Windows-1252 leaves the byte undefined.
constexpr std::array<char32_t, 32> kHighControlBlock = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char Windows1252Byte(char32_t character) {
    // Code points below 0x80 and from 0xA0 to 0xFF equal their byte, so they are cast directly.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<char>(character);
    }
    // The rest are looked up in the table, where index i stands for byte 0x80 + i; zero entries
    // are skipped.
    for (std::size_t i = 0; i < kHighControlBlock.size(); ++i) {
        if (kHighControlBlock[i] != 0 && kHighControlBlock[i] == character) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

// The length of the valid UTF-8 sequence at `at` (2 to 4) and its character; 0 when the
// bytes there are no valid sequence (overlong forms and surrogates included).
std::size_t Utf8Sequence(std::string_view text, std::size_t at, char32_t& character) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    char32_t minimum = 0;
    // C0 and C1 would only start overlong two-byte forms, and leads above F4 would exceed
    // 0x10FFFF, so they are rejected.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, character = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, character = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, character = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        character = (character << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    // E0 80 80 decodes to 0, below the three-byte minimum 0x800, so it is rejected as overlong.
    if (character < minimum || surrogate || character > 0x10FFFF) return 0;
    return length;
}

}  // namespace

std::string Utf8ToWindows1252(std::string_view text) {
    std::string converted;
    converted.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<std::uint8_t>(text[at]) < 0x80) {
            converted += text[at++];
            continue;
        }
        char32_t character = 0;
        const std::size_t length = Utf8Sequence(text, at, character);
        if (length == 0) {
            // Only the one bad byte is kept, and decoding resumes at the next byte, so a bad lead
            // byte never swallows the bytes after it.
            converted += text[at++];
        } else {
            converted += Windows1252Byte(character);
            at += length;
        }
    }
    return converted;
}

}  // namespace kivo
