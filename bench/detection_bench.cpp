// Times the input file list's reading functions on a generated 100 MiB TOXSWA 5.5.3 .out
// file whose version line is near the top, and, as the worst case, on one without a version
// line (read to its end). Prints the median of five calls of each function and the time of
// reading the whole file once for comparison.
//
// Usage: detection_bench [WORK_DIRECTORY]   (default: the system's temporary directory)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frontend/core/input_file_detection.h"

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Generates two large TOXSWA-style .out files in a fresh work directory, times the detection and
// header-reading functions of input_file_detection.h on them, prints one report line per
// measurement and deletes the directory. WriteOutFile builds the data, MedianMilliseconds times
// each call five times, EvictFromCache optionally forces disk reads, and FormatName and Report
// turn each result into text. The result variables in main are captured by reference, so each
// report shows the value from the last timed call.
constexpr std::uintmax_t kTargetBytes = 100u << 20;
constexpr int kSegments = 10;
constexpr int kRounds = 5;
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

/// Writes hourly lines of two substances and the sediment until the file reaches 100 MiB.
bool WriteOutFile(const std::string& path, bool withVersionLine) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::fputs(
        "* ------------------------------------------------------------------\r\n\r\n"
        "* Results in the layout of the TOXSWA model\r\n",
        file);
    // The fourth line is the only one that differs between the two files, so the header is twelve
    // lines long either way: three lines above, this one and eight placeholder lines below.
    std::fputs(withVersionLine ? "* FOCUS  TOXSWA version   : 5.5.3\r\n" : "* FOCUS\r\n", file);
    for (int line = 4; line < 12; ++line) std::fputs("* header line\r\n", file);
    const char* const variables[] = {"ConLiqWatLay_CMPA", "ConLiqWatLay_METB", "CntSedTgt_CMPA"};
    std::uintmax_t written = 0;
    char line[512];
    // The loop checks the size only between hours, and each hour adds three 191-byte lines, so the
    // file ends less than 573 bytes past kTargetBytes (104,857,600 bytes).
    for (long hour = 0; written < kTargetBytes; ++hour) {
        const long day = hour / 24;
        for (const char* variable : variables) {
            // Dates use 28-day months and 336-day years, so only the token's shape matters; for
            // hour 30, day is 1 and the line starts "1.2500  02-Jan-1980-06h00" before the
            // left-aligned variable name.
            int length = std::snprintf(line, sizeof line, "%10.4f  %02ld-%s-%04ld-%02ldh00  %-18s",
                                       hour / 24.0, day % 28 + 1, kMonths[day / 28 % 12],
                                       1980 + day / 336, hour % 24, variable);
            for (int segment = 0; segment < kSegments; ++segment) {
                length += std::snprintf(line + length, sizeof line - length, "  0.%06ldE-03",
                                        (hour * 7 + segment * 13) % 1000000);
            }
            length += std::snprintf(line + length, sizeof line - length, "\r\n");
            std::fwrite(line, 1, static_cast<std::size_t>(length), file);
            written += static_cast<std::uintmax_t>(length);
        }
    }
    return std::fclose(file) == 0;
}

/// Median wall time of `rounds` calls, in milliseconds; `before` runs untimed before each.
double MedianMilliseconds(const std::function<void()>& call,
                          const std::function<void()>& before = {}) {
    // Sorting the five times and taking index 2 gives the middle value, so one slow outlier, such
    // as a first cold read, does not move the result.
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        if (before) before();
        const auto start = std::chrono::steady_clock::now();
        call();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

/// Drops the file's pages from the page cache where the system allows it, so that the next
/// read comes from the disk; false where it cannot.
bool EvictFromCache(const std::string& path) {
#ifdef __linux__
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    if (descriptor < 0) return false;
    ::fdatasync(descriptor);
    // The fdatasync call above writes the just-generated, still dirty pages out first, because
    // POSIX_FADV_DONTNEED does not drop dirty pages; offset 0 with length 0 covers the file to its
    // end.
    const bool evicted = ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(descriptor);
    return evicted;
#else
    (void)path;
    // Without the Linux calls eviction is reported as impossible, and main then skips the uncached
    // measurement.
    return false;
#endif
}

void ReadWholeFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return;
    std::vector<char> buffer(1 << 17);
    // Reads 128 KiB blocks and stops at the first short read, which happens at end of file or on a
    // read error; the data is discarded.
    while (std::fread(buffer.data(), 1, buffer.size(), file) == buffer.size()) {
    }
    std::fclose(file);
}

const char* FormatName(kivo::gui::InputFormat format) {
    switch (format) {
        case kivo::gui::InputFormat::Toxswa553Out:
            return "TOXSWA 5.5.3";
        case kivo::gui::InputFormat::Toxswa443Out:
            return "TOXSWA 4.4.3";
        case kivo::gui::InputFormat::ToxswaCwa:
            return ".cwa";
        case kivo::gui::InputFormat::Concentration:
            return ".con";
        // Falls through to the shared return below, which also covers any value outside the listed
        // enumerators.
        case kivo::gui::InputFormat::NotRecognised:
            break;
    }
    return "not recognised";
}

void Report(const char* what, const std::string& result, double milliseconds) {
    std::printf("%-44s %10.3f ms   (%s)\n", what, milliseconds, result.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    // The steady clock's tick count makes the directory name differ between runs, so an earlier
    // run's files are not reused.
    const fs::path work =
        base / ("kivo_detection_bench_" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(work);
    const std::string withVersion = (work / "large.out").string();
    const std::string withoutVersion = (work / "no_version.out").string();
    if (!WriteOutFile(withVersion, true) || !WriteOutFile(withoutVersion, false)) {
        std::fprintf(stderr, "Cannot write into %s\n", work.string().c_str());
        return 1;
    }
    std::printf("generated file     %.1f MiB, median of %d calls each\n",
                static_cast<double>(fs::file_size(withVersion)) / (1 << 20), kRounds);
    using namespace kivo::gui;
    InputFormat format{};
    int number = 0;
    std::size_t names = 0;
    // The freshly written file may still be in the page cache here; where eviction works, the
    // measurement below re-evicts before every round so that each timed call reads from disk.
    double ms = MedianMilliseconds([&] { format = DetectInputFormat(withVersion); });
    Report("DetectInputFormat (version line 4)", FormatName(format), ms);
    if (EvictFromCache(withVersion)) {
        ms = MedianMilliseconds([&] { format = DetectInputFormat(withVersion); },
                                [&] { EvictFromCache(withVersion); });
        Report("DetectInputFormat, file not in page cache", FormatName(format), ms);
    }
    ms = MedianMilliseconds([&] { number = CheckToxswaOutVersion(withVersion); });
    Report("CheckToxswaOutVersion", std::to_string(number), ms);
    ms =
        MedianMilliseconds([&] { names = ReadSubstanceNames(withVersion, kColumnName553).size(); });
    Report("ReadSubstanceNames (ConLiqWatLay)", std::to_string(names) + " names", ms);
    ms = MedianMilliseconds([&] { number = CountSegmentColumns(withVersion, kColumnName553); });
    Report("CountSegmentColumns (ConLiqWatLay)", std::to_string(number) + " segments", ms);
    ms = MedianMilliseconds([&] { format = DetectInputFormat(withoutVersion); });
    Report("DetectInputFormat, no version line (worst)", FormatName(format), ms);
    // Baseline: one sequential fread pass over the whole file, to compare the reading functions
    // against.
    ms = MedianMilliseconds([&] { ReadWholeFile(withVersion); });
    Report("reading the whole file once (fread)", "-", ms);
    fs::remove_all(work);
    return 0;
}
