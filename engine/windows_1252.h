#pragma once

#include <string>
#include <string_view>

namespace kivo {

/// The text in Windows-1252, the one 8-bit encoding of the result and overview tables, from
/// UTF-8 (the file system's encoding of paths). A character that has no Windows-1252 byte
/// becomes '?'. A byte that is not part of a valid UTF-8 sequence is kept as it is: it is
/// taken to be 8-bit text already (a path from a Latin-1 file system, say).
std::string Utf8ToWindows1252(std::string_view text);

}  // namespace kivo
