#include "common/text_lines.h"

#include <algorithm>
#include <cstring>

namespace kivo {
namespace {

// The fuzz build sets a small block so that short inputs cross block boundaries.
#ifdef KIVO_READ_BLOCK_BYTES
constexpr std::size_t kBlockBytes = KIVO_READ_BLOCK_BYTES;
#else
constexpr std::size_t kBlockBytes = 1 << 17;
#endif
constexpr char kEndOfTextByte = '\x1A';

/// Drops a UTF-8 byte order mark at the start of a text's first line (Windows editors write
/// one): it is no part of the first setting or row.
std::string_view WithoutByteOrderMark(std::string_view line) {
    if (line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        line.remove_prefix(kByteOrderMark.size());
    }
    return line;
}

/// Drops one CR at the end of a line.
std::string_view WithoutTrailingCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

TextLineReader::~TextLineReader() {
    Close();
}

bool TextLineReader::Open(const std::string& path) {
    return Open(std::fopen(path.c_str(), "rb"));
}

bool TextLineReader::OpenAt(const std::string& path, std::uint64_t offset, long linesBefore) {
    if (offset == 0) return Open(path);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr && fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) {
        std::fclose(file);
        file = nullptr;
    }
    if (!Open(file)) return false;
    lineNumber_ = linesBefore;
    return true;
}

bool TextLineReader::Open(std::FILE* file) {
    Close();
    begin_ = end_ = 0;
    carry_.clear();
    lineNumber_ = 0;
    inputDone_ = false;
    reachedEnd_ = false;
    failed_ = false;
    file_ = file;
    if (file_ == nullptr) {
        failed_ = true;
        return false;
    }
    if (!buffer_) buffer_.reset(new char[kBlockBytes]);
    data_ = buffer_.get();
    return true;
}

void TextLineReader::OpenText(std::string_view text) {
    Close();
    carry_.clear();
    lineNumber_ = 0;
    reachedEnd_ = false;
    failed_ = false;
    inputDone_ = true;
    data_ = text.data();
    begin_ = 0;
    end_ = std::min(text.size(), text.find(kEndOfTextByte));
}

void TextLineReader::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

// Reads the next block; a 1A byte cuts the block and ends the input there.
bool TextLineReader::FillBuffer() {
    begin_ = end_ = 0;
    if (file_ == nullptr || inputDone_) return false;
    const std::size_t count = std::fread(buffer_.get(), 1, kBlockBytes, file_);
    if (count < kBlockBytes && std::ferror(file_)) failed_ = true;
    end_ = count;
    const void* stop = count == 0 ? nullptr : std::memchr(buffer_.get(), kEndOfTextByte, count);
    if (stop != nullptr) {
        end_ = static_cast<const char*>(stop) - buffer_.get();
        inputDone_ = true;
    } else if (count < kBlockBytes) {
        inputDone_ = true;
    }
    return end_ > 0;
}

bool TextLineReader::NextLine(std::string_view& line) {
    carry_.clear();
    bool carrying = false;
    bool overlong = false;  // the line is longer than longestLine_ and is passed over
    for (;;) {
        if (begin_ < end_) {
            const char* start = data_ + begin_;
            const std::size_t available = end_ - begin_;
            const void* found = std::memchr(start, '\n', available);
            if (found != nullptr) {
                const std::size_t length = static_cast<const char*>(found) - start;
                begin_ += length + 1;
                ++lineNumber_;
                if (overlong || (longestLine_ > 0 && carry_.size() + length > longestLine_)) {
                    carry_.clear();
                    carrying = overlong = false;
                    continue;
                }
                if (!carrying) {
                    line = WithoutTrailingCr(std::string_view(start, length));
                } else {
                    carry_.append(start, length);
                    line = WithoutTrailingCr(carry_);
                }
                if (lineNumber_ == 1) line = WithoutByteOrderMark(line);
                return true;
            }
            if (longestLine_ > 0 && carry_.size() + available > longestLine_) {
                overlong = true;
                carry_.clear();
            }
            if (!overlong) carry_.append(start, available);
            carrying = true;
            begin_ = end_;
        }
        if (failed_ || !FillBuffer()) break;
    }
    if (failed_) return false;
    reachedEnd_ = true;
    if (!carrying || overlong) return false;
    // A last line without a line end; a CR there can only be a cut-off CR LF.
    // A file of nothing but a byte order mark has no line, like an empty one.
    if (lineNumber_ == 0 && carry_ == kByteOrderMark) return false;
    ++lineNumber_;
    line = WithoutTrailingCr(carry_);
    if (lineNumber_ == 1) line = WithoutByteOrderMark(line);
    return true;
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
    text = WithoutByteOrderMark(text);
    const std::size_t stop = text.find(kEndOfTextByte);
    if (stop != std::string_view::npos) text = text.substr(0, stop);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) {
            lines.push_back(WithoutTrailingCr(text));
            break;
        }
        lines.push_back(WithoutTrailingCr(text.substr(0, lf)));
        text.remove_prefix(lf + 1);
    }
    return lines;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char block[65536];
    std::size_t count = 0;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, count);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool FileMayContain(const std::string& path, std::string_view text) {
    if (text.empty()) return true;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return true;
    // Each block starts with the last text.size() - 1 bytes of the one before, so that a
    // match across a block boundary is seen.
    const std::size_t overlap = text.size() - 1;
    std::vector<char> block(std::max<std::size_t>(std::size_t{1} << 16, 2 * text.size()));
    std::size_t kept = 0;
    bool found = false;
    while (!found) {
        const std::size_t count = std::fread(block.data() + kept, 1, block.size() - kept, file);
        if (count == 0) break;
        const std::string_view bytes(block.data(), kept + count);
        found = bytes.find(text) != std::string_view::npos;
        kept = std::min(overlap, bytes.size());
        std::memmove(block.data(), block.data() + bytes.size() - kept, kept);
    }
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    return found || readFailed;
}

}  // namespace kivo
