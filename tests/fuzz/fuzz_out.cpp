// TOXSWA 4.4.3 and 5.5.3 .out line handling: any file content with any conversion settings
// converts or reports the line that cannot be converted, without a memory or
// undefined-behaviour fault.

#include "engine/preprocessing/conversions.h"
#include "tests/fuzz/conversion_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kivo::fuzz::ConversionInput input =
        kivo::fuzz::TakeConversionInput(kivo::fuzz::AsText(data, size));
    const kivo::AnalysisSettings& settings = input.settings;
    const kivo::OutFormat format =
        input.version553 ? kivo::Out553Format(settings.substanceSelection)
                         : kivo::Out443Format(settings.hourSelection, settings.substanceSelection);
    kivo::fuzz::RunConversion(input, [&format](const kivo::ConversionJob& job) {
        return kivo::ConvertOutLines(job, format);
    });
    return 0;
}
