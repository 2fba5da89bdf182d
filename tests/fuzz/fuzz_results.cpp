// The reader of the result tables. The first byte chooses the table kind (a series table or
// an overview table of events, event summary or moving windows), the rest is the file's text.
// Whatever the bytes, the reader returns: an error names the file and a line of the text, every
// number read is finite, the rows follow the lines in order, and the rows read before an error
// are exactly the rows of the text cut before the failing line.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result_reader.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using kivo::fuzz::Check;

const std::string kFile = "fuzz.txt";

bool Finite(const std::optional<double>& value) {
    return !value || std::isfinite(*value);
}

bool Finite(const kivo::EventRecord& r) {
    return std::isfinite(r.threshold.value) && std::isfinite(r.t) &&
           std::isfinite(r.maxConcentration) && std::isfinite(r.duration) && Finite(r.interval) &&
           std::isfinite(r.auc) && std::isfinite(r.twacEvent) && std::isfinite(r.twacBackground);
}

bool Finite(const kivo::SummaryRecord& r) {
    return std::isfinite(r.threshold.value) && std::isfinite(r.maxConcentration) &&
           std::isfinite(r.duration) && Finite(r.interval) && std::isfinite(r.extremaCount) &&
           std::isfinite(r.auc) && std::isfinite(r.twac) && std::isfinite(r.aucBackground) &&
           std::isfinite(r.twacBackground);
}

bool Finite(const kivo::WindowRecord& r) {
    return std::isfinite(r.auc) && std::isfinite(r.twac);
}

template <typename Record>
const Record& RecordOf(const Record& record) {
    return record;
}

template <typename Record>
const Record& RecordOf(const kivo::OverviewRecord<Record>& row) {
    return row.record;
}

/// The text up to the start of line `line` (counted from 1).
std::string_view BeforeLine(std::string_view text, long line) {
    std::size_t at = 0;
    for (long n = 1; n < line && at < text.size(); ++n) {
        const std::size_t end = text.find('\n', at);
        at = end == std::string_view::npos ? text.size() : end + 1;
    }
    return text.substr(0, at);
}

template <typename Parse>
void CheckTable(std::string_view text, Parse parse) {
    const auto read = parse(text, kFile);
    const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
    long previous = 1;
    for (const auto& row : read.table.rows) {
        const auto& record = RecordOf(row);
        Check(Finite(record), "every number read is finite");
        Check(record.line > previous && record.line <= lines, "rows follow the lines in order");
        previous = record.line;
    }
    for (const kivo::ReadProblem& warning : read.warnings) {
        Check(warning.file == kFile && warning.line >= 1 && warning.line <= lines,
              "a warning names the file and a line", warning.Text());
    }
    if (read.ok()) return;
    const kivo::ReadProblem& error = *read.error;
    Check(error.file == kFile && error.line >= 0 && error.line <= lines,
          "the error names the file and a line", error.Text());
    Check(error.line > previous || read.table.rows.empty(), "the error follows the rows read");
    if (error.line < 2) return;
    const auto before = parse(BeforeLine(text, error.line), kFile);
    Check(before.ok(), "the text before the failing line reads", error.Text());
    Check(before.table.rows.size() == read.table.rows.size(),
          "the rows before the error are those of the text before it", error.Text());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = kivo::fuzz::AsText(data, size);
    switch (kivo::fuzz::TakeByte(text) % 6) {
        case 0:
            CheckTable(text, kivo::ParseEventsTable);
            break;
        case 1:
            CheckTable(text, kivo::ParseSummaryTable);
            break;
        case 2:
            CheckTable(text, kivo::ParseWindowTable);
            break;
        case 3:
            CheckTable(text, kivo::ParseOverviewEvents);
            break;
        case 4:
            CheckTable(text, kivo::ParseOverviewSummary);
            break;
        default:
            CheckTable(text, kivo::ParseOverviewWindows);
            break;
    }
    return 0;
}
