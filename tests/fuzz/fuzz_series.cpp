// Series row reader and date/time token parser. The reader runs over the bytes in small
// blocks (the fuzz build's block size); a plain reference reader over the whole text says
// what every call must give: the same rows, comments, errors (with their line) and end.

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/concentration_series.h"
#include "common/fatal_error.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace kivo;
using kivo::fuzz::Check;

constexpr const char* kDisplayName = "fuzz.con";

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/// Blank-separated tokens of the whole text with the line each one stands on.
class ReferenceTokens {
  public:
    explicit ReferenceTokens(std::string_view text) : text_(text.substr(0, text.find('\x1A'))) {}

    bool Next(std::string_view& token, long& line) {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) line_ += text_[pos_++] == '\n';
        if (pos_ == text_.size()) return false;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsBlank(text_[pos_])) ++pos_;
        token = text_.substr(start, pos_ - start);
        line = line_;
        return true;
    }

    void SkipRestOfLine() {
        const std::size_t lf = text_.find('\n', pos_);
        pos_ = lf == std::string_view::npos ? text_.size() : lf + 1;
        if (lf != std::string_view::npos) ++line_;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    long line_ = 1;
};

/// The leading number of a token as a C++ stream reads it: an optional "+" or "-", then
/// digits or a point; false when there is none.
bool ReferenceNumber(std::string_view text, double& value, std::size_t& used) {
    std::size_t skipped = 0;
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        skipped = 1;
        if (!text.empty() && text[0] == '-') return false;
    }
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    if (first >= text.size()) return false;
    if (!std::isdigit(static_cast<unsigned char>(text[first])) && text[first] != '.') return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::invalid_argument) return false;
    used = skipped + static_cast<std::size_t>(result.ptr - text.data());
    if (result.ec == std::errc::result_out_of_range) {
        value = std::strtod(std::string(text.data(), result.ptr).c_str(), nullptr);
        if (std::isinf(value)) return false;
    }
    return true;
}

/// Equal, or both so close to zero that the rounding of an underflow may tell them apart.
bool SameNumber(double a, double b) {
    return a == b || (std::fabs(a) < 1e-300 && std::fabs(b) < 1e-300);
}

/// The digits at the start of a fixed-width field; -1 when it has none.
int LeadingDigits(std::string_view field) {
    int value = -1;
    for (char c : field) {
        if (c < '0' || c > '9') break;
        value = (value < 0 ? 0 : value * 10) + (c - '0');
    }
    return value;
}

/// The serial of a date/time token by the calendar of the standard library; false for a
/// token that names no valid date and time.
bool ReferenceDateTime(std::string_view token, double& serial) {
    static constexpr std::string_view kMonths = "janfebmaraprmayjunjulaugsepoctnovdec";
    if (token.size() < 17) return false;
    const int day = LeadingDigits(token.substr(0, 2));
    const int year = LeadingDigits(token.substr(7, 4));
    const int hour = LeadingDigits(token.substr(12, 2));
    const int minute = LeadingDigits(token.substr(15, 2));
    std::string month(token.substr(3, 3));
    for (char& c : month) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t found = kMonths.find(month);
    if (found == std::string_view::npos || found % 3 != 0) return false;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{unsigned(found / 3 + 1)},
                              std::chrono::day{unsigned(day < 0 ? 0 : day)}};
    if (year < 1 || day < 1 || !date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return false;
    const auto epoch = sys_days{std::chrono::year{1899} / December / 30};
    serial = static_cast<double>((sys_days{date} - epoch).count()) + (hour * 60 + minute) / 1440.0;
    return true;
}

/// A reader error names the file and the line of the row (or of its concentration).
void CheckError(const FatalError& error, long line) {
    const std::string expected = std::string("Error while reading file \"") + kDisplayName +
                                 "\"! Line " + std::to_string(line) + ": ";
    Check(std::string_view(error.what()).substr(0, expected.size()) == expected,
          "error message names file and line", error.what());
}

/// What the reference says about the row that starts with `first`; false when the reader
/// must fail on it. `line` becomes the line that the reader names: that of the concentration
/// for a row or a bad concentration, else that of the row.
bool ReferenceRow(ReferenceTokens& tokens, std::string_view first, long& line,
                  TTimeConcentration& row) {
    if (!ReferenceDateTime(first, row.dateTime)) return false;
    std::string_view text;
    long textLine = 0;
    if (!tokens.Next(text, textLine)) return false;
    std::size_t used = 0;
    if (!ReferenceNumber(text, row.t, used)) row.t = 0.0;
    if (!tokens.Next(text, textLine)) return false;
    line = textLine;
    return ReferenceNumber(text, row.concentration, used) && used == text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = kivo::fuzz::AsText(data, size);
    ConcentrationStream in(kivo::fuzz::MemoryStream(text), kDisplayName);
    Check(in.IsOpen(), "memory stream opens");
    // A UTF-8 byte order mark at the start of the file is no part of the first row.
    std::string_view body = text;
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    ReferenceTokens reference(body);
    std::string token;
    for (;;) {
        std::string_view first;
        long line = 0;
        const bool haveToken = reference.Next(first, line);
        TTimeConcentration row{-1.0, -1.0, -1.0};
        int result = 0;
        try {
            result = ReadConcentrationRow(in, token, row);
        } catch (const FatalError& error) {
            TTimeConcentration expected;
            Check(haveToken && first[0] != '#', "error without a row", error.what());
            Check(!ReferenceRow(reference, first, line, expected), "reader rejects a valid row",
                  error.what());
            CheckError(error, line);
            return 0;
        }
        if (!haveToken) {
            Check(result == 1, "row after the end of the data");
            Check(in.ReachedEnd(), "end of data reported as a read failure");
            return 0;
        }
        Check(result != 1, "data ends early", first);
        if (first[0] == '#') {
            Check(result == 2, "comment not skipped", first);
            Check(in.LineNumber() == line, "line number of a comment", first);
            reference.SkipRestOfLine();
            continue;
        }
        TTimeConcentration expected;
        Check(result == 0, "no row", first);
        Check(ReferenceRow(reference, first, line, expected), "reader accepts a bad row", first);
        Check(in.LineNumber() == line, "line number of a row", first);
        Check(row.dateTime == expected.dateTime, "date/time serial", first);
        Check(SameNumber(row.t, expected.t), "t", first);
        Check(SameNumber(row.concentration, expected.concentration), "concentration", first);
    }
}
