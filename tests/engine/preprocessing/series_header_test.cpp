/*
 * Checks the header text that ConcentrationHeaderText builds from the analysis settings, the
 * source path and the segment, and that WriteConcentrationHeader writes exactly the same text. The
 * header has a title block with the program version and credits, then one line per setting, then
 * the column caption. A user-defined period adds the start and end lines, giving 23 lines instead
 * of 21. The lines are split with SplitTextLines and compared by index.
 */
#include "engine/preprocessing/series_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/text_lines.h"
#include "kivo_version.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

// An evaluationPeriod of 1 gives the user-defined header with period lines, and 0 gives the
// complete one. The unit name holds the single byte B5, the micro sign in Windows-1252, which must
// appear unchanged.
AnalysisSettings HeaderSettings(int evaluationPeriod) {
    AnalysisSettings settings;
    settings.evaluationPeriod = evaluationPeriod;
    settings.periodStart = 366;
    settings.periodEnd = 731;
    settings.substanceSelection = "Lindane";
    settings.hourSelection = "12h00";
    settings.unitName = "\xB5g/L";
    settings.unitFactor = 1.0f;
    return settings;
}

TEST(ConcentrationHeader, UserDefinedPeriodHasTwentyThreeLines) {
    const std::string text = ConcentrationHeaderText(HeaderSettings(1), "/runs/ditch.out", 5);
    const auto lines = SplitTextLines(text);
    ASSERT_EQ(lines.size(), 23u);
    // 86 characters: '#', a space and 84 hyphens.
    const std::string hyphens =
        "# ------------------------------------------------------------------------------------";
    EXPECT_EQ(hyphens.size(), 86u);
    EXPECT_EQ(lines[0], "#                             KIVO CONCENTRATION FILE");
    EXPECT_EQ(lines[1], hyphens);
    EXPECT_EQ(lines[2], "#                       KIVO - Kivoscope");
    EXPECT_EQ(lines[3], "#                                   Version " KIVO_VERSION " ");
    EXPECT_EQ(lines[4], hyphens);
    std::string credits;
    for (int i = 5; i <= 10; ++i) {
        EXPECT_EQ(lines[i].substr(0, 5), "#    ") << i;
        credits += std::string(lines[i]) + "\n";
    }
    // The phrase must occur at least twice in the joined credit lines, with the first occurrence
    // starting 40 characters before the last one.
    EXPECT_EQ(credits.find("the KIVO project"), credits.rfind("the KIVO project") - 40) << credits;
    EXPECT_EQ(lines[11], hyphens);
    const std::vector<std::string> rest = {
        "# Analysed source file:               /runs/ditch.out",
        "# Selected evaluation period:         User defined",
        "# Period start (t):                   366",
        "# Period end (t):                     731",
        "# Selected segment of the water body: 5",
        "# Selected substance: Lindane",
        "# Selected time: 12h00",
        "# Selected unit: \xB5g/L",
        "# Selected conversion factor: 1",
        "#",
        "# Date/Time\t\t\tt\t\tConcentration",
    };
    for (std::size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(lines[12 + i], rest[i]);
    // Every line, the last included, ends with CR LF.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
              std::count(text.begin(), text.end(), '\r'));
}

// Without the two period lines, every later setting moves up two lines. An empty hour selection
// still prints its label with the trailing space, and the factor 0.001 is printed as 0.001.
TEST(ConcentrationHeader, CompletePeriodHasTwentyOneLines) {
    AnalysisSettings settings = HeaderSettings(0);
    settings.hourSelection.clear();
    settings.unitName = "ng/L";
    settings.unitFactor = 0.001f;
    const std::string text = ConcentrationHeaderText(settings, "pond.out", 12);
    const auto lines = SplitTextLines(text);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[13], "# Selected evaluation period:         Complete");
    EXPECT_EQ(lines[14], "# Selected segment of the water body: 12");
    EXPECT_EQ(lines[16], "# Selected time: ");
    EXPECT_EQ(lines[17], "# Selected unit: ng/L");
    EXPECT_EQ(lines[18], "# Selected conversion factor: 0.001");
}

// The label depends on the path: "pa.cwa" gives Parent, "m1.cwa" and "m2.cwa" give the
// metabolites, and any other path shows substanceSelection. The match is a substring anywhere in
// the path, even in a directory name.
TEST(ConcentrationHeader, SubstanceLabel) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:/x/abcpa.cwa", "Parent"},
        {"/x/abcm2.cwa", "Metabolite 2"},
        {"/x/run_m1.cwa", "Metabolite 1"},
        {"/x/ABCPA.CWA", "Lindane"},  // the tests are case-sensitive
        {"/x/abcpa.out", "Lindane"},
        {"/x/pa.cwa.d/run.out", "Parent"},  // anywhere in the path
    };
    for (const auto& [path, label] : cases) {
        const std::string text = ConcentrationHeaderText(HeaderSettings(0), path, 1);
        const auto lines = SplitTextLines(text);
        EXPECT_EQ(lines[15], std::string("# Selected substance: ") + label) << path;
    }
}

// The file is read back only after Close returns true, and it must equal the text built from the
// same arguments.
TEST(ConcentrationHeader, WriterWritesTheSameText) {
    test::TempDir dir;
    TextFileWriter out;
    ASSERT_TRUE(out.Open(dir.File("h.con")));
    WriteConcentrationHeader(out, HeaderSettings(1), "a.cwa", 3);
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(test::ReadFile(dir.File("h.con")),
              ConcentrationHeaderText(HeaderSettings(1), "a.cwa", 3));
}

}  // namespace
}  // namespace kivo
