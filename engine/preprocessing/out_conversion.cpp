#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/concentration_series.h"
#include "common/number_formats.h"
#include "engine/preprocessing/blank_tokens.h"
#include "engine/preprocessing/conversion_frame.h"
#include "engine/preprocessing/conversions.h"
#include "engine/preprocessing/converted_blocks.h"

namespace kivo {
namespace {

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

/// Drops the header lines and the block of "*" lines after them; false when the file ends
/// first, otherwise `line` is the first candidate data line.
bool SkipHeader(const ConversionJob& job, int headerLines, std::string_view& line) {
    for (int skipped = 0; skipped < headerLines; ++skipped) {
        if (!job.in.NextLine(line)) return false;
    }
    while (job.in.NextLine(line)) {
        if (line.empty() || line[0] != '*') return true;
    }
    return false;
}

/// Appends the concentration: the text itself when the factor is 1, else the converted
/// value; an error text when the value is no number or its converted value is too large.
/// `read` tells whether `value` is what the appended text reads as.
std::string AppendConcentration(std::string_view token, float unitFactor, int segment,
                                std::string& row, double& value, bool& read) {
    const auto what = [&] {
        return "the value \"" + std::string(token) + "\" of segment " + std::to_string(segment);
    };
    read = false;
    if (unitFactor == 1.0f) {
        // Copied as it is; a tab after it only separates it from the line end.
        if (!ReadSeriesNumber(WithoutTrailingSeparators(token), value)) {
            return what() + " is not a number.";
        }
        row.append(token);
        read = true;
        return {};
    }
    if (!ParseWholeNumber(token, value)) return what() + " is not a number.";
    const double converted = value * static_cast<double>(unitFactor);
    if (!FitsSeriesFile(converted))
        return what() + " times the unit factor is beyond the number range.";
    row.append(General6(converted));
    return {};
}

/// Handles one line of the wanted variable; sets `stop` beyond the period end.
std::string ConvertDataLine(const ConversionJob& job, const OutFormat& format,
                            std::string_view line, std::vector<std::size_t>& tokenStarts,
                            TimeOrderCheck& timeOrder, std::string& row, bool& stop) {
    const AnalysisSettings& settings = job.settings;
    const int segment = job.entry.segment;
    const std::size_t valueIndex = 2 + static_cast<std::size_t>(segment < 1 ? 0 : segment);
    FindTokenStarts(line, valueIndex + 1, tokenStarts);
    const std::string_view timeText = TokenAt(line, tokenStarts[0]);
    if (settings.evaluationPeriod == 1) {
        // t is held in single precision and compared with the exact whole-day bounds.
        const double t = static_cast<float>(LeadingNumber(timeText));
        const bool inPeriod = settings.periodStart <= t && t < settings.periodEnd;
        if (t > settings.periodEnd) stop = true;
        if (!inPeriod) return {};
    }
    if (segment < 1 || valueIndex >= tokenStarts.size()) {
        return "no value for segment " + std::to_string(segment) + ".";
    }
    const std::string_view date = TokenAt(line, tokenStarts[1]);
    const std::string_view value = TokenAt(line, tokenStarts[valueIndex]);
    row.assign(date);
    if (format.completeDates && date.size() == 11) row.append("-00h00");
    double dateTime = 0.0;
    if (std::string error = DateTimeError(row, &dateTime); !error.empty()) return error;
    if (std::string error = timeOrder.Next(timeText); !error.empty()) return error;
    const std::size_t dateLength = row.size();
    row.append("\t").append(timeText).append("\t");
    const std::size_t valueStart = row.size();
    double concentration = 0.0;
    bool read = false;
    if (std::string error =
            AppendConcentration(value, settings.unitFactor, segment, row, concentration, read);
        !error.empty()) {
        return error;
    }
    if (job.out != nullptr) job.out->WriteLine(row);
    if (job.rows != nullptr) {
        const std::string_view written = row;
        job.rows->TakeRow(WrittenRow{written.substr(0, dateLength), timeText,
                                     written.substr(valueStart), dateTime,
                                     read ? &concentration : nullptr});
    }
    return {};
}

}  // namespace

namespace {

// Converts `line` and the lines after it, up to the end of the input or the end of the period.
std::string ConvertLinesFrom(const ConversionJob& job, const OutFormat& format,
                             std::string_view line, TimeOrderCheck& timeOrder, bool& stop) {
    std::vector<std::size_t> tokenStarts;
    std::string row;
    do {
        if (line.empty() || line[0] == '*') continue;
        line = TrimBlanks(line);
        if (line.find(format.columnName) == std::string_view::npos) continue;
        std::string error = ConvertDataLine(job, format, line, tokenStarts, timeOrder, row, stop);
        if (!error.empty()) return error;
    } while (!stop && job.in.NextLine(line));
    return {};
}

// Converts the lines of a block that hold the variable's name, found by one search through
// the block: the other lines give no row, and each line is taken as the line reader gives it.
std::string ConvertNamedLines(const ConversionJob& job, const OutFormat& format,
                              std::string_view text, bool& stop) {
    std::vector<std::size_t> tokenStarts;
    std::string row;
    TimeOrderCheck timeOrder;
    for (std::size_t from = 0; !stop;) {
        const std::size_t at = text.find(format.columnName, from);
        if (at == std::string_view::npos) break;
        const std::size_t lineFeedBefore = text.rfind('\n', at);
        const std::size_t lineStart =
            lineFeedBefore == std::string_view::npos ? 0 : lineFeedBefore + 1;
        const std::size_t lineFeed = text.find('\n', at);
        const std::size_t lineEnd = lineFeed == std::string_view::npos ? text.size() : lineFeed;
        from = lineEnd + 1;
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '*') continue;
        line = TrimBlanks(line);
        std::string error = ConvertDataLine(job, format, line, tokenStarts, timeOrder, row, stop);
        if (!error.empty()) return error;
    }
    return {};
}

// Converts the lines of one block of a long file on its own (the header with the first one).
bool ConvertBlockLines(const ConversionJob& job, const OutFormat& format, std::string_view text,
                       TextLineReader& in, bool fileStart, bool lastBlock, ConvertedBlock& block,
                       bool& stop) {
    const ConversionJob blockJob{job.settings, job.entry, in, nullptr, &block};
    if (!fileStart) return ConvertNamedLines(blockJob, format, text, stop).empty();
    in.OpenText(text);
    std::string_view line;
    // A header that goes on into the next block is left to the line by line conversion.
    if (!SkipHeader(blockJob, format.headerLines, line)) return lastBlock;
    TimeOrderCheck timeOrder;
    return ConvertLinesFrom(blockJob, format, line, timeOrder, stop).empty();
}

// Files of sixteen blocks or more are converted in blocks on several threads. Small blocks:
// their memory, new to the process, costs more than their conversion.
constexpr std::size_t kConversionBlockBytes = std::size_t{512} << 10;
constexpr std::uintmax_t kLeastBlocks = 16;

std::size_t BlockBytes(const ConversionJob& job) {
    return job.blockBytes > 0 ? job.blockBytes : kConversionBlockBytes;
}

bool ConvertsInBlocks(const ConversionJob& job) {
    if (job.threads < 2 || job.inputPath == nullptr) return false;
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(*job.inputPath, error);
    return !error && bytes >= kLeastBlocks * BlockBytes(job);
}

}  // namespace

std::string ConvertOutLines(const ConversionJob& job, const OutFormat& format) {
    TimeOrderCheck timeOrder;
    bool stop = false;
    std::string_view line;
    if (ConvertsInBlocks(job)) {
        const ConversionResume resume = ConvertInBlocks(
            *job.inputPath, job.threads, BlockBytes(job),
            [&](std::string_view text, TextLineReader& in, bool fileStart, bool lastBlock,
                ConvertedBlock& block, bool& blockStop) {
                return ConvertBlockLines(job, format, text, in, fileStart, lastBlock, block,
                                         blockStop);
            },
            job.out, job.rows);
        if (resume.complete) return {};
        if (resume.offset > 0) {
            // From the first block that the blocks alone could not convert, line by line.
            if (!job.in.OpenAt(*job.inputPath, resume.offset, resume.linesBefore)) return {};
            if (resume.timeStarted) timeOrder.StartAfter(resume.lastT);
            if (!job.in.NextLine(line)) return {};
            return ConvertLinesFrom(job, format, line, timeOrder, stop);
        }
    }
    if (!SkipHeader(job, format.headerLines, line)) return {};
    return ConvertLinesFrom(job, format, line, timeOrder, stop);
}

OutFormat Out443Format(const std::string& hourSelection, const std::string& substanceSelection) {
    const std::string variable = hourSelection == "FULL" ? "ConLiqWatLayCur" : "ConLiqWatLay";
    return OutFormat{variable + "_" + substanceSelection, 14, true};
}

OutFormat Out553Format(const std::string& substanceSelection) {
    return OutFormat{"ConLiqWatLay_" + substanceSelection, 12, false};
}

}  // namespace kivo
