/*
 * Records what a worker thread does to the console and to files as an ordered list of effects, to
 * be replayed later in entry order. A RecordInto object points this thread's thread-local log and
 * tag at one JobLog, and CloseOrRecord then defers a file's rename into that log instead of
 * renaming at once.
 */
#include "engine/job_log.h"

#include <utility>

#include "engine/console.h"

namespace kivo {
namespace {

// Thread-local, so threads working on different entries record into their own logs side by side.
thread_local JobLog* recordingLog = nullptr;
thread_local std::string recordingTag;

}  // namespace

JobLog::~JobLog() {
    Drop();
}

void JobLog::AddLine(const std::string& line) {
    effects_.push_back({Kind::Line, line, {}});
}

void JobLog::AddWait() {
    effects_.push_back({Kind::Wait, {}, {}});
}

void JobLog::AddRename(PendingRename pending, const std::string& failure) {
    effects_.push_back({Kind::Rename, failure, std::move(pending)});
}

void JobLog::AddError(const std::string& message) {
    effects_.push_back({Kind::Error, message, {}});
    // The error is kept in order with the other effects, and Failed lets the caller see it before
    // replaying.
    failed_ = true;
}

std::string JobLog::TemporaryPathOf(const std::string& finalPath) const {
    for (const Effect& effect : effects_) {
        if (effect.kind == Kind::Rename && effect.pending.finalPath == finalPath) {
            return effect.pending.temporaryPath;
        }
    }
    return {};
}

// Effects run in the order they were added, so lines, waits and renames appear as a run of one
// entry at a time would show them.
void JobLog::Replay() {
    for (std::size_t i = 0; i < effects_.size(); ++i) {
        Effect& effect = effects_[i];
        switch (effect.kind) {
            case Kind::Line:
                PrintLine(effect.text);
                break;
            case Kind::Wait:
                WaitForKey();
                break;
            case Kind::Rename:
                if (!effect.pending.Apply()) ReportFatalError(effect.text);
                break;
            case Kind::Error:
                ReportFatalError(effect.text);
        }
    }
    effects_.clear();
}

void JobLog::Drop() {
    // Every effect's pending rename is dropped, the empty ones of lines, waits and errors
    // included.
    for (Effect& effect : effects_) effect.pending.Drop();
    effects_.clear();
}

RecordInto::RecordInto(JobLog& log, std::string temporaryTag) {
    recordingLog = &log;
    recordingTag = std::move(temporaryTag);
}

// Clears rather than restores, so RecordInto objects do not nest.
RecordInto::~RecordInto() {
    recordingLog = nullptr;
    recordingTag.clear();
}

JobLog* RecordingLog() {
    return recordingLog;
}

const std::string& RecordingTemporaryTag() {
    return recordingTag;
}

bool CloseOrRecord(TextFileWriter& out, const std::string& failure) {
    if (recordingLog == nullptr) return out.Close();
    PendingRename pending;
    // When Finish fails nothing is recorded and the caller gets false.
    if (!out.Finish(pending)) return false;
    recordingLog->AddRename(std::move(pending), failure);
    return true;
}

}  // namespace kivo
