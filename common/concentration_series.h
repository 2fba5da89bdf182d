#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/analysis_settings.h"

namespace kivo {

/// One sample of a concentration series.
struct TTimeConcentration {
    double t = 0.0;              ///< days since the start of the model run
    double concentration = 0.0;  ///< in the unit of the series
    double dateTime = 0.0;       ///< days since 30 December 1899 00:00
};

/// The month number (1 to 12) of a three-letter English month abbreviation in any letter
/// case ("Jan", "may"); 0 for any other text.
int MonthNumber(std::string_view abbreviation);

/// Blank, tab, LF, VT, FF and CR separate the tokens of a series file.
constexpr bool IsSeriesBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/// The position of the first blank at or after `at` in [at, end), or `end`: where a token of
/// a series file ends.
const char* SeriesTokenEnd(const char* at, const char* end);

/// Reads the whole of `text` as the series reader reads a concentration; false when it is
/// no number of the double range.
bool ReadSeriesNumber(std::string_view text, double& value);

/// The value of the longest leading part of `text` that the series reader reads as a number
/// (as it reads t); 0.0 when there is none.
double SeriesLeadingNumber(std::string_view text);

/// Reads a token such as 01-Jan-1980-06h00 into its date/time serial (29221.25); false for
/// a token shorter than 17 characters, an unknown month or a date or time that does not exist.
bool ReadDateTimeToken(std::string_view token, double& serial);

/// The date/time serial of a token such as 01-Jan-1980-06h00 (29221.25). Throws
/// FatalError for a token shorter than 17 characters, an unknown month or a date or time
/// that does not exist; the message names `fileName` and `lineNumber` when given.
double ParseDateTimeToken(std::string_view token, const std::string& fileName = {},
                          long lineNumber = 0);

/// A concentration series file opened for reading: tokens separated by blanks, tabs and line
/// ends, read in large blocks; keeps the line number for messages.
class ConcentrationStream {
  public:
    /// Opens `path`; `displayName` is the name that messages give (the path when empty).
    explicit ConcentrationStream(const std::string& path, const std::string& displayName = {});
    /// Opens `path` and reads on from byte `offset`, the start of a line, as a reading from the
    /// start of the file would go on there; `linesBefore` line ends lie before it.
    ConcentrationStream(const std::string& path, const std::string& displayName,
                        std::uint64_t offset, long linesBefore);
    /// Takes over an open stream (such as one from fmemopen); null reads as a file not opened.
    ConcentrationStream(std::FILE* file, const std::string& displayName);
    ~ConcentrationStream();
    ConcentrationStream(const ConcentrationStream&) = delete;
    ConcentrationStream& operator=(const ConcentrationStream&) = delete;

    bool IsOpen() const;
    /// True once a read found no further token (end of data or failure).
    bool Failed() const;
    /// True once a read found no further token because the input ended (a 1A byte ends it
    /// too); stays false after a read error or when the file could not be opened.
    bool ReachedEnd() const;
    /// The line of the token read last.
    long LineNumber() const;
    const std::string& DisplayName() const;

    struct Impl;

  private:
    Impl* impl_;
    friend int ReadConcentrationRow(ConcentrationStream&, std::string&, TTimeConcentration&);
};

/// Reads the next row into `row`: 0 a row was read; 1 no row (end of data or read failure,
/// `row` unchanged); 2 a comment line was skipped (`row` unchanged). A malformed row (bad
/// date/time token, a row cut short, a concentration that is no number) throws FatalError
/// naming the file, the line and the offending text.
int ReadConcentrationRow(ConcentrationStream& in, std::string& token, TTimeConcentration& row);

/// Reads the rows of `in` up to the end of its data and hands each to `take`, passing over
/// comments; a malformed row throws FatalError as ReadConcentrationRow does. Whether the data
/// ended cleanly, in.ReachedEnd() tells afterwards.
void ForEachConcentrationRow(ConcentrationStream& in,
                             const std::function<void(const TTimeConcentration&)>& take);

/// The number of rows whose t lies after the first row's t by at most one day. Throws
/// FatalError "Error while reading file \"<name>\"!" for a missing or unreadable file.
int CountStepsPerDay(const std::string& path, const std::string& displayName = {});

/// Reads every row of a series file (the front end's graph, benchmarks and tests).
std::vector<TTimeConcentration> ReadConcentrationFile(const std::string& path,
                                                      const std::string& displayName = {});

}  // namespace kivo
