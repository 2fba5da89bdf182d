#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kivo {

/// A complete file under its temporary name, waiting to be put under its final name.
struct PendingRename {
    std::string temporaryPath;
    std::string finalPath;
    /// Renames the file over its final name; false (and the temporary file removed) when
    /// that fails.
    bool Apply();
    /// Removes the temporary file: the final name stays as it was.
    void Drop();
};

/// Writes a text file through a large buffer, bytes unchanged; WriteLine adds CR LF.
/// The text goes to a temporary file beside the final one (engine/base/temporary_files.h) that
/// Close renames over the final name once everything was written, so the final name holds
/// either its earlier file or the complete new one. A writer that is destroyed or discarded
/// without Close removes its temporary file. An existing final name that is no regular file
/// (a device, a pipe) is written in place. Remembers any failure, so the caller checks once,
/// at Close.
class TextFileWriter {
  public:
    TextFileWriter() = default;
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    /// Starts the file `path` (its temporary file, with `temporaryTag` as TemporaryPathFor
    /// takes it); false when it cannot be created.
    bool Open(const std::string& path, std::string_view temporaryTag = {});
    bool IsOpen() const { return file_ != nullptr; }
    void Write(std::string_view text);
    void WriteLine(std::string_view text);
    /// Flushes, closes and puts the file under its final name; false (and the final name
    /// unchanged) when opening, any write, the close or the rename failed.
    bool Close();
    /// Closes and removes the temporary file: the final name stays as it was.
    void Discard();
    /// Flushes and closes like Close but leaves the rename to `pending` (for a run that puts
    /// its files under their final names in a fixed order); false, and nothing pending, when
    /// Close would have failed before its rename.
    bool Finish(PendingRename& pending);
    bool Failed() const { return failed_; }

  private:
    void Flush();
    bool CloseFile();

    std::FILE* file_ = nullptr;
    std::string buffer_;
    std::string finalPath_;
    std::string writtenPath_;
    bool failed_ = false;
};

}  // namespace kivo
