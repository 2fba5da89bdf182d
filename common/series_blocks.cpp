#include "common/series_blocks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "common/fatal_error.h"
#include "common/text_lines.h"

namespace kivo {
namespace {

constexpr char kEndOfTextByte = '\x1A';
// Bytes read at a time past a block's nominal end while its last line goes on.
constexpr std::size_t kTailStepBytes = std::size_t{1} << 16;

struct ParsedBlock {
    SeriesBlockRows rows;
    std::uint64_t begin = 0;  ///< the first byte, a line start
    std::uint64_t end = 0;    ///< the byte after the last line end (or the end of the file)
    long lineEnds = 0;        ///< the line ends in [begin, end)
    bool usable = false;      ///< read and parsed without anything it cannot judge alone
    bool endsInput = false;   ///< it holds a 1A byte or reaches the end of the file
};

class FileDescriptor {
  public:
    explicit FileDescriptor(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

// The bytes of a block, in memory that is kept from block to block: memory touched for the
// first time costs more than the parsing of it.
class ByteBuffer {
  public:
    char* data() { return bytes_.data(); }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }
    // Appends up to `count` bytes from `offset`; fewer only at the end of the file. False on a
    // read error.
    bool AppendAt(int fd, std::uint64_t offset, std::size_t count) {
        if (bytes_.size() < size_ + count) bytes_.resize(size_ + count);
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n = ::pread(fd, bytes_.data() + size_ + got, count - got,
                                      static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        size_ += got;
        return true;
    }

  private:
    std::vector<char> bytes_;
    std::size_t size_ = 0;
};

// Parses the rows of whole lines `text` as the series reader would after a row boundary.
bool ParseRows(char* text, std::size_t size, bool fileStart, SeriesBlockRows& rows) {
    if (!fileStart &&
        std::string_view(text, size).substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        return false;  // passed over only at the start of the file
    }
    if (size == 0) return true;
    std::FILE* memory = ::fmemopen(text, size, "rb");
    if (memory == nullptr) return false;
    ConcentrationStream in(memory, {});
    std::string token;
    TTimeConcentration row;
    try {
        for (;;) {
            const int result = ReadConcentrationRow(in, token, row);
            if (result == 1) break;
            if (result == 0) rows.push_back(row);
        }
    } catch (const FatalError&) {
        return false;
    }
    return in.ReachedEnd();
}

constexpr bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The position of the first blank at or after `at` (or `end`). Eight bytes are tested at
// once for anything at or below the space character.
const char* TokenEnd(const char* at, const char* end) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (std::endian::native == std::endian::little && end - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        // The lowest flagged byte is the first one below 0x21 (higher flags may be spurious).
        const std::uint64_t low = (word - kOnes * 0x21) & ~word & kHighBits;
        if (low == 0) {
            at += 8;
            continue;
        }
        at += std::countr_zero(low) / 8;
        if (IsBlank(*at)) return at;
        ++at;
    }
    while (at < end && !IsBlank(*at)) ++at;
    return at;
}

// The position of the first byte after `at` that is no blank of a line (LF excluded).
const char* SkipLineBlanks(const char* at, const char* end) {
    while (at < end && *at != '\n' && IsBlank(*at)) ++at;
    return at;
}

// The rows of the common lines, each a whole row of three tokens, a comment or blank: what
// the series reader makes of them, line by line. False (rows incomplete) at any other line,
// which the series reader itself then reads.
bool ParseCommonLines(const char* text, std::size_t size, SeriesBlockRows& rows, long& lineEnds) {
    const char* at = text;
    const char* const end = text + size;
    lineEnds = 0;
    while (at < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (lineEnd == nullptr) lineEnd = end;
        if (*at != '#') {
            const char* dateEnd = TokenEnd(at, lineEnd);
            if (dateEnd == at) {
                if (SkipLineBlanks(at, lineEnd) != lineEnd) return false;  // a line of blanks only
            } else {
                TTimeConcentration row;
                if (!ReadDateTimeToken(std::string_view(at, dateEnd - at), row.dateTime)) {
                    return false;
                }
                const char* tStart = SkipLineBlanks(dateEnd, lineEnd);
                const char* tEnd = TokenEnd(tStart, lineEnd);
                const char* valueStart = SkipLineBlanks(tEnd, lineEnd);
                const char* valueEnd = TokenEnd(valueStart, lineEnd);
                if (tStart == tEnd || valueStart == valueEnd ||
                    SkipLineBlanks(valueEnd, lineEnd) != lineEnd ||
                    !ReadSeriesNumber(std::string_view(valueStart, valueEnd - valueStart),
                                      row.concentration)) {
                    return false;
                }
                row.t = SeriesLeadingNumber(std::string_view(tStart, tEnd - tStart));
                rows.push_back(row);
            }
        }
        if (lineEnd < end) ++lineEnds;
        at = lineEnd + 1;
    }
    return true;
}

// Reads and parses block `index`, the lines that start in [index, index+1) times blockBytes,
// into `block` (whose memory is reused).
void ParseBlock(int fd, std::uint64_t fileBytes, std::size_t blockBytes, std::uint64_t index,
                ByteBuffer& bytes, ParsedBlock& block) {
    block.rows.clear();
    block.usable = false;
    bytes.clear();
    const std::uint64_t nominalBegin = index * blockBytes;
    const std::uint64_t nominalEnd = std::min<std::uint64_t>(nominalBegin + blockBytes, fileBytes);
    // From one byte before the block: a line starts after each LF.
    const std::uint64_t readFrom = nominalBegin == 0 ? 0 : nominalBegin - 1;
    if (!bytes.AppendAt(fd, readFrom, static_cast<std::size_t>(nominalEnd - readFrom)) ||
        bytes.size() != nominalEnd - readFrom) {
        return;
    }
    std::size_t first = 0;
    if (nominalBegin > 0) {
        // The byte before nominalEnd (whose LF would start the next block) is not searched.
        const void* lf = std::memchr(bytes.data(), '\n', bytes.size() - 1);
        if (lf == nullptr) return;  // no line starts here: one line longer than a block
        first = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
    }
    // The block runs to the first line start at or after nominalEnd.
    std::size_t searchFrom = bytes.size() - 1;
    std::size_t stopAt = bytes.size();
    bool foundEnd = nominalEnd >= fileBytes;
    while (!foundEnd) {
        const void* lf = std::memchr(bytes.data() + searchFrom, '\n', bytes.size() - searchFrom);
        if (lf != nullptr) {
            stopAt = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
            foundEnd = true;
            break;
        }
        searchFrom = bytes.size();
        const std::uint64_t next = readFrom + bytes.size();
        if (next >= fileBytes) {
            stopAt = bytes.size();
            foundEnd = true;
            break;
        }
        if (bytes.size() > 4 * blockBytes) return;  // the last line goes on too far
        const std::size_t before = bytes.size();
        if (!bytes.AppendAt(fd, next, kTailStepBytes) || bytes.size() == before) return;
        stopAt = bytes.size();
    }
    block.begin = readFrom + first;
    block.end = readFrom + stopAt;
    block.endsInput = block.end >= fileBytes;
    char* text = bytes.data() + first;
    std::size_t size = stopAt - first;
    const bool fileStart = block.begin == 0;
    const auto allLineEnds = [&] {
        return static_cast<long>(std::count(text, text + stopAt - first, '\n'));
    };
    if (const void* endByte = std::memchr(text, kEndOfTextByte, size)) {
        size = static_cast<std::size_t>(static_cast<const char*>(endByte) - text);
        block.endsInput = true;
    }
    block.rows.reserve(size / 16);
    long lineEnds = 0;
    const bool markFirst =
        fileStart &&
        std::string_view(text, size).substr(0, kByteOrderMark.size()) == kByteOrderMark;
    if (!markFirst && ParseCommonLines(text, size, block.rows, lineEnds)) {
        block.lineEnds = block.endsInput ? allLineEnds() : lineEnds;
        block.usable = true;
        return;
    }
    block.rows.clear();
    block.lineEnds = allLineEnds();
    block.usable = ParseRows(text, size, fileStart, block.rows);
}

// Threads that parse the blocks of one file: worker w takes blocks w, w+W, w+2W, ... in turn,
// each into the slot the consumer has given back; two slots a worker, so that it parses the
// next block while its last one is taken.
class BlockWorkers {
  public:
    BlockWorkers(int fd, std::uint64_t fileBytes, std::size_t blockBytes, unsigned workers)
        : fd_(fd),
          fileBytes_(fileBytes),
          blockBytes_(blockBytes),
          blockCount_((fileBytes + blockBytes - 1) / blockBytes),
          slots_(2 * workers) {
        for (unsigned w = 0; w < workers; ++w) {
            try {
                threads_.emplace_back([this, w, workers] { Work(w, workers); });
            } catch (const std::system_error&) {
                break;
            }
        }
        workerCount_ = static_cast<unsigned>(threads_.size());
    }
    ~BlockWorkers() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }
    BlockWorkers(const BlockWorkers&) = delete;
    BlockWorkers& operator=(const BlockWorkers&) = delete;

    /// Whether every worker thread could be started (else nothing is parsed).
    bool Started() const { return workerCount_ > 0 && workerCount_ * 2 == slots_.size(); }
    std::uint64_t BlockCount() const { return blockCount_; }

    /// Waits for block `index` (taken in ascending order) and lends it out until Release.
    ParsedBlock& Take(std::uint64_t index) {
        Slot& slot = SlotOf(index);
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return slot.filled && slot.index == index; });
        return slot.block;
    }
    void Release(std::uint64_t index) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            SlotOf(index).filled = false;
        }
        changed_.notify_all();
    }

  private:
    struct Slot {
        ParsedBlock block;
        std::uint64_t index = 0;
        bool filled = false;
    };

    Slot& SlotOf(std::uint64_t index) {
        const unsigned workers = static_cast<unsigned>(slots_.size() / 2);
        const std::uint64_t worker = index % workers;
        const std::uint64_t turn = index / workers;
        return slots_[2 * worker + turn % 2];
    }

    void Work(unsigned worker, unsigned workers) {
        ByteBuffer bytes;
        for (std::uint64_t index = worker; index < blockCount_; index += workers) {
            Slot& slot = SlotOf(index);
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || !slot.filled; });
                if (stop_) return;
            }
            ParseBlock(fd_, fileBytes_, blockBytes_, index, bytes, slot.block);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                slot.index = index;
                slot.filled = true;
            }
            changed_.notify_all();
        }
    }

    int fd_;
    std::uint64_t fileBytes_;
    std::size_t blockBytes_;
    std::uint64_t blockCount_;
    std::vector<Slot> slots_;
    std::vector<std::thread> threads_;
    unsigned workerCount_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
};

}  // namespace

SeriesResumePoint ReadSeriesBlocks(const std::string& path, unsigned threads,
                                   std::size_t blockBytes,
                                   const std::function<bool(const SeriesBlockRows&)>& takeBlock) {
    SeriesResumePoint resume;
    FileDescriptor file(path);
    struct stat status {};
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        blockBytes < 2 || status.st_size <= 0) {
        return resume;
    }
    BlockWorkers workers(file.Get(), static_cast<std::uint64_t>(status.st_size), blockBytes,
                         std::max(threads, 1u));
    if (!workers.Started()) return resume;
    for (std::uint64_t index = 0; index < workers.BlockCount(); ++index) {
        const ParsedBlock& block = workers.Take(index);
        if (!block.usable || block.begin != resume.offset || !takeBlock(block.rows)) return resume;
        resume.offset = block.end;
        resume.linesBefore += block.lineEnds;
        const bool endsInput = block.endsInput;
        workers.Release(index);
        if (endsInput) {
            resume.complete = true;
            return resume;
        }
    }
    return resume;
}

}  // namespace kivo
