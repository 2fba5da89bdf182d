// TOXSWA .cwa line handling: any file content with any conversion settings converts or
// reports the line that cannot be converted, without a memory or undefined-behaviour fault.

#include "engine/preprocessing/conversions.h"
#include "tests/fuzz/conversion_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kivo::fuzz::ConversionInput input =
        kivo::fuzz::TakeConversionInput(kivo::fuzz::AsText(data, size));
    kivo::fuzz::RunConversion(input, kivo::ConvertCwaLines);
    return 0;
}
