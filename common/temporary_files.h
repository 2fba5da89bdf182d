#pragma once

#include <string>
#include <string_view>

namespace kivo {

// A file that is being written lies under a temporary name in the folder of its final name:
// "." + final name + ".kivo-tmp-" + process id, for example ".a_seg1.con.kivo-tmp-4711".
// It is renamed over the final name only once it is complete, so a final name always holds a
// complete file.

/// The temporary name under which this process writes the file `finalPath` (same folder);
/// a `tag` (such as "-3") after the final name keeps apart writers of one process that write
/// the same final name at once.
std::string TemporaryPathFor(const std::string& finalPath, std::string_view tag = {});

/// True when the last part of `path` follows the pattern of temporary names.
bool IsTemporaryFileName(std::string_view path);

/// Removes from `directory` the temporary files that no running process writes any more
/// (left by a run that was killed); other files, and those of a run still going, stay.
/// Returns how many files were removed; a folder that cannot be listed counts as empty.
int RemoveLeftoverTemporaryFiles(const std::string& directory);

}  // namespace kivo
