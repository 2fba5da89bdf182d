#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kivo {

/// One block of whole lines of a file as LineBlockReader hands it out.
struct LineBlock {
    std::uint64_t begin = 0;  ///< the first byte, the start of a line
    std::uint64_t end = 0;    ///< the byte after its last line end (or the end of the file)
    long lineEnds = 0;        ///< the line ends in [begin, end)
    bool usable = false;      ///< read, and parsed without anything it cannot judge alone
    bool endsInput = false;   ///< a 1A byte, the end of the file or the parser ends the input
    std::size_t slot = 0;     ///< where the parser put what it found
};

/// What a parser is told of its block and tells back.
struct LineBlockText {
    char* text = nullptr;  ///< the bytes of the whole lines, cut at a 1A byte
    std::size_t size = 0;
    bool fileStart = false;  ///< the block begins the file
    bool lastBlock = false;  ///< the block reaches the end of the file or a 1A byte
    std::size_t slot = 0;    ///< the caller's storage to fill, one of Slots()
    long lineEnds = -1;      ///< set by a parser that counts the line ends itself
    bool endsInput = false;  ///< set by a parser that ends the input within the block
};

/// Reads a regular file in blocks of about `blockBytes` bytes of whole lines (the lines that
/// start in [k, k+1) times blockBytes) and lets `threads` threads parse them side by side;
/// the caller takes them in file order, after Start. A block whose lines cannot be found within
/// four blocks' length, or that cannot be read, is not usable; nor is one the parser refuses.
class LineBlockReader {
  public:
    /// Parses one block into storage `slot`; false when it cannot judge the block alone.
    using Parse = std::function<bool(LineBlockText& block)>;

    LineBlockReader(const std::string& path, std::size_t blockBytes, unsigned threads, Parse parse);
    ~LineBlockReader();
    LineBlockReader(const LineBlockReader&) = delete;
    LineBlockReader& operator=(const LineBlockReader&) = delete;

    /// Starts the threads (the parser's storage must be ready for Slots() slots by then);
    /// false unless the file is open and every thread could be started: then nothing is read.
    bool Start();
    bool Started() const;
    std::uint64_t BlockCount() const { return blockCount_; }
    /// The number of storage slots the parser fills in turn.
    std::size_t Slots() const { return slots_.size(); }

    /// Waits for block `index` (taken in ascending order) and lends it out until Release.
    const LineBlock& Take(std::uint64_t index);
    void Release(std::uint64_t index);

  private:
    struct Slot {
        LineBlock block;
        std::uint64_t index = 0;
        bool busy = false;    ///< a worker parses a block into it
        bool filled = false;  ///< it holds block `index`, not yet released
    };

    Slot& SlotOf(std::uint64_t index);
    void Work();

    int fd_ = -1;
    std::uint64_t fileBytes_ = 0;
    std::size_t blockBytes_;
    std::uint64_t blockCount_ = 0;
    Parse parse_;
    std::vector<Slot> slots_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t nextIndex_ = 0;  ///< the next block a worker takes
    bool stop_ = false;
};

/// Where taking a file's blocks in order stopped: at the end of its input, or at the start of
/// the first block not taken (a line start), with the line ends before it.
struct LineBlockResume {
    bool complete = false;
    std::uint64_t offset = 0;
    long linesBefore = 0;
};

/// Starts `reader` and hands its usable blocks to `take` in file order, as long as `take`
/// accepts them (returns true); stops before the first block that is not usable or is refused.
LineBlockResume TakeBlocksInOrder(LineBlockReader& reader,
                                  const std::function<bool(const LineBlock&)>& take);

}  // namespace kivo
