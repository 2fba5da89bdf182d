#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

/// The UTF-8 byte order mark that some editors write at the start of a text file; every text
/// reader passes over it.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// Reads a text file line by line in large blocks. A line ends at LF; a CR just before the
/// LF is dropped; a byte 1A hexadecimal ends the input like the end of the file. A last
/// line without a line end is a line too. A byte order mark before the first line is dropped. Lines
/// stay valid until the next call.
class TextLineReader {
  public:
    TextLineReader() = default;
    explicit TextLineReader(const std::string& path) { Open(path); }
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    /// Opens a file; false when it cannot be opened (then failed() is true).
    bool Open(const std::string& path);
    /// Opens a file and reads on from byte `offset`, the start of a line, with `linesBefore`
    /// lines before it; false when it cannot be opened there (then failed() is true).
    bool OpenAt(const std::string& path, std::uint64_t offset, long linesBefore);
    /// Takes over an open stream (such as one from fmemopen), closed by Close; false for null.
    bool Open(std::FILE* file);
    /// Reads the lines of `text`, which must outlive the reading, without copying it.
    void OpenText(std::string_view text);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    /// Fills `line` with the next line; false at the end of the input or on a read error.
    bool NextLine(std::string_view& line);

    /// Passes over lines longer than `bytes` (0, the default: no limit) without keeping
    /// them, so that a file of one endless line cannot exhaust the memory.
    void SetLongestLine(std::size_t bytes) { longestLine_ = bytes; }

    /// The 1-based number of the line last returned.
    long LineNumber() const { return lineNumber_; }
    /// True after the end of the input was reached (or a 1A byte was met).
    bool ReachedEnd() const { return reachedEnd_; }
    /// True when the file could not be opened or a read failed before the end.
    bool Failed() const { return failed_; }

  private:
    bool FillBuffer();

    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]>
        buffer_;                  ///< not filled first: a reader opened but not read touches none
    const char* data_ = nullptr;  ///< buffer_, or the text of OpenText
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::string carry_;
    std::size_t longestLine_ = 0;
    long lineNumber_ = 0;
    bool inputDone_ = false;
    bool reachedEnd_ = false;
    bool failed_ = false;
};

/// Splits a whole text (a settings file, say) into lines by the same rules.
std::vector<std::string_view> SplitTextLines(std::string_view text);

/// Reads a whole file into a string; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

/// False only when the bytes of the file certainly do not hold `text`: a quick raw scan that
/// lets a caller skip reading a long file line by line. True when the file cannot be read.
bool FileMayContain(const std::string& path, std::string_view text);

}  // namespace kivo
