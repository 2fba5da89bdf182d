/*
 * Converts Latin-1 bytes to UTF-8: bytes below 0x80 pass through unchanged, and every other byte
 * becomes a two-byte sequence.
 */
#include "frontend/core/latin1_text.h"

namespace kivo::gui {

std::string Utf8OfLatin1(std::string_view text) {
    std::string utf8;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // For example, byte 0xE9 gives 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

}  // namespace kivo::gui
