#pragma once

#include <string>
#include <string_view>

namespace kivo::gui {

/// Text of the 8-bit files in UTF-8, each byte read as Latin-1 as the front end reads them.
std::string Utf8OfLatin1(std::string_view text);

}  // namespace kivo::gui
