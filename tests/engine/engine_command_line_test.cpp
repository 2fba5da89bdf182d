/*
 * Runs the engine program as its own process with each argument list and compares its exit code
 * and full console output with the expected text. A test also checks that the usage text names
 * unattended runs and exit codes.
 */
#include <gtest/gtest.h>

#include "engine/command_line.h"
#include "kivo_version.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    std::string output;
};

// Lets gtest name a failing parameter by its case name rather than by its bytes.
void PrintTo(const CommandLineCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

const std::string kUsageHint = " Please start the program as follows: KIVO yoursettings.kvo\n";

class EngineCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

// The information options answer only when they stand alone; everything else is a run.
TEST_P(EngineCommandLineTest, ProgramAnswersOrRuns) {
    test::TempDir directory;
    // A real file named "--help" in the working folder shows that a lone "--help" still prints the
    // usage. Only "./--help" reaches the file as settings, and its single comment line then fails
    // for lack of thresholds and inputs.
    test::WriteFile(directory.File("--help"), "# a settings file named like the option\n");
    const CommandLineCase& testCase = GetParam();

    test::ProcessResult result =
        test::RunProgram(KIVO_ENGINE_PROGRAM, testCase.arguments, directory.Path().string());

    EXPECT_EQ(result.exitCode, testCase.exitCode);
    EXPECT_EQ(result.output, testCase.output);
}

// Option names are case-sensitive, so "--Version" is taken as a missing settings file. Two options
// together count as too many parameters, and both of these cases exit with 1.
INSTANTIATE_TEST_SUITE_P(
    Arguments, EngineCommandLineTest,
    ::testing::Values(
        CommandLineCase{"help", {"--help"}, 0, EngineUsageText()},
        CommandLineCase{"version", {"--version"}, 0, "KIVO (Kivoscope) " KIVO_VERSION "\n"},
        CommandLineCase{"help_with_more",
                        {"--help", "--version"},
                        1,
                        "Too many parameters provided!" + kUsageHint},
        CommandLineCase{"other_case", {"--Version"}, 1, "Settings file \"--Version\" not found!\n"},
        CommandLineCase{"settings_named_like_option",
                        {"./--help"},
                        1,
                        "The following error(s) occurred while reading file \"./--help\":\n\n"
                        "- No threshold levels defined!\n- No input files defined!\n\n"}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

TEST(EngineUsageText, NamesUnattendedRunsAndExitCodes) {
    const std::string usage = EngineUsageText();
    EXPECT_NE(usage.find("Usage: KIVO SETTINGS_FILE\n"), std::string::npos);
    EXPECT_NE(usage.find("it never waits"), std::string::npos);
    EXPECT_NE(usage.find("KIVO settings.kvo </dev/null"), std::string::npos);
    EXPECT_NE(usage.find("Exit codes: 0"), std::string::npos);
}

}  // namespace
}  // namespace kivo
