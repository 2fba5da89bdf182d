#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/analysis_settings.h"
#include "common/text_lines.h"
#include "engine/base/text_file_writer.h"
#include "engine/preprocessing/conversion_frame.h"
#include "tests/fuzz/fuzz_support.h"

namespace kivo::fuzz {

/// The settings of one conversion, taken from the first eight bytes of a fuzz input:
/// 0 segment (byte % 12 - 1); 1 flags (bit 0 user defined period, bits 1-2 unit factor 1,
/// 0.001, 1000 or bytes 4-7 as a float, bit 3 hour selection FULL, bits 4-5 substance,
/// bit 6 for the 5.5.3 format); 2 period start; 3 period end; 4-7 the float.
struct ConversionInput {
    AnalysisSettings settings;
    TInputFileAndSegment entry;
    bool version553 = false;
    std::string_view file;  ///< the rest: the input file's bytes
};

inline ConversionInput TakeConversionInput(std::string_view text) {
    static constexpr const char* kSubstances[] = {"", "A", "CMPA", "METB"};
    ConversionInput input;
    AnalysisSettings& settings = input.settings;
    input.entry.fileName = "fuzz";
    input.entry.segment = TakeByte(text) % 12 - 1;
    const std::uint8_t flags = TakeByte(text);
    settings.evaluationPeriod = flags & 1;
    settings.periodStart = TakeByte(text);
    settings.periodEnd = TakeByte(text);
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | TakeByte(text);
    static constexpr float kFactors[] = {1.0f, 0.001f, 1000.0f};
    const int factorKind = (flags >> 1) & 3;
    if (factorKind < 3) {
        settings.unitFactor = kFactors[factorKind];
    } else {
        std::memcpy(&settings.unitFactor, &bits, sizeof bits);
    }
    settings.hourSelection = (flags & 8) != 0 ? "FULL" : "HALF";
    settings.substanceSelection = kSubstances[(flags >> 4) & 3];
    input.version553 = (flags & 64) != 0;
    input.file = text;
    return input;
}

/// Runs a line converter over the input's bytes; the rows go to /dev/null.
template <typename Convert>
std::string RunConversion(const ConversionInput& input, Convert convert) {
    static TextFileWriter out;
    if (!out.IsOpen()) out.Open("/dev/null");
    TextLineReader in;
    Check(in.Open(MemoryStream(input.file)), "memory stream opens");
    std::string error = convert(ConversionJob{input.settings, input.entry, in, &out});
    Check(!in.Failed(), "read failure on a memory stream");
    return error;
}

}  // namespace kivo::fuzz
