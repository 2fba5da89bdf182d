#include "common/concentration_series.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/fatal_error.h"
#include "common/moving_window_rule.h"
#include "common/number_formats.h"
#include "common/text_lines.h"

namespace kivo {
namespace {

// The fuzz build sets a small block so that short inputs cross block boundaries.
#ifdef KIVO_READ_BLOCK_BYTES
constexpr std::size_t kBlockBytes = KIVO_READ_BLOCK_BYTES;
#else
constexpr std::size_t kBlockBytes = 1 << 17;
#endif
constexpr char kEndOfTextByte = '\x1A';
constexpr std::size_t kDateTimeTokenLength = 17;

constexpr bool IsBlank(char c) {
    return IsSeriesBlank(c);
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// "Error while reading file "<f>"! Line <n>: <detail>." with the parts that are known.
std::string ReadErrorMessage(const std::string& fileName, long lineNumber,
                             const std::string& detail) {
    std::string message;
    if (!fileName.empty()) message = "Error while reading file \"" + fileName + "\"! ";
    if (lineNumber > 0) {
        message += "Line " + std::to_string(lineNumber) + ": " + detail;
    } else {
        message += detail;
        message[message.size() - detail.size()] =
            static_cast<char>(std::toupper(static_cast<unsigned char>(detail[0])));
    }
    return message + ".";
}

std::string FileReadError(const std::string& fileName) {
    return "Error while reading file \"" + fileName + "\"!";
}

/// The value of the leading decimal digits of a fixed-width field; false when it has none.
bool ReadLeadingDigits(std::string_view field, int& value) {
    value = 0;
    std::size_t count = 0;
    while (count < field.size() && field[count] >= '0' && field[count] <= '9') {
        value = value * 10 + (field[count] - '0');
        ++count;
    }
    return count > 0;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

/// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
constexpr long long DaysFromCivil(long long year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

/// Day 0 of the date/time serials, 30 December 1899.
constexpr long long kSerialEpochDays = DaysFromCivil(1899, 12, 30);

/// The month number of a three-letter abbreviation in any case; 0 when unknown. Rows come
/// in time order, so the last answer is kept to spare the table look-up.
int MonthNumberOf(std::string_view abbreviation) {
    thread_local char lastKey[3] = {0, 0, 0};
    thread_local int lastMonth = 0;
    char key[3];
    for (int i = 0; i < 3; ++i) {
        key[i] = AsciiLower(abbreviation[i]);
    }
    if (lastMonth != 0 && std::memcmp(key, lastKey, 3) == 0) return lastMonth;
    const int month = MonthNumber(std::string_view(key, 3));
    if (month == 0) return 0;
    std::memcpy(lastKey, key, 3);
    lastMonth = month;
    return lastMonth;
}

/// The position of the first blank at or after `at`, or `stop`.
std::size_t TokenEnd(const char* data, std::size_t at, std::size_t stop) {
    return static_cast<std::size_t>(SeriesTokenEnd(data + at, data + stop) - data);
}

/// The exactly representable powers of ten.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/// The value of the eight decimal digits of a word whose first byte is the most significant
/// digit, each byte holding 0 to 9.
constexpr std::uint64_t EightDigitsValue(std::uint64_t digits) {
    digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFULL;
    digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFFULL;
    return (digits * 10000 + (digits >> 32)) & 0xFFFFFFFFULL;
}

constexpr std::uint64_t kPowersOfTenWhole[] = {1,      10,      100,      1000,     10000,
                                               100000, 1000000, 10000000, 100000000};

/// Appends the run of digits at `at` to `mantissa` (wrapping on overflow; callers reject
/// more than nineteen digits) and returns the position after it. `textBegin` .. `stop` is the
/// whole text: a text of eight bytes or more is read eight digits at a time.
const char* AppendDigits(const char* at, const char* stop, const char* textBegin,
                         std::uint64_t& mantissa) {
    if (std::endian::native == std::endian::little && stop - textBegin >= 8) {
        while (at < stop) {
            std::uint64_t word;
            if (stop - at >= 8) {
                std::memcpy(&word, at, 8);
            } else {
                // The last eight bytes of the text, those before `at` shifted out (the zero
                // bytes shifted in count as no digit).
                std::memcpy(&word, stop - 8, 8);
                word >>= 8 * (8 - (stop - at));
            }
            const std::uint64_t digits = word ^ 0x3030303030303030ULL;
            // A byte is no digit when its high nibble is set or it is 10 or more; a carry out of
            // such a byte only flags bytes after it.
            const std::uint64_t noDigit =
                (digits & 0xF0F0F0F0F0F0F0F0ULL) |
                ((digits + 0x0606060606060606ULL) & 0x1010101010101010ULL);
            const int count = noDigit == 0 ? 8 : std::countr_zero(noDigit) / 8;
            if (count == 0) return at;
            const std::uint64_t kept = count == 8
                                           ? digits
                                           : (digits & ((std::uint64_t{1} << (8 * count)) - 1))
                                                 << (8 * (8 - count));
            mantissa = mantissa * kPowersOfTenWhole[count] + EightDigitsValue(kept);
            at += count;
            if (count < 8) return at;
        }
        return at;
    }
    while (at < stop && static_cast<unsigned>(*at - '0') < 10) {
        mantissa = mantissa * 10 + static_cast<unsigned>(*at - '0');
        ++at;
    }
    return at;
}

/// The common case of a number as a whole token: a mantissa of at most 2^53 and a power of
/// ten up to 22, where one multiplication or division of two exact doubles gives the
/// correctly rounded value (as from_chars would). False when the text needs the full
/// conversion.
bool ReadSimpleNumber(std::string_view text, double& value) {
    const char* at = text.data();
    const char* const stop = at + text.size();
    const bool negative = at < stop && *at == '-';
    if (at < stop && (*at == '-' || *at == '+')) ++at;
    std::uint64_t mantissa = 0;
    const char* const integerStart = at;
    at = AppendDigits(at, stop, text.data(), mantissa);
    long digitCount = at - integerStart;
    int exponent = 0;
    if (at < stop && *at == '.') {
        const char* const fractionStart = ++at;
        at = AppendDigits(at, stop, text.data(), mantissa);
        exponent = -static_cast<int>(at - fractionStart);
        digitCount += at - fractionStart;
    }
    // Nineteen digits always fit the 64-bit mantissa.
    if (digitCount == 0 || digitCount > 19 || mantissa > (std::uint64_t{1} << 53)) return false;
    if (at < stop && (*at == 'e' || *at == 'E')) {
        ++at;
        const bool negativeExponent = at < stop && *at == '-';
        if (at < stop && (*at == '-' || *at == '+')) ++at;
        const char* const exponentStart = at;
        int written = 0;
        while (at < stop && static_cast<unsigned>(*at - '0') < 10 && at - exponentStart < 4) {
            written = written * 10 + (*at - '0');
            ++at;
        }
        if (at == exponentStart) return false;
        exponent += negativeExponent ? -written : written;
    }
    if (at != stop || exponent < -22 || exponent > 22) return false;
    const double magnitude = exponent < 0 ? static_cast<double>(mantissa) / kPowersOfTen[-exponent]
                                          : static_cast<double>(mantissa) * kPowersOfTen[exponent];
    value = negative ? -magnitude : magnitude;
    return true;
}

/// Whether a number text (optional "-", digits, point, exponent) is below one in magnitude:
/// its first significant digit stands after the decimal point once the exponent is applied.
bool IsBelowOne(std::string_view number) {
    std::size_t i = number.empty() || number[0] != '-' ? 0 : 1;
    long long leadingExponent = 0;  // decimal exponent of the first significant digit
    bool significant = false;
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
        significant = significant || number[i] != '0';
        if (significant) ++leadingExponent;
    }
    --leadingExponent;
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
            if (!significant && number[i] == '0') --leadingExponent;
            significant = significant || number[i] != '0';
        }
    }
    long long written = 0;
    bool negative = false;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        // Saturates far beyond any token length, so the digit counts cannot outweigh it.
        for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
            written = std::min(1000000000000000LL, written * 10 + (number[i] - '0'));
        }
    }
    return leadingExponent + (negative ? -written : written) < 0;
}

/// Reads a decimal number (plain or exponent notation, optional sign) from the start of
/// `text`, as a C++ stream would; false when `text` does not start with one.
bool ReadLeadingNumber(std::string_view text, double& value, std::size_t& used) {
    if (ReadSimpleNumber(text, value)) {
        used = text.size();
        return true;
    }
    const bool plusSign = !text.empty() && text[0] == '+';
    const std::size_t start = plusSign ? 1 : 0;
    std::size_t first = start;
    if (!plusSign && first < text.size() && text[0] == '-') ++first;
    if (first >= text.size()) return false;
    if (!(text[first] >= '0' && text[first] <= '9') && text[first] != '.') return false;
    const char* begin = text.data() + start;
    const char* stop = text.data() + text.size();
    const auto result = std::from_chars(begin, stop, value);
    if (result.ec == std::errc::invalid_argument) return false;
    used = static_cast<std::size_t>(result.ptr - text.data());
    if (result.ec == std::errc::result_out_of_range) {
        // Too small for a double reads as (nearly) zero; too large is no usable number.
        long double wide = 0.0L;
        const auto wideResult = std::from_chars(begin, stop, wide);
        if (wideResult.ec == std::errc::result_out_of_range) {
            // Beyond even the wide type: zero when tiny, however long its exponent.
            if (!IsBelowOne(std::string_view(begin, static_cast<std::size_t>(result.ptr - begin))))
                return false;
            value = *begin == '-' ? -0.0 : 0.0;
            return true;
        }
        if (wideResult.ec != std::errc() || std::fabs(wide) > DBL_MAX) return false;
        value = static_cast<double>(wide);
    }
    return true;
}

}  // namespace

const char* SeriesTokenEnd(const char* at, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
        while (end - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, at, 8);
            // The lowest flagged byte is the first one below 0x21 (higher flags may be spurious).
            const std::uint64_t low = (word - kOnes * 0x21) & ~word & kHighBits;
            if (low == 0) {
                at += 8;
                continue;
            }
            at += std::countr_zero(low) / 8;
            if (IsBlank(*at)) return at;
            ++at;
        }
    }
    while (at < end && !IsBlank(*at)) ++at;
    return at;
}

bool ReadSeriesNumber(std::string_view text, double& value) {
    std::size_t used = 0;
    return ReadLeadingNumber(text, value, used) && used == text.size();
}

double SeriesLeadingNumber(std::string_view text) {
    double value = 0.0;
    std::size_t used = 0;
    if (!ReadLeadingNumber(text, value, used)) value = 0.0;
    return value;
}

namespace {}  // namespace

int MonthNumber(std::string_view abbreviation) {
    static constexpr char kAbbreviations[12][4] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                   "jul", "aug", "sep", "oct", "nov", "dec"};
    if (abbreviation.size() != 3) return 0;
    char key[3];
    for (int i = 0; i < 3; ++i) key[i] = AsciiLower(abbreviation[i]);
    for (int month = 1; month <= 12; ++month) {
        if (std::memcmp(key, kAbbreviations[month - 1], 3) == 0) return month;
    }
    return 0;
}

namespace {

// The day part (the first twelve characters, "01-Jan-1980-") of the token read last and its
// serial: the rows of a day share it, so only the time is read for most of them.
struct LastDay {
    char text[12] = {};
    double serial = 0.0;
    bool known = false;
};

}  // namespace

bool ReadDateTimeToken(std::string_view token, double& serial) {
    if (token.size() < kDateTimeTokenLength) return false;
    thread_local LastDay lastDay;
    int hour = 0, minute = 0;
    if (!ReadLeadingDigits(token.substr(12, 2), hour) ||
        !ReadLeadingDigits(token.substr(15, 2), minute) || hour > 23 || minute > 59) {
        return false;
    }
    double date = 0.0;
    if (lastDay.known && std::memcmp(lastDay.text, token.data(), sizeof lastDay.text) == 0) {
        date = lastDay.serial;
    } else {
        int day = 0, year = 0;
        if (!ReadLeadingDigits(token.substr(0, 2), day) ||
            !ReadLeadingDigits(token.substr(7, 4), year)) {
            return false;
        }
        const int month = MonthNumberOf(token.substr(3, 3));
        if (month == 0 || year < 1 || day < 1 || day > DaysInMonth(year, month)) return false;
        date = static_cast<double>(DaysFromCivil(year, month, day) - kSerialEpochDays);
        std::memcpy(lastDay.text, token.data(), sizeof lastDay.text);
        lastDay.serial = date;
        lastDay.known = true;
    }
    serial = date + (hour * 60 + minute) / 1440.0;
    return true;
}

double ParseDateTimeToken(std::string_view token, const std::string& fileName, long lineNumber) {
    double serial = 0.0;
    if (!ReadDateTimeToken(token, serial)) {
        throw FatalError(ReadErrorMessage(fileName, lineNumber,
                                          "invalid date/time \"" + std::string(token) + "\""));
    }
    return serial;
}

struct ConcentrationStream::Impl {
    std::FILE* file = nullptr;
    std::string displayName;
    std::vector<char> buffer;
    std::size_t pos = 0;
    std::size_t end = 0;
    long currentLine = 1;
    long tokenLine = 0;
    bool inputDone = false;
    bool readError = false;
    bool failed = false;
    bool reachedEnd = false;

    /// Drops the bytes before `keepFrom` and reads more; false when nothing was added.
    bool Refill(std::size_t keepFrom);
    /// The next blank-separated token (valid until the next read); false when none is left.
    bool NextToken(std::string_view& token);
    /// Discards everything up to and including the next line end.
    void SkipRestOfLine();
    /// Passes over a UTF-8 byte order mark at the start of the file (Windows editors write
    /// one); it is no part of the first row.
    void SkipByteOrderMark();
};

void ConcentrationStream::Impl::SkipByteOrderMark() {
    while (end < kByteOrderMark.size() && Refill(0)) {
    }
    if (std::string_view(buffer.data(), end).substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        pos = kByteOrderMark.size();
    }
}

bool ConcentrationStream::Impl::Refill(std::size_t keepFrom) {
    if (file == nullptr || inputDone) return false;
    const std::size_t kept = end - keepFrom;
    if (kept > 0 && keepFrom > 0) std::memmove(buffer.data(), buffer.data() + keepFrom, kept);
    pos -= keepFrom;
    end = kept;
    if (end == buffer.size()) buffer.resize(buffer.size() * 2);
    const std::size_t wanted = buffer.size() - end;
    const std::size_t count = std::fread(buffer.data() + end, 1, wanted, file);
    if (count < wanted) {
        inputDone = true;
        if (std::ferror(file)) readError = true;
    }
    const void* stop =
        count == 0 ? nullptr : std::memchr(buffer.data() + end, kEndOfTextByte, count);
    if (stop != nullptr) {
        inputDone = true;
        end = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer.data());
        return end > kept;
    }
    end += count;
    return count > 0;
}

bool ConcentrationStream::Impl::NextToken(std::string_view& token) {
    for (;;) {
        const char* data = buffer.data();
        std::size_t at = pos;
        long line = currentLine;
        while (at < end && IsBlank(data[at])) {
            line += data[at] == '\n';
            ++at;
        }
        pos = at;
        currentLine = line;
        if (at < end) break;
        if (!Refill(pos)) return false;
    }
    tokenLine = currentLine;
    std::size_t start = pos;
    std::size_t scan = pos;
    for (;;) {
        scan = TokenEnd(buffer.data(), scan, end);
        if (scan < end) break;
        // Refill moves the token to the front of the buffer even when it adds no byte (end
        // of input, or a 1A byte first in the new block), so the token is found through pos.
        const std::size_t scanned = scan - start;
        pos = start;
        const bool added = Refill(start);
        start = pos;
        scan = start + scanned;
        if (!added) break;
    }
    pos = scan;
    token = std::string_view(buffer.data() + start, scan - start);
    return true;
}

void ConcentrationStream::Impl::SkipRestOfLine() {
    for (;;) {
        const void* lf = pos < end ? std::memchr(buffer.data() + pos, '\n', end - pos) : nullptr;
        if (lf != nullptr) {
            pos = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer.data()) + 1;
            ++currentLine;
            return;
        }
        pos = end;
        if (!Refill(pos)) return;
    }
}

ConcentrationStream::ConcentrationStream(const std::string& path, const std::string& displayName)
    : ConcentrationStream(std::fopen(path.c_str(), "rb"),
                          displayName.empty() ? path : displayName) {}

ConcentrationStream::ConcentrationStream(const std::string& path, const std::string& displayName,
                                         std::uint64_t offset, long linesBefore)
    : impl_(new Impl) {
    impl_->displayName = displayName.empty() ? path : displayName;
    if (offset == 0) {
        impl_->file = std::fopen(path.c_str(), "rb");
        if (impl_->file == nullptr) return;
        impl_->buffer.resize(kBlockBytes);
        impl_->SkipByteOrderMark();
        return;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return;
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) {
        std::fclose(file);
        return;
    }
    impl_->file = file;
    impl_->buffer.resize(kBlockBytes);
    impl_->currentLine = linesBefore + 1;
}

ConcentrationStream::ConcentrationStream(std::FILE* file, const std::string& displayName)
    : impl_(new Impl) {
    impl_->displayName = displayName;
    impl_->file = file;
    if (impl_->file == nullptr) return;
    impl_->buffer.resize(kBlockBytes);
    impl_->SkipByteOrderMark();
}

ConcentrationStream::~ConcentrationStream() {
    if (impl_->file != nullptr) std::fclose(impl_->file);
    delete impl_;
}

bool ConcentrationStream::IsOpen() const {
    return impl_->file != nullptr;
}
bool ConcentrationStream::Failed() const {
    return impl_->failed;
}
bool ConcentrationStream::ReachedEnd() const {
    return impl_->reachedEnd;
}
long ConcentrationStream::LineNumber() const {
    return impl_->tokenLine;
}
const std::string& ConcentrationStream::DisplayName() const {
    return impl_->displayName;
}

int ReadConcentrationRow(ConcentrationStream& in, std::string& token, TTimeConcentration& row) {
    ConcentrationStream::Impl& s = *in.impl_;
    std::string_view text;
    if (s.file == nullptr || !s.NextToken(text)) {
        s.failed = true;
        s.reachedEnd = s.file != nullptr && !s.readError;
        return 1;
    }
    if (text[0] == '#') {
        s.SkipRestOfLine();
        return 2;
    }
    token.assign(text);
    const long rowLine = s.tokenLine;
    const double dateTime = ParseDateTimeToken(token, s.displayName, rowLine);
    const auto cutShort = [&]() {
        return FatalError(
            ReadErrorMessage(s.displayName, rowLine, "incomplete row \"" + token + "\""));
    };
    if (!s.NextToken(text)) throw cutShort();
    double t = 0.0;
    std::size_t used = 0;
    if (!ReadLeadingNumber(text, t, used)) t = 0.0;
    if (!s.NextToken(text)) throw cutShort();
    double concentration = 0.0;
    if (!ReadLeadingNumber(text, concentration, used) || used != text.size()) {
        throw FatalError(ReadErrorMessage(s.displayName, s.tokenLine,
                                          "invalid concentration \"" + std::string(text) + "\""));
    }
    row.t = t;
    row.concentration = concentration;
    row.dateTime = dateTime;
    return 0;
}

void ForEachConcentrationRow(ConcentrationStream& in,
                             const std::function<void(const TTimeConcentration&)>& take) {
    std::string token;
    TTimeConcentration row;
    for (;;) {
        const int result = ReadConcentrationRow(in, token, row);
        if (result == 1) return;
        if (result == 0) take(row);
    }
}

int CountStepsPerDay(const std::string& path, const std::string& displayName) {
    ConcentrationStream in(path, displayName);
    if (!in.IsOpen()) throw FatalError(FileReadError(in.DisplayName()));
    std::string token;
    TTimeConcentration row;
    StepsPerDayCounter steps;
    for (;;) {
        const int result = ReadConcentrationRow(in, token, row);
        if (result == 1) break;
        if (result == 2) continue;
        if (!steps.Take(row.t)) break;
    }
    if (in.Failed() && !in.ReachedEnd()) throw FatalError(FileReadError(in.DisplayName()));
    return steps.Count();
}

std::vector<TTimeConcentration> ReadConcentrationFile(const std::string& path,
                                                      const std::string& displayName) {
    ConcentrationStream in(path, displayName);
    if (!in.IsOpen()) throw FatalError(FileReadError(in.DisplayName()));
    std::vector<TTimeConcentration> rows;
    ForEachConcentrationRow(in, [&](const TTimeConcentration& row) { rows.push_back(row); });
    if (!in.ReachedEnd()) throw FatalError(FileReadError(in.DisplayName()));
    return rows;
}

}  // namespace kivo
