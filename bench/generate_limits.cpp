// Writes the inputs of the resource-limit benchmark: a long hourly concentration series and
// files whose one line is very long, each with the settings file that analyses it.
//
// Usage: generate_limits OUTPUT_DIRECTORY ROWS LINE_BYTES
// Writes into OUTPUT_DIRECTORY:
//   rows.con, rows.kvo           a series of ROWS hourly rows from 1 January 1980 on
//   line.con, line_con.kvo       a series of two days after one comment line of LINE_BYTES
//   line.out, line_out.kvo       a TOXSWA 5.5.3 .out file of two days after one "*" line of
//                                LINE_BYTES in its header block
// and the directory OUTPUT_DIRECTORY/results for the engine's tables.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

/// Walks hour by hour through the calendar and writes each hour's date/time token.
class HourClock {
  public:
    void Token(char* out) const {
        std::snprintf(out, 32, "%02d-%s-%04d-%02dh00", day_, kMonths[month_ - 1], year_, hour_);
    }
    void Advance() {
        if (++hour_ < 24) return;
        hour_ = 0;
        if (++day_ <= DaysInMonth(year_, month_)) return;
        day_ = 1;
        if (++month_ <= 12) return;
        month_ = 1;
        ++year_;
    }

  private:
    int year_ = 1980, month_ = 1, day_ = 1, hour_ = 0;
};

/// A concentration with a pulse every ten days that decays over the following days.
double Concentration(long long hour) {
    const long long sinceStart = hour % 240;
    return 2.0 / (1.0 + static_cast<double>(sinceStart) / 6.0);
}

/// Writes `rows` rows, one per hour, in the layout of the engine's series files.
void WriteRows(std::FILE* file, long long rows) {
    HourClock clock;
    char token[32];
    for (long long hour = 0; hour < rows; ++hour) {
        clock.Token(token);
        std::fprintf(file, "%s\t%.6f\t%.6g\r\n", token, static_cast<double>(hour) / 24.0,
                     Concentration(hour));
        clock.Advance();
    }
}

/// Writes `bytes` bytes of `fill` after `start`, then CR LF, in blocks.
void WriteLongLine(std::FILE* file, const char* start, long long bytes, char fill) {
    std::fputs(start, file);
    const std::string block(1 << 20, fill);
    for (long long left = bytes; left > 0;) {
        const long long count = left < static_cast<long long>(block.size())
                                    ? left
                                    : static_cast<long long>(block.size());
        std::fwrite(block.data(), 1, static_cast<std::size_t>(count), file);
        left -= count;
    }
    std::fputs("\r\n", file);
}

void WriteSettings(const std::string& path, const char* dataSource, const char* input) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fprintf(file,
                 "DATA_SOURCE: %s\r\nTHRESHOLD_CONCENTRATION_LEVEL: 0.5\r\n"
                 "THRESHOLD_CONCENTRATION_LEVEL: 1.0\r\nINPUT_FILE: %s\r\n"
                 "OUTPUT_DIRECTORY: results\r\nSUBSTANCE_SELECTION: A\r\nUNIT_NAME: mg/L\r\n"
                 "UNIT_FACTOR: 1\r\n",
                 dataSource, input);
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: generate_limits OUTPUT_DIRECTORY ROWS LINE_BYTES\n");
        return 2;
    }
    const std::filesystem::path directory(argv[1]);
    const long long rows = std::atoll(argv[2]);
    const long long lineBytes = std::atoll(argv[3]);
    std::filesystem::create_directories(directory / "results");

    std::FILE* series = std::fopen((directory / "rows.con").string().c_str(), "wb");
    std::fputs("# Date/Time\t\t\tt\t\tConcentration\r\n", series);
    WriteRows(series, rows);
    std::fclose(series);
    WriteSettings((directory / "rows.kvo").string(), "conc_data", "rows.con");

    std::FILE* lineSeries = std::fopen((directory / "line.con").string().c_str(), "wb");
    WriteLongLine(lineSeries, "# ", lineBytes, '-');
    WriteRows(lineSeries, 48);
    std::fclose(lineSeries);
    WriteSettings((directory / "line_con.kvo").string(), "conc_data", "line.con");

    std::FILE* out = std::fopen((directory / "line.out").string().c_str(), "wb");
    for (int line = 0; line < 12; ++line) std::fputs("* header\r\n", out);
    WriteLongLine(out, "* ", lineBytes, '*');
    HourClock clock;
    char token[32];
    for (int hour = 0; hour < 48; ++hour) {
        clock.Token(token);
        std::fprintf(out, "  %.6f  %s  ConLiqWatLay_A  %.6E\r\n", hour / 24.0, token,
                     Concentration(hour));
        clock.Advance();
    }
    std::fclose(out);
    WriteSettings((directory / "line_out.kvo").string(), "toxswa_out_data_553",
                  "line.out, segment=1");
    return 0;
}
