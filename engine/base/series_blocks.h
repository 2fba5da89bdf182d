#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/concentration_series.h"
#include "engine/base/line_blocks.h"
#include "engine/base/page_memory.h"

namespace kivo {

/// Where ReadSeriesBlocks stopped: at the end of the series, or at a byte offset (the start of
/// a line) from which the file is read on one row at a time.
using SeriesResumePoint = LineBlockResume;

/// The rows of one block of whole lines, in file order (on huge pages: a long series' blocks
/// are large and new to the process).
using SeriesBlockRows = std::vector<TTimeConcentration, HugePageAllocator<TTimeConcentration>>;

/// Reads a series file in blocks of about `blockBytes` bytes of whole lines, parsed side by side
/// by `threads` threads, and hands the rows of each block to `takeBlock` in file order. A block
/// that the row reader alone cannot judge (a malformed row, a row that goes on into the next
/// block, a read error) is not handed over; neither is any block after one that `takeBlock`
/// refuses by returning false. The result says from where the file is to be read one row at a
/// time, so that such a block gets exactly the messages of a reading from the start.
SeriesResumePoint ReadSeriesBlocks(const std::string& path, unsigned threads,
                                   std::size_t blockBytes,
                                   const std::function<bool(const SeriesBlockRows&)>& takeBlock);

/// What the blocks handed over held besides their rows.
struct SeriesBlockLines {
    /// Every line was a row of three tokens filling its line, a comment or a blank line.
    bool onlyRowsAndComments = true;
    /// A comment line held the text asked for.
    bool commentHeldText = false;
};

/// ReadSeriesBlocks that also tells, in `lines`, what the lines of the blocks handed over were
/// and whether a comment line among them held `commentText`.
SeriesResumePoint ReadSeriesBlocks(const std::string& path, unsigned threads,
                                   std::size_t blockBytes,
                                   const std::function<bool(const SeriesBlockRows&)>& takeBlock,
                                   std::string_view commentText, SeriesBlockLines& lines);

}  // namespace kivo
