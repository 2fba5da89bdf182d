/*
 * Converts one input entry into its series file and holds the small text checks that the
 * format-specific converters share. ConvertEntry asks the host to prepare and open the output,
 * writes the header, lets the converter read the input, and then either discards the partial
 * output and throws a FatalError or hands the file to the host to close and name. The number
 * readers accept one leading plus sign, refuse "+-", and fall back to strtod when from_chars
 * reports a value out of range. TimeOrderCheck keeps the t of the last row between calls.
 */
#include "engine/preprocessing/conversion_frame.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/concentration_series.h"
#include "common/fatal_error.h"
#include "common/file_naming.h"
#include "common/number_formats.h"
#include "engine/preprocessing/series_header.h"

namespace kivo {
namespace {

std::string ReadingError(const std::string& inputPath) {
    return "Error while reading file \"" + inputPath + "\"!";
}

std::string WritingError(const std::string& outputName) {
    return "Error while writing file \"" + outputName + "\"!";
}

}  // namespace

void ConvertEntry(const AnalysisSettings& settings, const EntryToConvert& entry,
                  const LineConverter& convert, RowSink* rows, const ConversionHost& host) {
    const TInputFileAndSegment& input = entry.entry;
    host.Announce("Preprocessing file:\t" + input.fileName);
    const std::string& outputName = entry.outputName;

    host.PrepareOutput(outputName);
    TextFileWriter out;
    host.Open(out, outputName);
    // The header is written only when the host could open the file, yet the converter still gets
    // the writer.
    if (out.IsOpen()) WriteConcentrationHeader(out, settings, input.fileName, input.segment);

    TextLineReader in;
    std::string badInput;
    if (in.Open(entry.inputPath)) {
        badInput = convert(
            ConversionJob{settings, input, in, &out, rows, &entry.inputPath, entry.threads});
    }
    // A reader that stopped at the end of the input has not failed; both this flag and the line
    // number are taken before the reader is closed.
    const bool inputFailed = in.Failed() && !in.ReachedEnd();
    const long lineNumber = in.LineNumber();
    in.Close();

    std::string error;
    if (!badInput.empty()) {
        error =
            ReadingError(input.fileName) + " Line " + std::to_string(lineNumber) + ": " + badInput;
    } else if (inputFailed) {
        error = ReadingError(input.fileName);
    }
    // Only a complete series replaces the file of an earlier run: after a failed input the
    // partial one is dropped.
    if (!error.empty()) {
        // A write failure is added to the reading error, so one FatalError names both files.
        if (out.Failed()) error += WritingError(outputName);
        out.Discard();
        throw FatalError(error);
    }
    // The host gets the write message as `failure`; a false return throws that same message.
    if (!host.Close(out, WritingError(outputName))) throw FatalError(WritingError(outputName));
}

std::vector<std::string> SeriesFileNames(const AnalysisSettings& settings) {
    std::vector<std::string> names;
    for (const TInputFileAndSegment& entry : settings.inputFiles) {
        names.push_back(ConcentrationFileName(entry.fileName, entry.segment));
    }
    return names;
}

// Traced: "+1.5e3x" gives 1500, "-.5" gives -0.5, while "+-3", "--3" and "e5" give 0 because a
// digit or dot must follow the optional sign.
double LeadingNumber(std::string_view text) {
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return 0.0;
    }
    const std::size_t digitsAt = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (digitsAt >= text.size()) return 0.0;
    const char first = text[digitsAt];
    if (!std::isdigit(static_cast<unsigned char>(first)) && first != '.') return 0.0;
    const char* last = text.data() + text.size();
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), last, value);
    // On out of range from_chars leaves `value` unchanged, so strtod reads the same matched prefix
    // to get the overflowed or underflowed value.
    if (error == std::errc::result_out_of_range) {
        return std::strtod(std::string(text.data(), end).c_str(), nullptr);
    }
    return error == std::errc() ? value : 0.0;
}

bool ParseWholeNumber(std::string_view text, double& value) {
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return false;
    }
    // A lone "+" ends here as empty and is refused.
    if (text.empty()) return false;
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(text.data(), last, value);
    // Any trailing character, as in "1.5 ", makes the whole text no number.
    if (end != last) return false;
    if (error == std::errc::result_out_of_range) {
        value = std::strtod(std::string(text).c_str(), nullptr);
    } else if (error != std::errc()) {
        return false;
    }
    // Text such as "1e400" becomes infinite through strtod and is refused here.
    return std::isfinite(value);
}

std::string_view WithoutTrailingSeparators(std::string_view text) {
    std::size_t size = text.size();
    while (size > 0 && IsSeriesBlank(text[size - 1])) --size;
    return text.substr(0, size);
}

// The trailing separators are dropped before reading, but a blank left inside the token still
// makes it invalid; the message quotes the untrimmed text.
std::string DateTimeError(std::string_view dateTime, double* serial) {
    const std::string_view token = WithoutTrailingSeparators(dateTime);
    double ignored = 0.0;
    if (!ReadDateTimeToken(token, serial != nullptr ? *serial : ignored) ||
        std::any_of(token.begin(), token.end(), IsSeriesBlank)) {
        return "invalid date/time \"" + std::string(dateTime) + "\".";
    }
    return {};
}

// Traced: t 2 then 1.5 gives an error for 1.5, yet previous_ moves to 1.5, so a later 1.7 passes.
std::string TimeOrderCheck::Next(std::string_view timeText) {
    const double t = LeadingNumber(timeText);
    const bool backward = started_ && t < previous_;
    const double previous = previous_;
    previous_ = t;
    started_ = true;
    if (!backward) return {};
    return "t " + General15(t) + " is below t " + General15(previous) + " of the row before.";
}

void TimeOrderCheck::StartAfter(double previousT) {
    previous_ = previousT;
    started_ = true;
}

// NaN fails too, since any comparison with it is false.
bool FitsSeriesFile(double value) {
    // The largest 15-digit decimal below the largest double: General15 never rounds above it.
    constexpr double kLargestWritten = 1.79769313486231e308;
    return std::fabs(value) <= kLargestWritten;
}

}  // namespace kivo
