// Files read in blocks on several threads: any bytes, as a series file or a TOXSWA .out file
// with any conversion settings, give in blocks of any size exactly the rows, the series file,
// the message and its line of a reading line by line. The first byte after the conversion
// settings picks the block size.

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/fatal_error.h"
#include "common/text_lines.h"
#include "engine/base/series_blocks.h"
#include "engine/preprocessing/conversions.h"
#include "tests/fuzz/conversion_input.h"

namespace {

using namespace kivo;
using kivo::fuzz::Check;

std::string ScratchPath(const char* name) {
    return "/tmp/kivo-fuzz-blocks-" + std::to_string(::getpid()) + "-" + name;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The series rows (t, concentration and date bits) and the message that ended the reading.
std::string SeriesReading(const std::string& path, unsigned threads, std::size_t blockBytes) {
    std::string reading;
    const auto add = [&](const TTimeConcentration& row) {
        reading.append(reinterpret_cast<const char*>(&row), sizeof row);
    };
    SeriesResumePoint resume;
    if (threads > 1) {
        resume = ReadSeriesBlocks(path, threads, blockBytes, [&](const SeriesBlockRows& rows) {
            for (const TTimeConcentration& row : rows) add(row);
            return true;
        });
    }
    if (resume.complete) return reading;
    ConcentrationStream in(path, "s.con", resume.offset, resume.linesBefore);
    try {
        ForEachConcentrationRow(in, add);
    } catch (const FatalError& error) {
        reading += "|";
        reading += error.what();
    }
    return reading;
}

// Whether no line of the text holds `sought`, as a reader of its lines sees them.
bool NoLineHolds(std::string_view file, std::string_view sought) {
    for (std::string_view line : SplitTextLines(file)) {
        if (line.find(sought) != std::string_view::npos) return false;
    }
    return true;
}

// Every row handed on, as text.
class RowLog : public RowSink {
  public:
    void TakeRow(const WrittenRow& row) override {
        text.append(row.date).append("|").append(row.time).append("|").append(row.value);
        text.append(reinterpret_cast<const char*>(&row.dateTime), sizeof row.dateTime);
        if (row.concentration != nullptr) {
            text.append(reinterpret_cast<const char*>(row.concentration), sizeof(double));
        }
        text += "\n";
    }
    std::string text;
};

std::string OutConversion(const fuzz::ConversionInput& input, const std::string& path,
                          unsigned threads, std::size_t blockBytes) {
    const OutFormat format = input.version553 ? Out553Format(input.settings.substanceSelection)
                                              : Out443Format(input.settings.hourSelection,
                                                             input.settings.substanceSelection);
    const std::string seriesPath = ScratchPath("series");
    TextLineReader in;
    Check(in.Open(path), "input opens");
    TextFileWriter out;
    Check(out.Open(seriesPath), "series file opens");
    RowLog rows;
    std::string error = ConvertOutLines(
        ConversionJob{input.settings, input.entry, in, &out, &rows, &path, threads, blockBytes},
        format);
    const long line = in.LineNumber();
    Check(out.Close(), "series file closes");
    std::string result = error + "|" + (error.empty() ? "" : std::to_string(line)) + "|" +
                         ReadAll(seriesPath) + "|" + rows.text;
    std::remove(seriesPath.c_str());
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::AsText(data, size);
    const fuzz::ConversionInput input = fuzz::TakeConversionInput(text);
    std::string_view file = input.file;
    const std::size_t blockBytes = 2 + fuzz::TakeByte(file) % 24;
    const unsigned threads = 2 + fuzz::TakeByte(file) % 2;
    const std::string path = ScratchPath("input");
    { std::ofstream(path, std::ios::binary) << file; }
    Check(SeriesReading(path, threads, blockBytes) == SeriesReading(path, 1, blockBytes),
          "series blocks read as the rows one by one");
    SeriesBlockLines lines;
    const SeriesResumePoint whole = ReadSeriesBlocks(
        path, threads, blockBytes, [](const SeriesBlockRows&) { return true; }, "* Run ID", lines);
    if (whole.complete && lines.onlyRowsAndComments && !lines.commentHeldText) {
        Check(NoLineHolds(file, "* Run ID"), "only a comment line holds the run id mark");
    }
    Check(OutConversion(input, path, threads, blockBytes) == OutConversion(input, path, 1, 0),
          "an .out file converts in blocks as line by line");
    std::remove(path.c_str());
    return 0;
}
