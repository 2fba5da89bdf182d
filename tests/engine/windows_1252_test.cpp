// Paths reach the tables as UTF-8 and leave as Windows-1252.
#include "engine/windows_1252.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

struct ConversionCase {
    const char* name;
    std::string utf8;
    std::string windows1252;
};

void PrintTo(const ConversionCase& conversionCase, std::ostream* out) {
    *out << conversionCase.name;
}

class Utf8ToWindows1252Test : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Utf8ToWindows1252Test, Converts) {
    EXPECT_EQ(Utf8ToWindows1252(GetParam().utf8), GetParam().windows1252);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToWindows1252Test,
    ::testing::Values(ConversionCase{"ascii", "/data/run 1/", "/data/run 1/"},
                      ConversionCase{"latin1_letters", "/Gew\xC3\xA4sser \xC3\xA4 \xC2\xB5/",
                                     "/Gew\xE4sser \xE4 \xB5/"},
                      ConversionCase{"edges_of_latin1", "\xC2\xA0\xC3\xBF", "\xA0\xFF"},
                      // Characters of the bytes 80 to 9F: euro sign, dagger, Y with diaeresis.
                      ConversionCase{"windows_block", "\xE2\x82\xAC\xE2\x80\xA0\xC5\xB8",
                                     "\x80\x86\x9F"},
                      // One '?' per character without a byte: C1 control, Greek, CJK, emoji.
                      ConversionCase{"no_byte",
                                     "a\xC2\x81"
                                     "b\xCE\xA9"
                                     "c\xE6\xB0\xB4"
                                     "d\xF0\x9F\x8C\x8A",
                                     "a?b?c?d?"},
                      // Bytes outside a valid sequence are kept: Latin-1 text, a cut sequence, an
                      // overlong form, a surrogate, a lead byte at the end.
                      ConversionCase{"latin1_kept", "Gew\xE4sser \xB5", "Gew\xE4sser \xB5"},
                      ConversionCase{"cut_sequence", "\xE2\x82/", "\xE2\x82/"},
                      ConversionCase{"overlong", "\xC0\xAF\xE0\x80\xAF", "\xC0\xAF\xE0\x80\xAF"},
                      ConversionCase{"surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
                      ConversionCase{"beyond_unicode", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
                      ConversionCase{"lead_at_end", "x\xC3", "x\xC3"}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kivo
