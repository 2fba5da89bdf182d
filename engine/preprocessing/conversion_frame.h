#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/analysis_settings.h"
#include "common/text_lines.h"
#include "engine/base/text_file_writer.h"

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

/// What converting an entry needs from the run around it: where its progress is shown, and how
/// its series file is made ready, opened and put under its final name. Shared by the threads
/// of a run.
class ConversionHost {
  public:
    virtual ~ConversionHost() = default;
    /// Shows one line of the run's progress.
    virtual void Announce(const std::string& line) const = 0;
    /// Makes `outputName` ready to be written (the output directory current, no input file
    /// replaced); ends the run through a FatalError when it is not.
    virtual void PrepareOutput(const std::string& outputName) const = 0;
    /// Opens `out` for `outputName`; false when it cannot be created.
    virtual bool Open(TextFileWriter& out, const std::string& outputName) const = 0;
    /// Closes a written file and puts it under its final name (now or when the run shows it);
    /// false when it could not be written, `failure` being the message of that.
    virtual bool Close(TextFileWriter& out, const std::string& failure) const = 0;
};

/// One input entry to convert: the entry as the settings name it, the path it is opened at,
/// its series file and the threads a long input file may use.
struct EntryToConvert {
    const TInputFileAndSegment& entry;
    const std::string& inputPath;
    const std::string& outputName;
    unsigned threads = 1;
};

/// Converts one input entry alone into its series file, announcing it first; `rows`, when
/// given, also gets every row. Every error ends the conversion through a FatalError.
void ConvertEntry(const AnalysisSettings& settings, const EntryToConvert& entry,
                  const LineConverter& convert, RowSink* rows, const ConversionHost& host);

/// The series file names of all input entries, in entry order.
std::vector<std::string> SeriesFileNames(const AnalysisSettings& settings);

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
