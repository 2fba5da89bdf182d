/*
 * Checks the naming and formatting helpers of the result tables against literal values and against
 * the expected tables in the test data. File names join a base and a fixed suffix. ResultFileBase
 * and EntryResultBase derive the base from an input path in two different ways. Title lines
 * combine column titles with unit brackets, and the cell helpers give threshold, percentile,
 * window-size and joined cells.
 */
#include "common/result_tables.h"

#include <gtest/gtest.h>

#include "common/code_tables.h"
#include "common/file_naming.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

// Concentration bracket first, AUC bracket second, as the title tests below use them.
const UnitBrackets kMilligrams{" [mg/L]", " [h*mg/L]"};

std::string FirstLine(const std::string& relative) {
    const std::string text = test::ReadFile(test::TestDataPath(relative));
    // The text up to the first CR LF, which is the title line without its line end.
    return text.substr(0, text.find("\r\n"));
}

TEST(ResultTables, FileNamesOfTheSeriesAndOverviewTables) {
    EXPECT_EQ(SeriesTableName("ditch_seg5", ResultTable::Events), "ditch_seg5_events.txt");
    EXPECT_EQ(SeriesTableName("ditch_seg5", ResultTable::EventSummary),
              "ditch_seg5_event summary.txt");
    EXPECT_EQ(SeriesTableName("ditch_seg5", ResultTable::MovingWindowSummary),
              "ditch_seg5_moving window summary.txt");
    // An empty base still gets the underscore before the suffix.
    EXPECT_EQ(SeriesTableName("", ResultTable::Events), "_events.txt");
    EXPECT_EQ(OverviewTableName(ResultTable::Events), "Overview_Events.txt");
    EXPECT_EQ(OverviewTableName(ResultTable::EventSummary), "Overview_EventSummary.txt");
    EXPECT_EQ(OverviewTableName(ResultTable::MovingWindowSummary),
              "Overview_MovingWindowSummary.txt");
}

TEST(ResultTables, ResultFileBaseCutsDirectoryAndFourCharacters) {
    // The base loses its directory and then exactly four characters, so ".cn" costs one letter of
    // the name and "a.co" ends empty.
    const std::pair<const char*, const char*> cases[] = {
        {"ditch_seg5.con", "ditch_seg5"},
        {"/data/series.con", "series"},
        {"/data/series.cn", "serie"},  // the last four characters go, whatever they are
        {"/data/a.co", ""},
        {"x.con", "x"},
        {".con", ""},
        {"", ""},
    };
    for (const auto& [file, base] : cases) EXPECT_EQ(ResultFileBase(file), base) << file;
}

// For the TOXSWA sources the viewer's base is the analysis' base of the converted series; a
// concentration file keeps the base the viewer has always looked for.
TEST(ResultTables, EntryResultBaseMatchesTheAnalysisForConvertedSeries) {
    // For each TOXSWA source and segment 7, the viewer's base must equal the base the analysis
    // derives from the converted concentration file name.
    for (int source : {toxswa_data, toxswa_out_data, toxswa_out_data_553}) {
        for (const char* input : {"/in/run1.out", "/in/a.b.cwa", "relative/pond", "x"}) {
            EXPECT_EQ(EntryResultBase(input, source, 7),
                      ResultFileBase(ConcentrationFileName(input, 7)))
                << source << " " << input;
        }
    }
    // "run1.out" with segment 1 gives "run1_seg1".
    EXPECT_EQ(EntryResultBase("/in/run1.out", toxswa_out_data_553, 1), "run1_seg1");
    EXPECT_EQ(EntryResultBase("/data/series.con", conc_data, -1), "series");
    EXPECT_EQ(EntryResultBase("/data/series.con", conc_data, -1),
              ResultFileBase("/data/series.con"));
    // Another extension length: the analysis cuts four characters, the viewer the extension.
    EXPECT_EQ(EntryResultBase("/data/series.conc", conc_data, -1), "series");
    EXPECT_EQ(ResultFileBase("/data/series.conc"), "series.");
}

TEST(ResultTables, TitleLinesAreThoseOfTheWrittenTables) {
    EXPECT_EQ(TitleLine(kEventsTitles, kMilligrams),
              FirstLine("analysis/expected/alpha_events.txt"));
    EXPECT_EQ(TitleLine(kSummaryTitles, kMilligrams),
              FirstLine("analysis/expected/alpha_event summary.txt"));
    EXPECT_EQ(TitleLine(kWindowTitles, kMilligrams),
              FirstLine("analysis/expected/alpha_moving window summary.txt"));
    // The overview title line is the source titles, a tab, then the events titles.
    EXPECT_EQ(TitleLine(kOverviewPrefixTitles, kMilligrams) + '\t' +
                  TitleLine(TitlesOf(ResultTable::Events), kMilligrams),
              FirstLine("analysis/expected/Overview_Events.txt"));
}

TEST(ResultTables, TitlesTakeTheUnitTexts) {
    const UnitBrackets factor{" [Unit: kg; Factor: 2]", " [Unit: h*kg; Factor: 2]"};
    EXPECT_EQ(TitleText(kEventsTitles[EventsColumn::MaxConcentration], factor),
              "Max.conc. [Unit: kg; Factor: 2]");
    EXPECT_EQ(TitleText(kSummaryTitles[SummaryColumn::AucBackground], factor),
              "AUC-background [Unit: h*kg; Factor: 2]");
    EXPECT_EQ(TitleText(kEventsTitles[EventsColumn::T], factor), "t [days]");
    // An empty title list gives an empty line.
    EXPECT_EQ(TitleLine({}, factor), "");
}

TEST(ResultTables, CellsAndRowLabels) {
    EXPECT_EQ(ThresholdCell(0.001, true), "1.000e-03 (zero level)");
    EXPECT_EQ(ThresholdCell(0.001, false), "1.000e-03");
    EXPECT_EQ(ThresholdCell(12.5, false), "1.250e+01");
    EXPECT_EQ(ThresholdCell(0.0, true).substr(0, 9), "0.000e+00");
    // Five fixed levels followed by the user percentile, even when it repeats one of them, as 50
    // does.
    EXPECT_EQ(PercentileLevels(95), (std::vector<int>{10, 25, 50, 75, 90, 95}));
    EXPECT_EQ(PercentileLevels(50), (std::vector<int>{10, 25, 50, 75, 90, 50}));
    EXPECT_EQ(PercentileLabel(10, false), "10th");
    EXPECT_EQ(PercentileLabel(95, true), "95th (user defined)");
    // The suffix is always "th", so 1 gives "1th" and 2 gives "2th".
    EXPECT_EQ(PercentileLabel(1, true), "1th (user defined)");
    EXPECT_EQ(PercentileLabel(2, false), "2th");
    EXPECT_EQ(WindowSizeCell(7, false), "7");
    EXPECT_EQ(WindowSizeCell(56, true), "56 (user defined)");
    const std::string cells[] = {"a", "", "b"};
    EXPECT_EQ(JoinCells(cells), "a\t\tb");
}

TEST(ResultTables, WindowSizesEndWithTheUserWindow) {
    // Ten fixed sizes with the user size last, at index kWindowCount - 1.
    EXPECT_EQ(WindowSizes(56),
              (std::array<int, kWindowCount>{1, 2, 4, 7, 14, 21, 28, 42, 50, 100, 56}));
    EXPECT_EQ(WindowSizes(7)[kWindowCount - 1], 7);
}

}  // namespace
}  // namespace kivo
