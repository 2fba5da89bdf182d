/*
 * Reads the tab-separated result tables back into records: the per-series events, event summary
 * and moving-window tables, and the overview tables whose rows start with scenario, run id and
 * path. A file is read whole and split into lines and then cells. Its title line is checked
 * against the expected titles, with the unit brackets taken from them, and each later line is
 * parsed cell by cell into a record. The first problem stops reading and becomes the result's
 * error with file and line; lesser issues become warnings, sorted by line.
 */
#include "common/result_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <span>

#include "common/file_naming.h"

namespace kivo {
namespace {

using Cells = std::span<const std::string_view>;

/// A line of a table file without its line end.
struct TableLine {
    // Line numbers count from 1 over every line, blank ones included, and go into problems and
    // onto records.
    long number = 0;
    // A view into the file's text, so that text must outlive the lines and the cells cut from
    // them.
    std::string_view text;
};

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

/// Splits the text into lines at LF, taking a CR before it off; notes a line that ends in LF
/// alone (once) and a last line without line end.
std::vector<TableLine> SplitLines(std::string_view text, const std::string& file,
                                  std::vector<ReadProblem>& warnings) {
    std::vector<TableLine> lines;
    bool bareLineFeedNoted = false;
    std::size_t start = 0;
    long number = 0;
    // A text ending in LF gives no empty line after it. "a\r\nb" gives the lines "a" and "b", and
    // only the warning that the last line has no end.
    while (start < text.size()) {
        ++number;
        std::size_t end = text.find('\n', start);
        const bool lastWithoutEnd = end == std::string_view::npos;
        if (lastWithoutEnd) end = text.size();
        std::size_t stop = end;
        // The stop > start test keeps an empty line from looking at the byte before its start,
        // which would lie outside the text for the first line.
        if (stop > start && text[stop - 1] == '\r') {
            --stop;
        } else if (!lastWithoutEnd && !bareLineFeedNoted) {
            warnings.push_back({file, number, "the line ends in LF alone, not in CR LF"});
            bareLineFeedNoted = true;
        }
        if (lastWithoutEnd) warnings.push_back({file, number, "the last line has no line end"});
        lines.push_back({number, text.substr(start, stop - start)});
        start = end + 1;
    }
    return lines;
}

// Each tab starts a new cell, so n tabs give n+1 cells: an empty line gives one empty cell, and a
// trailing tab gives a trailing empty cell.
std::vector<std::string_view> SplitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) break;
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    cells.push_back(line.substr(start));
    return cells;
}

// from_chars takes no leading blanks or '+' and ignores the locale, and the whole cell must be
// consumed. Out-of-range text fails with an error; inf and nan are read but refused by isfinite.
bool ParseNumber(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end && std::isfinite(value);
}

// A value outside the int range makes from_chars report an error, so it is refused.
bool ParseInteger(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

/// Takes `mark` off the end of `text`; true when it was there.
bool TakeSuffix(std::string_view& text, std::string_view mark) {
    if (!text.ends_with(mark)) return false;
    text.remove_suffix(mark.size());
    return true;
}

// The zero-level mark only sets zeroLevel; the key and the number are both read from the text
// without it.
bool ParseThreshold(std::string_view text, ThresholdValue& threshold) {
    threshold.zeroLevel = TakeSuffix(text, kZeroLevelMark);
    threshold.key.assign(text);
    return ParseNumber(text, threshold.value);
}

// text keeps the whole cell. A percentile cell is the number, "th", then an optional user-defined
// mark; the mark is taken off first, so 90th and 90th plus the mark both give percentile 90.
bool ParseStatistic(std::string_view text, StatisticLabel& label) {
    label.text.assign(text);
    if (text == kMaxRowLabel || text == kMinRowLabel) {
        label.kind = text == kMaxRowLabel ? StatisticLabel::Kind::Max : StatisticLabel::Kind::Min;
        return true;
    }
    label.kind = StatisticLabel::Kind::Percentile;
    label.userDefined = TakeSuffix(text, kUserDefinedMark);
    return TakeSuffix(text, "th") && ParseInteger(text, label.percentile);
}

// sizeText keeps the whole cell; days is the whole number left once the user-defined mark is taken
// off.
bool ParseWindowSize(std::string_view text, WindowRecord& record) {
    record.sizeText.assign(text);
    record.userWindow = TakeSuffix(text, kUserDefinedMark);
    return ParseInteger(text, record.days);
}

/// Reads the cells of one row column by column; the first cell that does not read sets the
/// problem, after which nothing more is read.
class CellParser {
  public:
    // Holds views of one row's cells and of the table's titles and a reference to the caller's
    // problem text, so it must not outlive them. A column indexes both, so the row must have a
    // cell for every title, which ParseLines checks first.
    CellParser(Cells cells, std::span<const ColumnTitle> titles, std::string& problem)
        : cells_(cells), titles_(titles), problem_(problem) {}

    bool Number(int column, double& value) {
        return Check(column, ParseNumber(cells_[column], value), "no number");
    }
    bool OptionalNumber(int column, std::optional<double>& value) {
        // The no-value cell reads as an empty optional; any other cell must be a finite number.
        if (cells_[column] == kNoValueCell) {
            value.reset();
            return true;
        }
        double number = 0.0;
        if (!Number(column, number)) return false;
        value = number;
        return true;
    }
    bool Integer(int column, int& value) {
        return Check(column, ParseInteger(cells_[column], value), "no whole number");
    }
    bool Text(int column, std::string& value) {
        value.assign(cells_[column]);
        return Check(column, !value.empty(), "empty");
    }
    bool Threshold(int column, ThresholdValue& value) {
        return Check(column, ParseThreshold(cells_[column], value), "no threshold");
    }
    bool Statistic(int column, StatisticLabel& value) {
        return Check(column, ParseStatistic(cells_[column], value), "no row label");
    }
    bool WindowSize(int column, WindowRecord& record) {
        return Check(column, ParseWindowSize(cells_[column], record), "no window size");
    }

  private:
    bool Check(int column, bool read, std::string_view what) {
        // Only the first failing cell is worded, so a later check cannot replace the problem.
        if (!read && problem_.empty()) {
            problem_ = "the cell " + Quoted(cells_[column]) + " of column " +
                       Quoted(titles_[column].stem) + " is " + std::string(what);
        }
        return read;
    }

    Cells cells_;
    std::span<const ColumnTitle> titles_;
    std::string& problem_;
};

// The && chain reads the columns in order and stops at the first cell that fails; the later fields
// of r keep what they held.
bool ReadRecord(Cells cells, EventRecord& r, std::string& problem) {
    CellParser p(cells, kEventsTitles, problem);
    return p.Threshold(EventsColumn::Threshold, r.threshold) &&
           p.Integer(EventsColumn::EventNumber, r.eventNumber) &&
           p.Text(EventsColumn::Start, r.start) && p.Number(EventsColumn::T, r.t) &&
           p.Number(EventsColumn::MaxConcentration, r.maxConcentration) &&
           p.Number(EventsColumn::Duration, r.duration) &&
           p.OptionalNumber(EventsColumn::Interval, r.interval) &&
           p.Integer(EventsColumn::Extrema, r.extremaCount) && p.Number(EventsColumn::Auc, r.auc) &&
           p.Number(EventsColumn::TwacEvent, r.twacEvent) &&
           p.Number(EventsColumn::TwacBackground, r.twacBackground);
}

// Here the extrema count reads as a number, while the events table requires a whole number.
bool ReadRecord(Cells cells, SummaryRecord& r, std::string& problem) {
    CellParser p(cells, kSummaryTitles, problem);
    return p.Threshold(SummaryColumn::Threshold, r.threshold) &&
           p.Integer(SummaryColumn::EventCount, r.eventCount) &&
           p.Statistic(SummaryColumn::Statistic, r.statistic) &&
           p.Number(SummaryColumn::MaxConcentration, r.maxConcentration) &&
           p.Number(SummaryColumn::Duration, r.duration) &&
           p.OptionalNumber(SummaryColumn::Interval, r.interval) &&
           p.Number(SummaryColumn::Extrema, r.extremaCount) &&
           p.Number(SummaryColumn::Auc, r.auc) && p.Number(SummaryColumn::Twac, r.twac) &&
           p.Number(SummaryColumn::AucBackground, r.aucBackground) &&
           p.Number(SummaryColumn::TwacBackground, r.twacBackground);
}

bool ReadRecord(Cells cells, WindowRecord& r, std::string& problem) {
    CellParser p(cells, kWindowTitles, problem);
    return p.WindowSize(WindowColumn::WindowSize, r) &&
           p.Statistic(WindowColumn::Statistic, r.statistic) &&
           p.Number(WindowColumn::Auc, r.auc) && p.Number(WindowColumn::Twac, r.twac);
}

// Gives ParseLines the table whose titles a record kind must match. Any type other than event and
// summary records maps to the moving-window table.
template <typename Record>
constexpr ResultTable TableOf() {
    if constexpr (std::is_same_v<Record, EventRecord>) return ResultTable::Events;
    if constexpr (std::is_same_v<Record, SummaryRecord>) return ResultTable::EventSummary;
    return ResultTable::MovingWindowSummary;
}

/// Checks the titles of a series table and takes their unit brackets; the problem when they
/// are not the table's titles.
std::string ReadTitles(Cells titles, std::span<const ColumnTitle> expected, UnitBrackets& units) {
    // A wrong title count is reported before any title is compared, so the loops below can index
    // both spans alike.
    if (titles.size() != expected.size()) {
        return "the title line has " + std::to_string(titles.size()) + " titles, not " +
               std::to_string(expected.size());
    }
    bool haveConcentration = false;
    bool haveAuc = false;
    // First pass: for the concentration and the AUC unit alike, the first column of that unit
    // whose title starts with its stem supplies the unit text after the stem. Later columns of the
    // same unit are not consulted here.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ColumnTitle& title = expected[i];
        bool& have = title.unit == TitleUnit::Auc ? haveAuc : haveConcentration;
        if (title.unit == TitleUnit::None || have || !titles[i].starts_with(title.stem)) continue;
        std::string& unit = title.unit == TitleUnit::Auc ? units.auc : units.concentration;
        unit.assign(titles[i].substr(title.stem.size()));
        have = true;
    }
    // Second pass: each title must equal TitleText of its expected title with the units found, so
    // all columns of one unit must carry the same bracket. A title that lacked its stem fails
    // here.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string wanted = TitleText(expected[i], units);
        if (titles[i] != wanted)
            return "the title " + Quoted(titles[i]) + " should be " + Quoted(wanted);
    }
    return {};
}

/// Checks the title line of an overview table: the source titles, then the series titles. The
/// overview of series whose first table had no title line has none of them (a warning).
std::string ReadOverviewTitles(Cells titles, std::span<const ColumnTitle> expected,
                               UnitBrackets& units, bool& noSeriesTitles) {
    const std::size_t prefix = kOverviewPrefixTitles.size();
    for (std::size_t i = 0; i < prefix; ++i) {
        const std::string_view wanted = kOverviewPrefixTitles[i].stem;
        // The size test stops a title line shorter than three cells before it is indexed past its
        // end.
        if (i >= titles.size() || titles[i] != wanted) {
            return "the title line does not start with the titles Scenario, Run ID and Path";
        }
    }
    const Cells series = titles.subspan(prefix);
    // One empty cell after the source titles means the line ended in a tab. A line of the three
    // source titles alone leaves no series cell and fails the title count in ReadTitles.
    noSeriesTitles = series.size() == 1 && series[0].empty();
    if (noSeriesTitles) return {};
    return ReadTitles(series, expected, units);
}

// Series tables have no source cells, so prefix is 0 and every cell belongs to the record.
template <typename Record>
bool ReadRow(Cells cells, std::size_t prefix, Record& record, std::string& problem) {
    return ReadRecord(cells.subspan(prefix), record, problem);
}

// The three source cells are copied as they stand, without any check; only the cells after them
// are parsed.
template <typename Record>
bool ReadRow(Cells cells, std::size_t prefix, OverviewRecord<Record>& row, std::string& problem) {
    row.source.scenario.assign(cells[OverviewColumn::Scenario]);
    row.source.runId.assign(cells[OverviewColumn::RunId]);
    row.source.path.assign(cells[OverviewColumn::Path]);
    return ReadRecord(cells.subspan(prefix), row.record, problem);
}

// Lets ParseLines set the line of either kind of row with one expression.
template <typename Record>
long& LineOf(Record& record) {
    return record.line;
}

template <typename Record>
long& LineOf(OverviewRecord<Record>& row) {
    return row.record.line;
}

/// Reads a table whose rows are `Row`s of series records of kind `Record`: the title line,
/// then one row per line; blank lines are passed over with a warning. An overview table
/// carries the three source cells first and may be empty (a run without series).
template <typename Row, typename Record>
ReadResult<ResultRows<Row>> ParseLines(std::string_view text, const std::string& file,
                                       bool overview) {
    ReadResult<ResultRows<Row>> result;
    const std::span<const ColumnTitle> expected = TitlesOf(TableOf<Record>());
    const std::vector<TableLine> lines = SplitLines(text, file, result.warnings);
    // An empty overview gives no rows, no titles, no units and no error.
    if (lines.empty()) {
        if (!overview) result.error = ReadProblem{file, 0, "the file is empty, without titles"};
        return result;
    }
    const std::vector<std::string_view> titles = SplitCells(lines.front().text);
    bool noSeriesTitles = false;
    const std::string titleProblem =
        overview ? ReadOverviewTitles(titles, expected, result.table.units, noSeriesTitles)
                 : ReadTitles(titles, expected, result.table.units);
    if (!titleProblem.empty()) {
        result.error = ReadProblem{file, 1, titleProblem};
        return result;
    }
    if (noSeriesTitles) {
        result.warnings.push_back({file, 1, "the title line names no columns of the tables"});
    }
    result.table.titles.assign(titles.begin(), titles.end());
    const std::size_t prefix = overview ? kOverviewPrefixTitles.size() : 0;
    // Rows must carry every series cell even when the title line named none, so such an overview
    // can only hold rows that are complete.
    const std::size_t cellCount = prefix + expected.size();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const TableLine& line = lines[i];
        // A blank line is tested before splitting because SplitCells would turn it into one empty
        // cell and a cell-count error.
        if (line.text.empty()) {
            result.warnings.push_back({file, line.number, "blank line passed over"});
            continue;
        }
        const std::vector<std::string_view> cells = SplitCells(line.text);
        // A wrong cell count stops reading. The result then carries the error together with the
        // rows read so far.
        if (cells.size() != cellCount) {
            result.error = ReadProblem{file, line.number,
                                       "the row has " + std::to_string(cells.size()) +
                                           " cells, not " + std::to_string(cellCount)};
            return result;
        }
        // Each line gets a fresh row, so a failed read cannot leave fields of an earlier row
        // behind.
        Row row;
        std::string problem;
        if (!ReadRow(cells, prefix, row, problem)) {
            result.error = ReadProblem{file, line.number, problem};
            return result;
        }
        // ReadRecord does not see the line, so the number is set only once the row has read.
        LineOf(row) = line.number;
        result.table.rows.push_back(std::move(row));
    }
    return result;
}

/// ParseLines with the warnings in line order.
template <typename Row, typename Record>
ReadResult<ResultRows<Row>> ParseRows(std::string_view text, const std::string& file,
                                      bool overview) {
    ReadResult<ResultRows<Row>> result = ParseLines<Row, Record>(text, file, overview);
    // SplitLines notes warnings for the whole file before the title and blank-line warnings are
    // added, so without sorting a line-1 warning could follow a later line's. The stable sort
    // keeps warnings of one line in the order they arose.
    std::stable_sort(result.warnings.begin(), result.warnings.end(),
                     [](const ReadProblem& a, const ReadProblem& b) { return a.line < b.line; });
    return result;
}

/// The bytes of a regular file; the problem when it cannot be read.
std::optional<ReadProblem> ReadWholeFile(const std::string& path, std::string& text) {
    std::error_code error;
    // The error_code overload does not throw. A missing path, a directory or a failing check all
    // give this one problem.
    if (!std::filesystem::is_regular_file(path, error)) {
        return ReadProblem{path, 0, "the file does not exist or is no regular file"};
    }
    // Binary mode keeps the CR bytes, so SplitLines sees CR LF line ends as they are written.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return ReadProblem{path, 0, "the file cannot be opened"};
    char buffer[1 << 16];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    // The file is closed before any problem is returned. Text appended before a failure is left
    // unparsed, since ReadFile then returns only the error.
    if (failed) return ReadProblem{path, 0, "the file cannot be read"};
    return std::nullopt;
}

// A read problem becomes the error of an otherwise empty result. Otherwise parse gets the text,
// with the path as the file name in its problems, while text is still alive.
template <typename Table, typename Parse>
ReadResult<Table> ReadFile(const std::string& path, Parse parse) {
    std::string text;
    if (std::optional<ReadProblem> problem = ReadWholeFile(path, text)) {
        ReadResult<Table> result;
        result.error = std::move(problem);
        return result;
    }
    return parse(text, path);
}

std::string InFolder(const std::string& folder, std::string_view name) {
    std::string path = folder;
    // A separator is added only when the folder lacks one at its end. An empty folder leaves the
    // bare name, relative to the working directory.
    if (!path.empty() && path.back() != DirectorySeparator()) path += DirectorySeparator();
    path += name;
    return path;
}

}  // namespace

std::string ReadProblem::Text() const {
    if (line <= 0) return file + ": " + what;
    return file + ", line " + std::to_string(line) + ": " + what;
}

// In series tables each row is the record itself, without source cells.
ReadResult<EventsTable> ParseEventsTable(std::string_view text, const std::string& fileName) {
    return ParseRows<EventRecord, EventRecord>(text, fileName, false);
}

ReadResult<SummaryTable> ParseSummaryTable(std::string_view text, const std::string& fileName) {
    return ParseRows<SummaryRecord, SummaryRecord>(text, fileName, false);
}

ReadResult<WindowTable> ParseWindowTable(std::string_view text, const std::string& fileName) {
    return ParseRows<WindowRecord, WindowRecord>(text, fileName, false);
}

ReadResult<OverviewEventsTable> ParseOverviewEvents(std::string_view text,
                                                    const std::string& fileName) {
    // In overview tables each row carries the source cells and is checked against the series
    // titles of the same record kind.
    return ParseRows<OverviewRecord<EventRecord>, EventRecord>(text, fileName, true);
}

ReadResult<OverviewSummaryTable> ParseOverviewSummary(std::string_view text,
                                                      const std::string& fileName) {
    return ParseRows<OverviewRecord<SummaryRecord>, SummaryRecord>(text, fileName, true);
}

ReadResult<OverviewWindowTable> ParseOverviewWindows(std::string_view text,
                                                     const std::string& fileName) {
    return ParseRows<OverviewRecord<WindowRecord>, WindowRecord>(text, fileName, true);
}

ReadResult<EventsTable> ReadEventsTable(const std::string& path) {
    return ReadFile<EventsTable>(path, ParseEventsTable);
}

ReadResult<SummaryTable> ReadSummaryTable(const std::string& path) {
    return ReadFile<SummaryTable>(path, ParseSummaryTable);
}

ReadResult<WindowTable> ReadWindowTable(const std::string& path) {
    return ReadFile<WindowTable>(path, ParseWindowTable);
}

SeriesResults ReadSeriesResults(const std::string& resultBase) {
    // The three tables are read on their own: a problem in one does not stop the others, and each
    // result carries its own error and warnings.
    return {ReadEventsTable(SeriesTableName(resultBase, ResultTable::Events)),
            ReadSummaryTable(SeriesTableName(resultBase, ResultTable::EventSummary)),
            ReadWindowTable(SeriesTableName(resultBase, ResultTable::MovingWindowSummary))};
}

OverviewResults ReadOverviewResults(const std::string& folder) {
    // Each overview table sits in folder under its fixed name, and each is read on its own as the
    // series tables are.
    const auto path = [&folder](ResultTable table) {
        return InFolder(folder, OverviewTableName(table));
    };
    return {ReadFile<OverviewEventsTable>(path(ResultTable::Events), ParseOverviewEvents),
            ReadFile<OverviewSummaryTable>(path(ResultTable::EventSummary), ParseOverviewSummary),
            ReadFile<OverviewWindowTable>(path(ResultTable::MovingWindowSummary),
                                          ParseOverviewWindows)};
}

}  // namespace kivo
