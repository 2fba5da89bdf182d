#include "engine/preprocessing/converted_blocks.h"

#include <cstdio>
#include <memory>

#include "engine/base/line_blocks.h"

namespace kivo {

void ConvertedBlock::Clear() {
    text_.clear();
    starts_.clear();
    rows_.clear();
}

void ConvertedBlock::TakeRow(const WrittenRow& row) {
    starts_.push_back(text_.size());
    text_.append(row.date).append("\t").append(row.time).append("\t").append(row.value);
    Row kept;
    kept.dateLength = static_cast<std::uint32_t>(row.date.size());
    kept.timeLength = static_cast<std::uint32_t>(row.time.size());
    kept.valueLength = static_cast<std::uint32_t>(row.value.size());
    kept.dateTime = row.dateTime;
    kept.read = row.concentration != nullptr;
    if (kept.read) kept.concentration = *row.concentration;
    rows_.push_back(kept);
}

std::string_view ConvertedBlock::TimeOf(std::size_t row) const {
    return std::string_view(text_).substr(starts_[row] + rows_[row].dateLength + 1,
                                          rows_[row].timeLength);
}

double ConvertedBlock::FirstT() const {
    return LeadingNumber(TimeOf(0));
}

double ConvertedBlock::LastT() const {
    return LeadingNumber(TimeOf(rows_.size() - 1));
}

void ConvertedBlock::Replay(TextFileWriter* out, RowSink* rows) const {
    const std::string_view text = text_;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        const std::string_view written =
            text.substr(starts_[i], row.dateLength + row.timeLength + row.valueLength + 2);
        if (out != nullptr) out->WriteLine(written);
        if (rows != nullptr) {
            rows->TakeRow(WrittenRow{written.substr(0, row.dateLength),
                                     written.substr(row.dateLength + 1, row.timeLength),
                                     written.substr(row.dateLength + row.timeLength + 2),
                                     row.dateTime, row.read ? &row.concentration : nullptr});
        }
    }
}

ConversionResume ConvertInBlocks(const std::string& path, unsigned threads, std::size_t blockBytes,
                                 const BlockLineConverter& convert, TextFileWriter* out,
                                 RowSink* rows) {
    ConversionResume resume;
    // A slot's reader is kept too: its buffer, made afresh for every block, would cost more in
    // new memory than the conversion of the block.
    struct Slot {
        ConvertedBlock block;
        TextLineReader in;
    };
    std::unique_ptr<Slot[]> slots;
    LineBlockReader reader(path, blockBytes, threads, [&](LineBlockText& text) {
        ConvertedBlock& block = slots[text.slot].block;
        TextLineReader& in = slots[text.slot].in;
        block.Clear();
        // A byte order mark is passed over only at the start of the file; an empty block
        // (the input ends at once) is left to the line by line conversion.
        if (text.size == 0 ||
            (!text.fileStart &&
             std::string_view(text.text, text.size).substr(0, kByteOrderMark.size()) ==
                 kByteOrderMark)) {
            return false;
        }
        in.OpenText({});  // until the converter opens it on the block, it has read nothing
        bool stop = false;
        const bool converted = convert(std::string_view(text.text, text.size), in, text.fileStart,
                                       text.lastBlock, block, stop) &&
                               !(in.Failed() && !in.ReachedEnd());
        // Every line of a block that is not the last ends with a line end.
        if (converted && !stop && !text.lastBlock && in.ReachedEnd())
            text.lineEnds = in.LineNumber();
        in.Close();
        text.endsInput = stop;
        return converted;
    });
    slots = std::make_unique<Slot[]>(reader.Slots());
    const LineBlockResume taken = TakeBlocksInOrder(reader, [&](const LineBlock& block) {
        const ConvertedBlock& rowsOfBlock = slots[block.slot].block;
        if (resume.timeStarted && !rowsOfBlock.Empty() && rowsOfBlock.FirstT() < resume.lastT) {
            return false;  // the time order check across blocks: read again line by line
        }
        rowsOfBlock.Replay(out, rows);
        if (!rowsOfBlock.Empty()) {
            resume.timeStarted = true;
            resume.lastT = rowsOfBlock.LastT();
        }
        return true;
    });
    static_cast<LineBlockResume&>(resume) = taken;
    return resume;
}

}  // namespace kivo
