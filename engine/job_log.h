#pragma once

#include <string>
#include <vector>

#include "engine/base/text_file_writer.h"

namespace kivo {

/// What one part of a run (an entry's conversion or its analysis) did that others can see:
/// console lines, waits for a key, files waiting for their final names and the error that
/// ended it, in order. A run that works on several entries at once records each part in a
/// log of its own and replays the logs in entry order, so the console and the files show
/// what a run taking one entry at a time shows.
class JobLog {
  public:
    JobLog() = default;
    ~JobLog();
    JobLog(const JobLog&) = delete;
    JobLog& operator=(const JobLog&) = delete;

    void AddLine(const std::string& line);
    void AddWait();
    /// A file to be put under its final name; `failure` is the error when that fails.
    void AddRename(PendingRename pending, const std::string& failure);
    void AddError(const std::string& message);
    bool Failed() const { return failed_; }
    /// Where the file for `finalPath` waits under its temporary name; empty when none does.
    std::string TemporaryPathOf(const std::string& finalPath) const;

    /// Prints, waits and renames as recorded; ends the run through ReportFatalError at the
    /// recorded error or at a rename that fails (files after it are removed).
    void Replay();
    /// Removes the files still waiting: the final names stay as they were.
    void Drop();

  private:
    enum class Kind { Line, Wait, Rename, Error };
    struct Effect {
        Kind kind;
        std::string text;
        PendingRename pending;
    };
    std::vector<Effect> effects_;
    bool failed_ = false;
};

/// Sends this thread's console output, waits and closing files into `log` while it lives.
class RecordInto {
  public:
    RecordInto(JobLog& log, std::string temporaryTag);
    ~RecordInto();
    RecordInto(const RecordInto&) = delete;
    RecordInto& operator=(const RecordInto&) = delete;
};

/// The log this thread records into, or null.
JobLog* RecordingLog();

/// The tag that keeps this thread's temporary files apart from those of other threads.
const std::string& RecordingTemporaryTag();

/// Closes a written file: renamed at once, or, while the thread records, put into its log.
/// Returns false when the file could not be written (or renamed).
bool CloseOrRecord(TextFileWriter& out, const std::string& failure);

}  // namespace kivo
