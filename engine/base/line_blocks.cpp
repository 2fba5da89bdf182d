#include "engine/base/line_blocks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include "engine/base/page_memory.h"

namespace kivo {
namespace {

constexpr char kEndOfTextByte = '\x1A';
// Bytes read at a time past a block's nominal end while its last line goes on.
constexpr std::size_t kTailStepBytes = std::size_t{1} << 16;

// The bytes of a block, in memory kept from block to block: memory touched for the first time
// costs more than the parsing of it.
class ByteBuffer {
  public:
    ByteBuffer() = default;
    ~ByteBuffer() { Allocator().deallocate(bytes_, capacity_); }
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    char* data() { return bytes_; }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }
    // Grows without filling: every byte is read into before it is used.
    void Reserve(std::size_t bytes) {
        if (bytes <= capacity_) return;
        const std::size_t capacity = std::max(bytes, 2 * capacity_);
        char* grown = Allocator().allocate(capacity);
        if (size_ > 0) std::memcpy(grown, bytes_, size_);
        Allocator().deallocate(bytes_, capacity_);
        bytes_ = grown;
        capacity_ = capacity;
    }
    // Appends up to `count` bytes from `offset`; fewer only at the end of the file. False on a
    // read error.
    bool AppendAt(int fd, std::uint64_t offset, std::size_t count) {
        Reserve(size_ + count);
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n =
                ::pread(fd, bytes_ + size_ + got, count - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        size_ += got;
        return true;
    }

  private:
    using Allocator = HugePageAllocator<char>;

    char* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The number of LF bytes in [begin, end), sixteen bytes at a time: a byte lane counts up to
// 255 matches before the lanes are added up.
long CountLineEnds(const char* begin, const char* end) {
    long count = 0;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (end - begin >= 16) {
        __m128i laneCounts = zero;
        for (int blocks = 0; blocks < 255 && end - begin >= 16; ++blocks, begin += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
            laneCounts = _mm_sub_epi8(laneCounts, _mm_cmpeq_epi8(bytes, lineFeed));
        }
        const __m128i sums = _mm_sad_epu8(laneCounts, zero);
        count += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#endif
    return count + static_cast<long>(std::count(begin, end, '\n'));
}

// Reads the lines of block `index` into `bytes` and finds them there: false when they cannot
// be read or found; else `block` holds their place in the file and [first, stopAt) in `bytes`.
bool ReadBlockLines(int fd, std::uint64_t fileBytes, std::size_t blockBytes, std::uint64_t index,
                    ByteBuffer& bytes, LineBlock& block, std::size_t& first, std::size_t& stopAt) {
    bytes.clear();
    const std::uint64_t nominalBegin = index * blockBytes;
    const std::uint64_t nominalEnd = std::min<std::uint64_t>(nominalBegin + blockBytes, fileBytes);
    // From one byte before the block: a line starts after each LF.
    const std::uint64_t readFrom = nominalBegin == 0 ? 0 : nominalBegin - 1;
    if (!bytes.AppendAt(fd, readFrom, static_cast<std::size_t>(nominalEnd - readFrom)) ||
        bytes.size() != nominalEnd - readFrom) {
        return false;
    }
    first = 0;
    if (nominalBegin > 0) {
        // The byte before nominalEnd (whose LF would start the next block) is not searched.
        const void* lf = std::memchr(bytes.data(), '\n', bytes.size() - 1);
        if (lf == nullptr) return false;  // no line starts here: one line longer than a block
        first = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
    }
    // The block runs to the first line start at or after nominalEnd.
    std::size_t searchFrom = bytes.size() - 1;
    stopAt = bytes.size();
    while (nominalEnd < fileBytes) {
        const void* lf = std::memchr(bytes.data() + searchFrom, '\n', bytes.size() - searchFrom);
        if (lf != nullptr) {
            stopAt = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
            break;
        }
        searchFrom = bytes.size();
        const std::uint64_t next = readFrom + bytes.size();
        if (next >= fileBytes) {
            stopAt = bytes.size();
            break;
        }
        if (bytes.size() > 4 * blockBytes) return false;  // the last line goes on too far
        const std::size_t before = bytes.size();
        if (!bytes.AppendAt(fd, next, kTailStepBytes) || bytes.size() == before) return false;
        stopAt = bytes.size();
    }
    block.begin = readFrom + first;
    block.end = readFrom + stopAt;
    block.endsInput = block.end >= fileBytes;
    return true;
}

}  // namespace

LineBlockReader::LineBlockReader(const std::string& path, std::size_t blockBytes, unsigned threads,
                                 Parse parse)
    : blockBytes_(blockBytes), parse_(std::move(parse)) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd_ < 0 || ::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode) || blockBytes < 2 ||
        status.st_size <= 0) {
        return;
    }
    fileBytes_ = static_cast<std::uint64_t>(status.st_size);
    blockCount_ = (fileBytes_ + blockBytes - 1) / blockBytes;
    slots_.resize(2 * static_cast<std::size_t>(std::max(threads, 1u)));
}

bool LineBlockReader::Start() {
    const std::size_t workers = slots_.size() / 2;
    for (std::size_t w = 0; w < workers && blockCount_ > 0; ++w) {
        try {
            threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
    return Started();
}

LineBlockReader::~LineBlockReader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    if (fd_ >= 0) ::close(fd_);
}

bool LineBlockReader::Started() const {
    return blockCount_ > 0 && !slots_.empty() && threads_.size() * 2 == slots_.size();
}

const LineBlock& LineBlockReader::Take(std::uint64_t index) {
    Slot& slot = SlotOf(index);
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return slot.filled && slot.index == index; });
    return slot.block;
}

void LineBlockReader::Release(std::uint64_t index) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        SlotOf(index).filled = false;
    }
    changed_.notify_all();
}

LineBlockReader::Slot& LineBlockReader::SlotOf(std::uint64_t index) {
    return slots_[index % slots_.size()];
}

// Each worker takes the next block whose slot the consumer has given back (the slot of the
// block that many blocks before), so that a worker slowed down holds up no other.
void LineBlockReader::Work() {
    ByteBuffer bytes;
    // Room for a block with the first step of its last line, so that it seldom grows.
    try {
        bytes.Reserve(blockBytes_ + kTailStepBytes + 1);
    } catch (const std::bad_alloc&) {
        // Only a head start: the blocks still grow the buffer as far as memory allows.
    }
    for (;;) {
        std::uint64_t index = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] {
                if (stop_ || nextIndex_ >= blockCount_) return true;
                const Slot& next = SlotOf(nextIndex_);
                return !next.busy && !next.filled;
            });
            if (stop_ || nextIndex_ >= blockCount_) return;
            index = nextIndex_++;
            SlotOf(index).busy = true;
        }
        Slot& slot = SlotOf(index);
        LineBlock block;
        block.slot = static_cast<std::size_t>(&slot - slots_.data());
        std::size_t first = 0;
        std::size_t stopAt = 0;
        bool read = false;
        try {
            read = ReadBlockLines(fd_, fileBytes_, blockBytes_, index, bytes, block, first, stopAt);
        } catch (const std::bad_alloc&) {
            read = false;  // no memory for the block: it is read again line by line
        }
        if (read) {
            LineBlockText text;
            text.text = bytes.data() + first;
            text.size = stopAt - first;
            text.fileStart = block.begin == 0;
            text.slot = block.slot;
            if (const void* endByte = std::memchr(text.text, kEndOfTextByte, text.size)) {
                text.size = static_cast<std::size_t>(static_cast<const char*>(endByte) - text.text);
                block.endsInput = true;
            }
            text.lastBlock = block.endsInput;
            try {
                block.usable = parse_(text);
            } catch (...) {
                block.usable = false;  // the block is read again row by row, which reports it
            }
            block.endsInput = block.endsInput || text.endsInput;
            // (Only the blocks before one that is read again need their count; such a block
            // never ends the input.)
            block.lineEnds = text.lineEnds >= 0
                                 ? text.lineEnds
                                 : CountLineEnds(bytes.data() + first, bytes.data() + stopAt);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            slot.block = block;
            slot.index = index;
            slot.busy = false;
            slot.filled = true;
        }
        changed_.notify_all();
    }
}

LineBlockResume TakeBlocksInOrder(LineBlockReader& reader,
                                  const std::function<bool(const LineBlock&)>& take) {
    LineBlockResume resume;
    if (!reader.Start()) return resume;
    for (std::uint64_t index = 0; index < reader.BlockCount(); ++index) {
        const LineBlock& block = reader.Take(index);
        if (!block.usable || block.begin != resume.offset || !take(block)) return resume;
        resume.offset = block.end;
        resume.linesBefore += block.lineEnds;
        const bool endsInput = block.endsInput;
        reader.Release(index);
        if (endsInput) {
            resume.complete = true;
            return resume;
        }
    }
    return resume;
}

}  // namespace kivo
