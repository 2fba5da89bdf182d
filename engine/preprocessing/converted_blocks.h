#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_lines.h"
#include "engine/base/line_blocks.h"
#include "engine/base/text_file_writer.h"
#include "engine/preprocessing/conversion_frame.h"

namespace kivo {

/// The rows that the lines of one block of an input file convert to, kept until every block
/// before it has been written.
class ConvertedBlock : public RowSink {
  public:
    void Clear();
    void TakeRow(const WrittenRow& row) override;
    bool Empty() const { return rows_.empty(); }
    /// The t of the first and of the last row (as the time order check reads them).
    double FirstT() const;
    double LastT() const;
    /// Writes the rows to `out` and hands them to `rows` (each when given), as the conversion
    /// of the lines would have.
    void Replay(TextFileWriter* out, RowSink* rows) const;

  private:
    struct Row {
        std::uint32_t dateLength = 0;
        std::uint32_t timeLength = 0;
        std::uint32_t valueLength = 0;
        bool read = false;
        double dateTime = 0.0;
        double concentration = 0.0;
    };
    std::string_view TimeOf(std::size_t row) const;

    std::string text_;  ///< the rows one after the other, "date\ttime\tvalue" each
    std::vector<std::size_t> starts_;
    std::vector<Row> rows_;
};

/// Where a conversion in blocks stopped: at the end of the input, or at a byte offset (a line
/// start) from which the lines are converted one at a time.
struct ConversionResume : LineBlockResume {
    bool timeStarted = false;  ///< a row was converted: its t is `lastT`
    double lastT = 0.0;
};

/// Converts the lines of one block: `text` holds them, `in` reads them once opened on `text`,
/// `block` takes the rows; `fileStart` and `lastBlock` tell whether the block begins the file
/// and reaches its end. True when the lines were converted without an error; `stop` set when
/// the rest of the input is not converted.
using BlockLineConverter =
    std::function<bool(std::string_view text, TextLineReader& in, bool fileStart, bool lastBlock,
                       ConvertedBlock& block, bool& stop)>;

/// Converts the input file `path` in blocks of whole lines on `threads` threads and writes
/// their rows, in file order, to `out` and `rows`. Stops before the first block that cannot be
/// converted alone (an error, a row earlier in time than the row before): the lines from there
/// are to be converted one at a time, which gives their messages with the right line.
ConversionResume ConvertInBlocks(const std::string& path, unsigned threads, std::size_t blockBytes,
                                 const BlockLineConverter& convert, TextFileWriter* out,
                                 RowSink* rows);

}  // namespace kivo
