// Fuzzes the front end's readers that work without a window: TOXSWA format detection, the
// substance names and segment count of a .out file, and the histogram class rule.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/core/histogram_classes.h"
#include "frontend/core/input_file_detection.h"
#include "fuzz_support.h"

namespace {

/// A scratch file of this process in memory-backed storage, rewritten for every input.
const std::string& ScratchFile() {
    // The process id in the name keeps fuzz jobs running in parallel off each other's file; the
    // static builds the path once per process.
    static const std::string path =
        "/dev/shm/kivo_fuzz_readers_" + std::to_string(getpid()) + ".out";
    return path;
}

void WriteScratch(std::string_view bytes) {
    // Truncating makes the file hold only this input's bytes, however long the previous input was;
    // the stream closes when the function returns, so the bytes are written before any reader
    // opens the path.
    std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void CheckFileReaders(std::string_view bytes) {
    using namespace kivo::gui;
    WriteScratch(bytes);
    const std::string& path = ScratchFile();
    // Format detection and the version check read the same file separately, so the checks below
    // cross-check them: a detected 5.5.3 or 4.4.3 format must agree with the version found.
    const InputFormat format = DetectInputFormat(path);
    const int version = CheckToxswaOutVersion(path);
    kivo::fuzz::Check(version == 0 || version == 4 || version == 5, "version is 0, 4 or 5");
    if (format == InputFormat::Toxswa553Out)
        kivo::fuzz::Check(version == 5, "5.5.3 detected, version 5");
    if (format == InputFormat::Toxswa443Out)
        kivo::fuzz::Check(version == 4, "4.4.3 detected, version 4");
    // Both column names are tried, and each must give distinct substance names and a segment count
    // of at least zero.
    for (const char* column : {"ConLiqWatLay", "ConLiqWatLayCur"}) {
        const std::vector<std::string> names = ReadSubstanceNames(path, column);
        for (std::size_t i = 0; i < names.size(); ++i) {
            for (std::size_t j = i + 1; j < names.size(); ++j)
                kivo::fuzz::Check(names[i] != names[j], "substance names are unique", names[i]);
        }
        kivo::fuzz::Check(CountSegmentColumns(path, column) >= 0, "segment count not negative");
    }
    const std::vector<std::string> names443 = ReadSubstanceNames443(path);
    for (std::size_t i = 0; i < names443.size(); ++i) {
        kivo::fuzz::Check(!names443[i].empty(), "4.4.3 substance names are not empty");
        for (std::size_t j = i + 1; j < names443.size(); ++j)
            kivo::fuzz::Check(names443[i] != names443[j], "4.4.3 names are unique", names443[i]);
    }
    // Up to the first 64 bytes also act as a file name for the default segment rule; they may hold
    // any byte, NUL included.
    const std::string name(bytes.substr(0, std::min<std::size_t>(bytes.size(), 64)));
    const int segment = DefaultCwaSegment(name);
    kivo::fuzz::Check(segment == 0 || segment == 1 || segment == 10 || segment == 20,
                      "default segment is 0, 1, 10 or 20", name);
}

void CheckHistogram(std::string_view bytes) {
    std::vector<double> values;
    // At most 64 doubles are taken at 8-byte steps, and trailing bytes that cannot fill a double
    // are dropped: 20 bytes give two candidates and leave 4 unused.
    for (std::size_t at = 0; at + sizeof(double) <= bytes.size() && values.size() < 64;
         at += sizeof(double)) {
        double value = 0.0;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        // The value list holds numbers read from the events table: finite ones.
        if (std::isfinite(value)) values.push_back(value);
    }
    if (values.empty()) return;
    // Low and high span every value, so each one lies inside the range passed to the class rule; a
    // single value gives low equal to high, and a class must still exist then.
    double low = values.front(), high = values.front();
    for (double value : values) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    const kivo::gui::HistogramClasses classes = kivo::gui::CountIntoClasses(values, low, high);
    kivo::fuzz::Check(!classes.bars.empty(), "at least one class");
    long counted = 0;
    // The class counts must add up to the number of values, so no value is lost or counted twice.
    for (const kivo::gui::THistogramBar& bar : classes.bars) counted += bar.count;
    kivo::fuzz::Check(counted == static_cast<long>(values.size()), "every value in a class");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = kivo::fuzz::AsText(data, size);
    // The low bit of the first byte decides whether the remaining text is read as doubles for the
    // histogram or written as a file for the readers.
    if (kivo::fuzz::TakeByte(text) & 1)
        CheckHistogram(text);
    else
        CheckFileReaders(text);
    return 0;
}
