#include "engine/base/series_blocks.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/fatal_error.h"
#include "common/text_lines.h"
#include "engine/base/line_blocks.h"

namespace kivo {
namespace {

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
    try {
        ForEachConcentrationRow(in, [&](const TTimeConcentration& row) { rows.push_back(row); });
    } catch (const FatalError&) {
        return false;
    }
    return in.ReachedEnd();
}

// The position of the first byte after `at` that is no blank of a line (LF excluded).
const char* SkipLineBlanks(const char* at, const char* end) {
    while (at < end && *at != '\n' && IsSeriesBlank(*at)) ++at;
    return at;
}

// The rows of the common lines, each a whole row of three tokens, a comment or blank: what
// the series reader makes of them, line by line. False (rows incomplete) at any other line,
// which the series reader itself then reads.
bool ParseCommonLines(const char* text, std::size_t size, SeriesBlockRows& rows, long& lineEnds,
                      std::string_view commentText, bool& commentHeldText) {
    const char* at = text;
    const char* const end = text + size;
    lineEnds = 0;
    // Past the blanks after a line's last token: at its line end (counted) or the text's end.
    const auto nextLine = [&](const char* afterTokens) {
        if (afterTokens == end) return end;
        ++lineEnds;
        return afterTokens + 1;
    };
    while (at < end) {
        if (*at == '#') {
            const void* lf = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
            const char* lineEnd = lf == nullptr ? end : static_cast<const char*>(lf);
            if (!commentText.empty() &&
                std::string_view(at, static_cast<std::size_t>(lineEnd - at)).find(commentText) !=
                    std::string_view::npos) {
                commentHeldText = true;
            }
            at = nextLine(lineEnd);
            continue;
        }
        const char* dateEnd = SeriesTokenEnd(at, end);
        if (dateEnd == at) {
            const char* afterBlanks = SkipLineBlanks(at, end);
            if (afterBlanks != end && *afterBlanks != '\n') return false;  // blanks, then a token
            at = nextLine(afterBlanks);
            continue;
        }
        TTimeConcentration row;
        if (!ReadDateTimeToken(std::string_view(at, dateEnd - at), row.dateTime)) return false;
        const char* tStart = SkipLineBlanks(dateEnd, end);
        const char* tEnd = SeriesTokenEnd(tStart, end);
        const char* valueStart = SkipLineBlanks(tEnd, end);
        const char* valueEnd = SeriesTokenEnd(valueStart, end);
        const char* afterTokens = SkipLineBlanks(valueEnd, end);
        // The row must fill its line: three tokens, then only blanks up to the line end.
        if (tStart == tEnd || valueStart == valueEnd ||
            (afterTokens != end && *afterTokens != '\n') ||
            !ReadSeriesNumber(std::string_view(valueStart, valueEnd - valueStart),
                              row.concentration)) {
            return false;
        }
        row.t = SeriesLeadingNumber(std::string_view(tStart, tEnd - tStart));
        rows.push_back(row);
        at = nextLine(afterTokens);
    }
    return true;
}

}  // namespace

SeriesResumePoint ReadSeriesBlocks(const std::string& path, unsigned threads,
                                   std::size_t blockBytes,
                                   const std::function<bool(const SeriesBlockRows&)>& takeBlock,
                                   std::string_view commentText, SeriesBlockLines& lines) {
    // Per slot: its rows, whether its lines were all common ones and whether a comment held
    // the text.
    struct Slot {
        SeriesBlockRows rows;
        bool common = false;
        bool commentHeldText = false;
    };
    std::vector<Slot> slots;
    LineBlockReader reader(path, blockBytes, std::max(threads, 1u), [&](LineBlockText& block) {
        Slot& slot = slots[block.slot];
        SeriesBlockRows& rows = slot.rows;
        rows.clear();
        rows.reserve(block.size / 16);
        slot.common = false;
        slot.commentHeldText = false;
        const bool markFirst =
            block.fileStart &&
            std::string_view(block.text, block.size).substr(0, kByteOrderMark.size()) ==
                kByteOrderMark;
        if (!markFirst && ParseCommonLines(block.text, block.size, rows, block.lineEnds,
                                           commentText, slot.commentHeldText)) {
            slot.common = true;
            return true;
        }
        rows.clear();
        slot.commentHeldText = false;
        block.lineEnds = -1;
        return ParseRows(block.text, block.size, block.fileStart, rows);
    });
    slots.resize(reader.Slots());
    lines = SeriesBlockLines{};
    return TakeBlocksInOrder(reader, [&](const LineBlock& block) {
        const Slot& slot = slots[block.slot];
        if (!takeBlock(slot.rows)) return false;
        lines.onlyRowsAndComments = lines.onlyRowsAndComments && slot.common;
        lines.commentHeldText = lines.commentHeldText || slot.commentHeldText;
        return true;
    });
}

SeriesResumePoint ReadSeriesBlocks(const std::string& path, unsigned threads,
                                   std::size_t blockBytes,
                                   const std::function<bool(const SeriesBlockRows&)>& takeBlock) {
    SeriesBlockLines lines;
    return ReadSeriesBlocks(path, threads, blockBytes, takeBlock, {}, lines);
}

}  // namespace kivo
