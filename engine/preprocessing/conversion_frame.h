#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/analysis_settings.h"
#include "common/text_file_writer.h"
#include "common/text_lines.h"
#include "engine/engine_state.h"

namespace kivo {

/// A row as the conversion writes it: its three fields and the values it has checked.
struct WrittenRow {
    std::string_view date;
    std::string_view time;
    std::string_view value;
    double dateTime = 0.0;                  ///< the serial of the date token
    const double* concentration = nullptr;  ///< the value the text reads as, when known
};

/// Takes the rows of a series as they are written (the analysis of a run that converts and
/// analyses an entry in one go).
class RowSink {
  public:
    virtual ~RowSink() = default;
    virtual void TakeRow(const WrittenRow& row) = 0;
};

/// What a format-specific converter gets for one input entry.
struct ConversionJob {
    const AnalysisSettings& settings;
    const TInputFileAndSegment& entry;
    TextLineReader& in;
    TextFileWriter* out;                     ///< gets every row; null when only `rows` takes them
    RowSink* rows = nullptr;                 ///< also gets every row written, when given
    const std::string* inputPath = nullptr;  ///< the file `in` reads, for reading it in blocks
    unsigned threads = 1;                    ///< the threads one long input file may use
    std::size_t blockBytes = 0;  ///< the blocks of a long input file (0: the converter's own)
};

/// Converts the lines of one open input file into rows; returns an empty text when the file
/// was converted, else why the line last read cannot be converted.
using LineConverter = std::function<std::string(const ConversionJob& job)>;

/// Runs the conversion shared by all TOXSWA formats: works in the output directory, clears
/// state.ConcentrationFiles, and for every input entry announces it, creates its series file
/// with the header, lets `convert` write the rows and checks both files. Returns 0; every
/// file error ends the run through ReportFatalError.
int ConvertInputFiles(EngineState& state, const LineConverter& convert);

/// Converts input entry `index` alone into its series file (named as the list
/// state.ConcentrationFiles, already filled, gives it), announcing it first; `rows`, when
/// given, also gets every row. Every error ends the conversion through ReportFatalError.
void ConvertEntry(const EngineState& state, std::size_t index, const LineConverter& convert,
                  RowSink* rows);

/// The series file names of all input entries, in entry order.
std::vector<std::string> SeriesFileNames(const EngineState& state);

/// The value of the longest leading part of `text` that reads as a decimal number; 0 when
/// the text does not begin with one.
double LeadingNumber(std::string_view text);

/// Reads the whole of `text` as a finite decimal number; false when it is not one.
bool ParseWholeNumber(std::string_view text, double& value);

/// The text as the series reader takes it as one token: without trailing blanks, tabs and
/// line-end characters.
std::string_view WithoutTrailingSeparators(std::string_view text);

/// An error text when `dateTime` is no valid date/time token of a series row (checked before
/// a row is written, so that the input file and its line are named); empty when it is one.
std::string DateTimeError(std::string_view dateTime, double* serial = nullptr);

/// Follows t over the rows that a conversion writes, so that a row going back in time is
/// refused with the input file and its own line, as the analysis would refuse it later.
class TimeOrderCheck {
  public:
    /// An error text when the t of `timeText` lies below the t of the row before (equal t is
    /// allowed); empty otherwise.
    std::string Next(std::string_view timeText);
    /// Goes on as if a row with t `previousT` had been checked last.
    void StartAfter(double previousT);

  private:
    double previous_ = 0.0;
    bool started_ = false;
};

/// True for a converted concentration that the series file can hold: finite, and still
/// within the double range when written with up to 15 significant digits.
bool FitsSeriesFile(double value);

}  // namespace kivo
