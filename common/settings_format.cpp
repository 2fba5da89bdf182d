/*
 * Reads the lines of a settings text into a values record and writes such a record back out as
 * settings text. ReadSettingsText numbers the lines from 1 and gives each to a SettingsLineReader.
 * The reader splits a line at its first colon, looks the key up in a fixed table and calls that
 * key's handler, which parses the value, stores it and appends any message. The dialect chooses
 * between two sets of rules, and FinalChecks runs once all lines are read. SettingsFileText goes
 * the other way, writing CR LF lines with explanatory comments in an order that the reader's
 * order-dependent handlers can read back.
 */
#include "common/settings_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "common/code_tables.h"
#include "common/result_tables.h"
#include "common/text_lines.h"
#include "kivo_version.h"

namespace kivo {
namespace {

// The six characters that isspace accepts in the "C" locale, tested directly so that the result
// does not depend on the current locale.
bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view SkipCSpace(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && IsCSpace(text[start])) ++start;
    return text.substr(start);
}

// Only the space character is trimmed; tabs stay. A key followed by a tab therefore matches no
// entry of the key table.
std::string_view TrimSpaces(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    std::size_t end = text.size();
    while (end > start && text[end - 1] == ' ') --end;
    return text.substr(start, end - start);
}

/// The decimal exponent of the leading digit of a number text that from_chars found out of
/// range (mantissa and exponent, no sign); it tells an overflow from an underflow.
long long LeadingDigitExponent(std::string_view number) {
    // The result is the power of ten of the first nonzero digit once the written exponent is
    // applied; only its sign is used, by ReadDecimalPrefix.
    long long exponent = 0;
    std::size_t i = 0;
    long long integerDigits = 0;
    bool significantSeen = false;
    // Zeros before the first nonzero digit are not counted, so "007e400" has one integer digit,
    // just as "7e400" does.
    for (; i < number.size() && IsDigit(number[i]); ++i) {
        if (number[i] != '0') significantSeen = true;
        if (significantSeen) ++integerDigits;
    }
    long long leadingFractionZeros = 0;
    // Fraction zeros count only while no nonzero digit has been seen: "0.001" gives two leading
    // zeros, and "5.001" gives none because the integer part already set significantSeen.
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && IsDigit(number[i]); ++i) {
            if (!significantSeen && number[i] == '0') ++leadingFractionZeros;
            if (number[i] != '0') significantSeen = true;
        }
    }
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        // The written exponent may carry a "+" and may be far too long for any integer: it
        // saturates, which keeps its sign, and the sign is all that matters here.
        ++i;
        bool negativeExponent = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
            negativeExponent = number[i] == '-';
            ++i;
        }
        // Beyond the length of any text, so the digit counts cannot outweigh it.
        constexpr long long kExponentLimit = 1000000000000000LL;
        for (; i < number.size() && IsDigit(number[i]); ++i) {
            exponent = std::min(kExponentLimit, exponent * 10 + (number[i] - '0'));
        }
        if (negativeExponent) exponent = -exponent;
    }
    // Example: "123.4e5" has 3 integer digits and exponent 5, giving 5 + 3 - 1 = 7. "0.001e-400"
    // has no integer digit and 2 leading fraction zeros, giving -400 - 2 - 1 = -403.
    return integerDigits > 0 ? exponent + integerDigits - 1 : exponent - leadingFractionZeros - 1;
}

/// Reads a decimal number at the start of `text` like atof in the "C" locale; returns the
/// number of characters used, 0 when the text does not begin with a number.
std::size_t ReadDecimalPrefix(std::string_view text, double& value) {
    value = 0.0;
    // The value is cleared first, so every path that returns 0 leaves value at 0.0.
    std::string_view rest = SkipCSpace(text);
    std::size_t skipped = text.size() - rest.size();
    bool negative = false;
    // The sign is taken here because std::from_chars does not accept a leading '+'; from_chars
    // then sees the unsigned magnitude only.
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
        ++skipped;
    }
    bool startsWithDigit = !rest.empty() && IsDigit(rest[0]);
    bool startsWithPoint = rest.size() > 1 && rest[0] == '.' && IsDigit(rest[1]);
    // Requiring a digit, or a point followed by a digit, turns away "inf", "nan" and a lone ".",
    // which from_chars would otherwise read or reject on its own terms.
    if (!startsWithDigit && !startsWithPoint) return 0;
    double magnitude = 0.0;
    auto result = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude,
                                  std::chars_format::general);
    // `number` covers exactly the characters that from_chars matched, so any text after the number
    // (such as ",000") is not counted.
    std::string_view number(rest.data(), static_cast<std::size_t>(result.ptr - rest.data()));
    if (result.ec == std::errc::result_out_of_range) {
        // On result_out_of_range from_chars leaves magnitude untouched, so the value is set here
        // by direction: "1e999" (exponent 999) becomes HUGE_VAL and "1e-999" becomes 0.0.
        magnitude = LeadingDigitExponent(number) > 0 ? HUGE_VAL : 0.0;
    } else if (result.ec != std::errc()) {
        return 0;
    }
    value = negative ? -magnitude : magnitude;
    // Example: "  -2.5x" skips two blanks and the sign (3), then "2.5" adds 3, so 6 characters are
    // used.
    return skipped + number.size();
}

bool IsWholeNumberText(std::string_view text) {
    // At most one sign, then one or more digits and nothing else: "+12" passes, while "", "-",
    // "1.0" and "1 2" fail.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

float ToFloat(double value) {
    // Values outside the float range are clamped to infinity before the cast, because converting
    // an out-of-range double to float is undefined in C++.
    if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

/// True for a path holding a byte that the file system cannot take in a name (NUL; on
/// Windows also the control characters and <>"|?*): opening it would name another file.
bool HoldsForbiddenPathByte(std::string_view path) {
#ifdef _WIN32
    for (const char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("<>\"|?*").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
#else
    return path.find('\0') != std::string_view::npos;
#endif
}

std::string ForbiddenByteMessage(const char* what, long lineNumber) {
    return std::string("- ") + what + " in line " + std::to_string(lineNumber) +
           " holds a byte that no file name can hold\n";
}

// These three data sources read an input file together with a segment number.
bool UsesSegments(int dataSource) {
    return dataSource == toxswa_data || dataSource == toxswa_out_data ||
           dataSource == toxswa_out_data_553;
}

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// Always returns at least one piece: an empty text gives one empty piece, and "a,b," gives "a",
// "b" and "". Indexing [0] on the result is therefore always in range.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, found - start));
        start = found + 1;
    }
}

/// Reads the lines of one settings text into a values record and collects the messages.
class SettingsLineReader {
  public:
    // settings_ refers into values.analysis, so the handlers write straight into the caller's
    // record, which must outlive the reader.
    SettingsLineReader(SettingsDialect dialect, SettingsFileValues& values,
                       const SettingsFileSystem& fileSystem)
        : dialect_(dialect), values_(values), settings_(values.analysis), fileSystem_(fileSystem) {}

    void ReadLine(std::string_view line, long lineNumber);
    void FinalChecks();
    const std::string& Messages() const { return messages_; }

  private:
    using Handler = void (SettingsLineReader::*)(std::string_view value, long lineNumber);
    struct KeyHandler {
        std::string_view key;
        Handler handler;
    };
    // Searched linearly with an exact, case-sensitive comparison; a key that matches no entry is
    // ignored without a message.
    static const std::array<KeyHandler, 15> kKeyTable;

    void DataSource(std::string_view value, long lineNumber);
    void EvaluationPeriod(std::string_view value, long lineNumber);
    void EvaluationPeriodStart(std::string_view value, long lineNumber);
    void EvaluationPeriodEnd(std::string_view value, long lineNumber);
    void Loq(std::string_view value, long lineNumber);
    void ThresholdLevel(std::string_view value, long lineNumber);
    void UserPercentile(std::string_view value, long lineNumber);
    void UserWindowSize(std::string_view value, long lineNumber);
    void InputFile(std::string_view value, long lineNumber);
    void OutputDirectory(std::string_view value, long lineNumber);
    void SubstanceSelection(std::string_view value, long lineNumber);
    void HourSelection(std::string_view value, long lineNumber);
    void UnitId(std::string_view value, long lineNumber);
    void UnitName(std::string_view value, long lineNumber);
    void UnitFactor(std::string_view value, long lineNumber);

    int32_t InputSegment(std::string_view value, const std::string& fileName);
    void Report(const std::string& message) { messages_ += message; }
    bool IsFrontEnd() const { return dialect_ == SettingsDialect::FrontEnd; }

    SettingsDialect dialect_;
    SettingsFileValues& values_;
    AnalysisSettings& settings_;
    const SettingsFileSystem& fileSystem_;
    std::string messages_;
};

const std::array<SettingsLineReader::KeyHandler, 15> SettingsLineReader::kKeyTable = {{
    {"DATA_SOURCE", &SettingsLineReader::DataSource},
    {"EVALUATION_PERIOD", &SettingsLineReader::EvaluationPeriod},
    {"EVALUATION_PERIOD_START", &SettingsLineReader::EvaluationPeriodStart},
    {"EVALUATION_PERIOD_END", &SettingsLineReader::EvaluationPeriodEnd},
    {"LOQ", &SettingsLineReader::Loq},
    {"THRESHOLD_CONCENTRATION_LEVEL", &SettingsLineReader::ThresholdLevel},
    {"USER_DEFINED_PERCENTILE", &SettingsLineReader::UserPercentile},
    {"USER_DEFINED_WINDOW_SIZE", &SettingsLineReader::UserWindowSize},
    {"INPUT_FILE", &SettingsLineReader::InputFile},
    {"OUTPUT_DIRECTORY", &SettingsLineReader::OutputDirectory},
    {"SUBSTANCE_SELECTION", &SettingsLineReader::SubstanceSelection},
    {"HOUR_SELECTION", &SettingsLineReader::HourSelection},
    {"UNIT_ID", &SettingsLineReader::UnitId},
    {"UNIT_NAME", &SettingsLineReader::UnitName},
    {"UNIT_FACTOR", &SettingsLineReader::UnitFactor},
}};

// Lines are read in order, and some handlers depend on values set by earlier lines, so a key may
// act differently depending on where it stands in the file.
void SettingsLineReader::ReadLine(std::string_view line, long lineNumber) {
    // Only a '#' in the first column marks a comment; " # note" with no colon is reported as not
    // being a setting.
    if (line.empty() || line[0] == '#') return;
    // The split is at the first colon, so the value may hold further colons: "INPUT_FILE:
    // c:\Data\x.con" gives the key "INPUT_FILE" and the value "c:\Data\x.con".
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        Report("- Line " + std::to_string(lineNumber) +
               " is not a setting (no colon): " + Quoted(line) + "\n");
        return;
    }
    std::string_view key = TrimSpaces(line.substr(0, colon));
    std::string_view value = TrimSpaces(line.substr(colon + 1));
    for (const KeyHandler& entry : kKeyTable) {
        if (entry.key == key) {
            (this->*entry.handler)(value, lineNumber);
            return;
        }
    }
}

void SettingsLineReader::FinalChecks() {
    // Runs once, after the last line. An evaluation period of user_defined whose start and end are
    // both left at their start value of 0 is reported here.
    if (settings_.evaluationPeriod == user_defined &&
        settings_.periodEnd == settings_.periodStart) {
        Report("- Incorrect evaluation period start and end defined!\n");
    }
    if (settings_.thresholdLevels.empty()) Report("- No threshold levels defined!\n");
    if (settings_.inputFiles.empty()) Report("- No input files defined!\n");
}

void SettingsLineReader::DataSource(std::string_view value, long) {
    // An unknown key text is reported and leaves the earlier data source in place. INPUT_FILE,
    // SUBSTANCE_SELECTION and HOUR_SELECTION read the data source as it stands when their own line
    // is read.
    if (auto code = DataSourceFromKeyText(value)) {
        settings_.dataSource = *code;
    } else {
        Report("- Unknown analysis type " + Quoted(value) + "\n");
    }
}

void SettingsLineReader::EvaluationPeriod(std::string_view value, long) {
    if (auto code = EvaluationPeriodFromKeyText(value)) {
        settings_.evaluationPeriod = *code;
    } else {
        Report("- Unknown evaluation period " + Quoted(value) + "\n");
    }
}

void SettingsLineReader::EvaluationPeriodStart(std::string_view value, long) {
    // ParseWholeNumber yields 0 for text without digits, so only a negative number is reported
    // here; values are saturated to the 32-bit range, which keeps the cast exact.
    long day = ParseWholeNumber(value);
    if (day < 0) {
        Report("- Invalid evaluation period start " + Quoted(value) + "\n");
    } else {
        settings_.periodStart = static_cast<int32_t>(day);
    }
}

void SettingsLineReader::EvaluationPeriodEnd(std::string_view value, long) {
    long day = ParseWholeNumber(value);
    if (day < 0) {
        Report("- Invalid evaluation period end " + Quoted(value) + "\n");
    } else {
        settings_.periodEnd = static_cast<int32_t>(day);
    }
}

void SettingsLineReader::Loq(std::string_view value, long) {
    double loq = ParseDecimalNumber(value);
    // Beyond the number range (1e999) every value of a series would lie below it.
    if (loq < 0.0 || (!IsFrontEnd() && !std::isfinite(loq))) {
        Report("- Invalid LOQ value " + Quoted(value) + "\n");
    } else {
        settings_.loq = loq;
    }
}

void SettingsLineReader::ThresholdLevel(std::string_view value, long) {
    const double level = ParseDecimalNumber(value);
    // A threshold beyond the number range would be written as inf into every table.
    if (!IsFrontEnd() && !std::isfinite(level)) {
        Report("- Invalid threshold concentration level " + Quoted(value) + "\n");
    }
    // The level is appended even when it has been reported, and each THRESHOLD_CONCENTRATION_LEVEL
    // line adds one more level.
    settings_.thresholdLevels.push_back(level);
}

void SettingsLineReader::UserPercentile(std::string_view value, long) {
    long percentile = ParseWholeNumber(value);
    // Both ends of the range are allowed: 0 and 100 are accepted, while 101 and -1 are reported.
    if (percentile < 0 || percentile > 100) {
        Report("- Invalid user defined percentile " + Quoted(value) + "\n");
    } else {
        settings_.userPercentile = static_cast<int32_t>(percentile);
    }
}

void SettingsLineReader::UserWindowSize(std::string_view value, long) {
    long days = ParseWholeNumber(value);
    if (days < 0) {
        Report("- Invalid user defined window size " + Quoted(value) + "\n");
    } else {
        settings_.userWindowSize = static_cast<int32_t>(days);
    }
}

int32_t SettingsLineReader::InputSegment(std::string_view value, const std::string& fileName) {
    int32_t segment = -1;
    // The whole value is split at '=', and the piece after the first '=' is read as a number:
    // "x.cwa, segment=3" gives 3, and "segment=3 y" also gives 3, because ParseWholeNumber stops
    // at the blank.
    std::vector<std::string_view> pieces = SplitAt(value, '=');
    if (pieces.size() >= 2) {
        segment = static_cast<int32_t>(ParseWholeNumber(pieces[1]));
        if (segment < 1) {
            Report("- Segment " + Quoted(pieces[1]) + " input file " + Quoted(fileName) +
                   " is invalid\n");
        }
    }
    // With no '=' the segment stays -1 and only this message is given. A segment given as 0 or
    // negative is reported twice, once above and once here.
    if (segment < 1) Report("- Segment for input file " + Quoted(fileName) + " not given\n");
    return segment;
}

void SettingsLineReader::InputFile(std::string_view value, long lineNumber) {
    // An empty value names no file at all: reported on its own, and no entry is added.
    if (value.empty()) {
        Report("- Input file name missing in line " + std::to_string(lineNumber) + "\n");
        return;
    }
    if (HoldsForbiddenPathByte(value)) {
        Report(ForbiddenByteMessage("Input file name", lineNumber));
        return;
    }
    TInputFileAndSegment entry;
    // The file name is the text before the first comma, trimmed of spaces; the forbidden-byte test
    // above covers the whole value, segment part included.
    entry.fileName = std::string(TrimSpaces(SplitAt(value, ',')[0]));
    // The segment is read only when the data source set so far uses segments; otherwise
    // entry.segment keeps the value the type gives it.
    if (UsesSegments(settings_.dataSource)) entry.segment = InputSegment(value, entry.fileName);
    // A file that cannot be found, or an absent existence test, gives only a warning; the entry is
    // still added.
    if (!fileSystem_.fileExists || !fileSystem_.fileExists(entry.fileName)) {
        Report("- Warning: Input file " + Quoted(entry.fileName) + " not found\n");
    }
    settings_.inputFiles.push_back(std::move(entry));
}

void SettingsLineReader::OutputDirectory(std::string_view value, long lineNumber) {
    if (HoldsForbiddenPathByte(value)) {
        Report(ForbiddenByteMessage("Output directory name", lineNumber));
        return;
    }
    // An empty value is stored, which leaves no output directory; the existence test runs after
    // storing, so a missing directory is still kept.
    settings_.outputDirectory = std::string(value);
    if (!fileSystem_.directoryExists || !fileSystem_.directoryExists(settings_.outputDirectory)) {
        Report("- Warning: Output directory " + Quoted(value) + " not found\n");
    }
}

void SettingsLineReader::SubstanceSelection(std::string_view value, long) {
    // For any other data source the value is dropped without a message.
    if (settings_.dataSource == toxswa_out_data || settings_.dataSource == toxswa_out_data_553) {
        settings_.substanceSelection = std::string(value);
    }
}

void SettingsLineReader::HourSelection(std::string_view value, long) {
    // Outside the front end the text is kept only for toxswa_out_data. In the front end only
    // "FULL" (index 0) and "HALF" (index 1) are taken, and other text leaves the index unchanged.
    if (!IsFrontEnd()) {
        if (settings_.dataSource == toxswa_out_data) settings_.hourSelection = std::string(value);
        return;
    }
    if (value == "FULL") {
        values_.hourIndex = 0;
    } else if (value == "HALF") {
        values_.hourIndex = 1;
    } else {
        Report("- No valid time was selected; FULL and HALF are allowed\n");
    }
}

void SettingsLineReader::UnitId(std::string_view value, long) {
    if (!IsFrontEnd()) return;
    // Only the front end reads the unit id. "1.0" fails the whole-number test, and "3" passes it
    // but fails the range check.
    if (!IsWholeNumberText(value)) {
        Report("- No valid unit selection!\n");
        return;
    }
    long unitId = ParseWholeNumber(value);
    if (unitId < 0 || unitId > 2) {
        Report("Unit selection invalid; only 0, 1 and 2 are allowed!\n");
        return;
    }
    values_.unitId = static_cast<int>(unitId);
}

void SettingsLineReader::UnitName(std::string_view value, long) {
    // In the front end the name is taken only when UNIT_ID 2 was read before this line; the other
    // dialect always takes it.
    if (IsFrontEnd() && values_.unitId != 2) return;
    settings_.unitName = std::string(value);
}

void SettingsLineReader::UnitFactor(std::string_view value, long) {
    double factor = 0.0;
    std::size_t used = ReadDecimalPrefix(value, factor);
    // A factor beyond the single-precision range would turn every value into inf or nan.
    const bool finite = std::isfinite(ToFloat(factor));
    if (!IsFrontEnd()) {
        // A factor that is no number, is followed by more text ("1,000" would read as 1) or
        // becomes 0 in single precision (1e-50) would silently change every concentration.
        const bool number = used > 0 && SkipCSpace(value.substr(used)).empty();
        const bool vanishes = factor != 0.0 && ToFloat(factor) == 0.0f;
        if (!finite || !number || vanishes) Report("- Invalid unit factor " + Quoted(value) + "\n");
        // The factor is stored even when it has been reported, so "1,000" leaves 1 as the factor
        // along with the message.
        settings_.unitFactor = ToFloat(factor);
        return;
    }
    // The front end uses the factor only for unit id 2. There it must fill the whole value:
    // "1,000" gives used = 1 against a size of 5 and is reported without being stored.
    if (values_.unitId != 2) return;
    if (used == 0 || used != value.size() || !finite) {
        Report("- No valid conversion factor!\n");
        return;
    }
    settings_.unitFactor = ToFloat(factor);
}

const char* const kDashLine =
    "# ------------------------------------------------------------------------------------";

const std::array<const char*, 6> kCreditLines = {
    "#    Developed by:                             On behalf of:",
    "#    the Kivoscope developers                  the KIVO project",
    "#    Exposure event analysis software          Surface-water exposure assessment",
    "#    for TOXSWA concentration series           of plant protection products",
    "#    Free software under the GNU GPL,          Volunteer work without outside",
    "#    version 3 or any later version            funding, free of charge for all",
};

/// Collects the lines of a settings file, each closed with CR LF.
class SettingsTextBuilder {
  public:
    // Every line closes with CR LF whatever the platform, and Setting writes the key part and the
    // value as one line.
    void Line(std::string_view text) {
        text_ += text;
        text_ += "\r\n";
    }
    void Empty() { text_ += "\r\n"; }
    void Setting(std::string_view keyPart, std::string_view value) {
        text_ += keyPart;
        Line(value);
    }
    // Moves the collected text out, so it is meant to be called once, after the last line.
    std::string Take() { return std::move(text_); }

  private:
    std::string text_;
};

void WriteHeader(SettingsTextBuilder& out) {
    out.Line("#                               KIVO SETTINGS FILE");
    out.Line(kDashLine);
    out.Line("#                       KIVO - Kivoscope");
    // KIVO_VERSION must expand to a string literal, because it is joined to the surrounding
    // literals at compile time.
    out.Line("#                                   Version " KIVO_VERSION " ");
    out.Line(kDashLine);
    for (const char* credit : kCreditLines) out.Line(credit);
    out.Line(kDashLine);
    out.Empty();
}

void WriteDataSourceAndPeriod(SettingsTextBuilder& out, const AnalysisSettings& settings) {
    out.Line(
        "# Data source: For analysing TOXSWA 5.5.3 output files (*.out) enter \"DATA_SOURCE: "
        "toxswa_out_data_553\". For analysing TOXSWA 4.4.3 output files (*.out) enter "
        "\"DATA_SOURCE: toxswa_out_data\". For analysing old TOXSWA output files (*.cwa) enter "
        "\"DATA_SOURCE: toxswa_data\". For analysing KIVO-concentration files or user defined "
        "files enter \"DATA_SOURCE: conc_data\".");
    out.Empty();
    out.Setting("  DATA_SOURCE: ", DataSourceKeyText(settings.dataSource));
    out.Empty();
    out.Line(
        "# Evaluation period: Evaluation period is either \"complete\" or \"user_defined\". If "
        "\"user_defined\" is selected then the start and end day of the year has to be given.");
    out.Empty();
    std::string_view period = EvaluationPeriodKeyText(settings.evaluationPeriod);
    out.Setting("  EVALUATION_PERIOD: ", period);
    // Start and end days are written only for a user_defined period; a file without them reads
    // back with both at 0 from SettingsStartValues.
    if (period == "user_defined") {
        out.Setting("  EVALUATION_PERIOD_START: ", std::to_string(settings.periodStart));
        out.Setting("  EVALUATION_PERIOD_END: ", std::to_string(settings.periodEnd));
    }
    out.Empty();
}

void WriteLevels(SettingsTextBuilder& out, const AnalysisSettings& settings) {
    out.Line("# LOQ: LOQ is the concentration considered as zero level.");
    out.Empty();
    out.Setting("  LOQ: ", SettingsScientific(settings.loq));
    out.Empty();
    out.Line(
        "# Threshold concentration levels: THRESHOLD_CONCENTRATION_LEVEL is a list of thresholds "
        "used for analysis. Enter more than one threshold levels as follows:");
    out.Line("#   THRESHOLD_CONCENTRATION_LEVEL: 0.15");
    out.Line("#   THRESHOLD_CONCENTRATION_LEVEL: 0.30");
    out.Line("#   THRESHOLD_CONCENTRATION_LEVEL: 0.50");
    out.Empty();
    // One line per level, in list order, which ThresholdLevel appends again in the same order when
    // the file is read.
    for (double level : settings.thresholdLevels) {
        out.Setting("  THRESHOLD_CONCENTRATION_LEVEL: ", SettingsScientific(level));
    }
    out.Empty();
    out.Line(
        "# User defined percentile: By default analyses are performed for the 10th ,25th ,50th "
        ",75th and 90th percentiles. To perform an analysis for an user defined percentile enter "
        "the percentile in the format \"USER_DEFINED_PERCENTILE: 95\".");
    out.Empty();
    out.Setting("  USER_DEFINED_PERCENTILE: ", std::to_string(settings.userPercentile));
    out.Empty();
    out.Line(
        "# User defined window size: By default analysis are performend for the following window "
        "sizes: " +
        FixedWindowListText() +
        " days. To perform an analysis for a user defined window size enter the window size in "
        "the format \"USER_DEFINED_WINDOW_SIZE: 56\".");
    out.Empty();
    out.Setting("  USER_DEFINED_WINDOW_SIZE: ", std::to_string(settings.userWindowSize));
    out.Empty();
}

void WriteFiles(SettingsTextBuilder& out, const AnalysisSettings& settings) {
    out.Line(
        "# Input files: Define one or many input files (*.cwa or *.con) including the FULL "
        "pathname and the segment which shall be analysed (only for *.cwa files):");
    out.Line("#   INPUT_FILE: c:\\Data\\myfile.con");
    out.Line("#   or");
    out.Line("#   INPUT_FILE: c:\\Data\\myfile.cwa, segment=1");
    out.Line("#   or");
    out.Line("#   INPUT_FILE: c:\\Data\\myfile.out, segment=1");
    out.Empty();
    std::string_view source = DataSourceKeyText(settings.dataSource);
    // The same three sources as UsesSegments, compared by key text. The written "name, segment=N"
    // is split back at ',' by InputFile and at '=' by InputSegment.
    bool withSegment =
        source == "toxswa_data" || source == "toxswa_out_data" || source == "toxswa_out_data_553";
    for (const TInputFileAndSegment& entry : settings.inputFiles) {
        std::string value = entry.fileName;
        if (withSegment) value += ", segment=" + std::to_string(entry.segment);
        out.Setting("  INPUT_FILE: ", value);
    }
    out.Empty();
    out.Line(
        "# Output directory: Define the directory into which output files (concentration files) "
        "and result files (summary files) shall be written:");
    out.Line("#   OUTPUT_DIRECTORY: C:\\Data");
    out.Empty();
    // No OUTPUT_DIRECTORY line is written for an empty directory, so reading the file leaves it
    // cleared.
    if (!settings.outputDirectory.empty()) {
        out.Setting("  OUTPUT_DIRECTORY: ", settings.outputDirectory);
    }
    out.Empty();
}

void WriteSelections(SettingsTextBuilder& out, const SettingsFileValues& values) {
    const AnalysisSettings& settings = values.analysis;
    out.Line(
        "# Substance selection (TOXSWA >= 4.4.3): Give the substance code which is used in the "
        "TOXSWA project:");
    out.Line("#   SUBSTANCE_SELECTION: MySubst");
    out.Empty();
    out.Setting("  SUBSTANCE_SELECTION: ", settings.substanceSelection);
    out.Empty();
    out.Line(
        "# Hour selection (only TOXSWA 4.4.3): Enter FULL or HALF to choose the values reported "
        "at full or half hours. FULL is the default value");
    out.Line("#   HOUR_SELECTION: FULL");
    out.Empty();
    // Index 1 is written as HALF and any other index as FULL.
    out.Setting("  HOUR_SELECTION: ", values.hourIndex == 1 ? "HALF" : "FULL");
    out.Empty();
    out.Line(
        "# Unit ID: The selection of the unit in the user interface. If you use KIVO on the "
        "commandline, just set it to 0.");
    out.Line("#   UNIT_ID: 0");
    out.Empty();
    out.Setting("  UNIT_ID: ", std::to_string(values.unitId));
    out.Empty();
    out.Line("# Unit name: Enter the name of the unit as it will be shown in graphs");
    out.Line("#   UNIT_NAME: \xB5g/kg");
    out.Empty();
    out.Setting("  UNIT_NAME: ", settings.unitName);
    out.Empty();
    out.Line(
        "# Unit factor: Enter the multiplication factor corresponding to the unit conversion.");
    out.Line("#   UNIT_FACTOR: 1");
    out.Empty();
    // The float factor is widened to double, so SettingsScientific rounds the float's exact value
    // to six decimals.
    out.Setting("  UNIT_FACTOR: ", SettingsScientific(static_cast<double>(settings.unitFactor)));
    out.Empty();
}

}  // namespace

SettingsFileValues SettingsStartValues(SettingsDialect dialect,
                                       const SettingsFileValues& previous) {
    // Starts from a copy of `previous`; fields not set here, such as the unit id, name and factor,
    // keep their earlier values. The front end also resets the hour index and the substance
    // selection, while the other dialect keeps them.
    SettingsFileValues start = previous;
    AnalysisSettings& settings = start.analysis;
    settings.dataSource = dialect == SettingsDialect::FrontEnd ? toxswa_out_data_553 : toxswa_data;
    settings.evaluationPeriod = complete;
    settings.periodStart = 0;
    settings.periodEnd = 0;
    settings.userWindowSize = 56;
    settings.userPercentile = 95;
    settings.loq = 1e-10;
    settings.thresholdLevels.clear();
    settings.inputFiles.clear();
    settings.outputDirectory.clear();
    if (dialect == SettingsDialect::FrontEnd) {
        start.hourIndex = 0;
        settings.substanceSelection.clear();
    }
    return start;
}

std::string ReadSettingsText(std::string_view text, SettingsDialect dialect,
                             SettingsFileValues& values, const SettingsFileSystem& fileSystem) {
    SettingsLineReader reader(dialect, values, fileSystem);
    long lineNumber = 0;
    // Lines are numbered from 1 in the order SplitTextLines gives them, and the messages use these
    // numbers.
    for (std::string_view line : SplitTextLines(text)) reader.ReadLine(line, ++lineNumber);
    reader.FinalChecks();
    // Warnings are part of the messages too, so an empty result means that no line and no final
    // check gave a message.
    return reader.Messages();
}

std::string SettingsErrorReport(const std::string& settingsFile, const std::string& messages) {
    return "The following error(s) occurred while reading file " + Quoted(settingsFile) + ":\n\n" +
           messages;
}

std::string SettingsFileText(const SettingsFileValues& values) {
    SettingsTextBuilder out;
    // DATA_SOURCE is written before the file and selection lines, and UNIT_ID before UNIT_NAME and
    // UNIT_FACTOR, so that the order-dependent handlers see them when the file is read back.
    WriteHeader(out);
    WriteDataSourceAndPeriod(out, values.analysis);
    WriteLevels(out, values.analysis);
    WriteFiles(out, values.analysis);
    WriteSelections(out, values);
    return out.Take();
}

std::string SettingsScientific(double value) {
    // An out-of-range number reads as infinite (like atof); write one that reads so again.
    if (std::isinf(value)) return value < 0 ? "-1.000000e+309" : "1.000000e+309";
    std::array<char, 64> buffer{};
    // Six digits after the point: 0.15 becomes "1.500000e-01". The 64-byte buffer holds any double
    // written this way.
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::scientific, 6);
    return std::string(buffer.data(), result.ptr);
}

long ParseWholeNumber(std::string_view text) {
    std::string_view rest = SkipCSpace(text);
    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    // Values beyond the 32-bit range saturate, so every field stays within its type.
    const long long limit = negative ? -static_cast<long long>(INT32_MIN) : INT32_MAX;
    long long magnitude = 0;
    for (char c : rest) {
        if (!IsDigit(c)) break;
        // The magnitude never exceeds 2^31 before it is multiplied by 10, so the long long
        // arithmetic cannot overflow, however many digits follow.
        magnitude = std::min(limit, magnitude * 10 + (c - '0'));
    }
    // Examples: "  -42abc" gives -42, "abc" gives 0, "99999999999" gives 2147483647 and
    // "-99999999999" gives -2147483648.
    return static_cast<long>(negative ? -magnitude : magnitude);
}

double ParseDecimalNumber(std::string_view text) {
    double value = 0.0;
    // Text that does not start with a number gives 0.0, and trailing text is ignored: "0.15 mg"
    // gives 0.15.
    ReadDecimalPrefix(text, value);
    return value;
}

}  // namespace kivo
