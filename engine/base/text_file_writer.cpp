/*
 * Collects text in a buffer and writes it to a temporary file beside the final name, or straight
 * to the final path when that path exists as a device or pipe. Open chooses the written path,
 * Write and WriteLine fill the buffer and flush it when it would overflow, and every failure sets
 * failed_ so the caller checks once. Close is Finish followed by PendingRename::Apply; Finish
 * alone closes the file and hands back the rename, so a caller can rename files in its own order.
 * Discard, also run by the destructor and by Open, closes and removes a temporary file.
 */
#include "engine/base/text_file_writer.h"

#include <filesystem>
#include <system_error>

#include "engine/base/temporary_files.h"

namespace kivo {
namespace {

// 131072 bytes; a single text of at least this size bypasses the buffer.
constexpr std::size_t kBufferBytes = 1 << 17;

/// True when `path` exists and is no regular file (a device or a pipe is written in place).
bool IsSpecialFile(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

}  // namespace

TextFileWriter::~TextFileWriter() {
    Discard();
}

bool TextFileWriter::Open(const std::string& path, std::string_view temporaryTag) {
    Discard();
    buffer_.clear();
    failed_ = false;
    finalPath_ = path;
    // For a special file both paths are equal, which Finish, Discard and Apply test so that such a
    // file is never removed or renamed.
    writtenPath_ = IsSpecialFile(path) ? path : TemporaryPathFor(path, temporaryTag);
    file_ = std::fopen(writtenPath_.c_str(), "wb");
    if (file_ == nullptr) {
        failed_ = true;
        finalPath_.clear();
        writtenPath_.clear();
        return false;
    }
    buffer_.reserve(kBufferBytes);
    return true;
}

void TextFileWriter::Write(std::string_view text) {
    if (file_ == nullptr) {
        failed_ = true;
        return;
    }
    // Flushing first keeps the bytes in order when a large text is then written directly.
    if (buffer_.size() + text.size() > kBufferBytes) Flush();
    if (text.size() >= kBufferBytes) {
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
        return;
    }
    buffer_.append(text);
}

void TextFileWriter::WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
}

void TextFileWriter::Flush() {
    if (file_ == nullptr || buffer_.empty()) return;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
    buffer_.clear();
}

bool TextFileWriter::CloseFile() {
    if (file_ == nullptr) return false;
    Flush();
    if (std::fflush(file_) != 0) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return true;
}

bool TextFileWriter::Close() {
    PendingRename pending;
    if (Finish(pending) && !pending.Apply()) failed_ = true;
    return !failed_;
}

bool TextFileWriter::Finish(PendingRename& pending) {
    pending = PendingRename{};
    // A failed file written in place stays as it is; only a temporary file is removed.
    if (CloseFile() && !failed_) {
        pending = PendingRename{writtenPath_, finalPath_};
    } else if (writtenPath_ != finalPath_) {
        failed_ = true;
        std::error_code ignored;
        std::filesystem::remove(writtenPath_, ignored);
    }
    finalPath_.clear();
    writtenPath_.clear();
    return !failed_;
}

bool PendingRename::Apply() {
    if (temporaryPath == finalPath) return true;
    std::error_code renameError;
    std::filesystem::rename(temporaryPath, finalPath, renameError);
    if (renameError) {
        // Its own error code: a successful removal must not clear the failed rename's.
        std::error_code ignored;
        std::filesystem::remove(temporaryPath, ignored);
    }
    temporaryPath.clear();
    return !renameError;
}

void PendingRename::Drop() {
    if (temporaryPath.empty() || temporaryPath == finalPath) return;
    std::error_code ignored;
    std::filesystem::remove(temporaryPath, ignored);
    temporaryPath.clear();
}

void TextFileWriter::Discard() {
    buffer_.clear();
    // CloseFile is true only while a file is open, so a repeated Discard, or one after Finish,
    // removes nothing.
    if (CloseFile() && writtenPath_ != finalPath_) {
        std::error_code ignored;
        std::filesystem::remove(writtenPath_, ignored);
    }
    finalPath_.clear();
    writtenPath_.clear();
}

}  // namespace kivo
