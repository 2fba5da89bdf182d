#pragma once

#include <string>
#include <string_view>

namespace kivo {

// A file that is being written lies under a temporary name in the folder of its final name:
// "." + final name + tag + ".kivo-tmp-" + writer, where the writer is the machine tag of the
// writing process and its process id, for example ".a_seg1.con.kivo-tmp-3f09c2d17a4e-4711".
// It is renamed over the final name only once it is complete, so a final name always holds a
// complete file.
//
// The machine tag stands for the process id space the writer lives in: the machine (its
// boot), the process id namespace and the host name. An output folder may be shared between
// the nodes of a cluster (NFS, Lustre, BeeGFS) or between a container and its host, and a
// process id means something only where it was given out. So a run judges a leftover by its
// process id only when the tag is its own; any other (and a name of an earlier version that
// had no tag) counts as dead only once it has not been written for a week.

/// The temporary name under which this process writes the file `finalPath` (same folder);
/// a `tag` (such as "-3") after the final name keeps apart writers of one process that write
/// the same final name at once.
std::string TemporaryPathFor(const std::string& finalPath, std::string_view tag = {});

/// True when the last part of `path` follows the pattern of temporary names.
bool IsTemporaryFileName(std::string_view path);

/// The tag of this process's process id space (twelve lower-case hexadecimal digits).
const std::string& MachineTag();

/// Removes from `directory` the temporary files whose writer has certainly ended: those of
/// this machine tag whose process no longer runs, and those of other tags last written more
/// than a week ago. Other files, and those of a run that may still be going, stay.
/// Returns how many files were removed; a folder that cannot be listed counts as empty.
int RemoveLeftoverTemporaryFiles(const std::string& directory);

}  // namespace kivo
