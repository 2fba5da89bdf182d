/*
 * Tests the conversion frame through the fixture's ConvertCwaFiles. It checks which series file
 * each input entry gets, where that file is written, what the console shows, and how read and
 * write failures end the run without partial or temporary files. A last test checks the two number
 * parsers: LeadingNumber on a text's prefix and ParseWholeNumber on the whole text.
 */
#include "engine/preprocessing/conversion_frame.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/temporary_files.h"
#include "engine/preprocessing/conversions.h"
#include "tests/engine/preprocessing/conversion_fixture.h"

namespace kivo::test {
namespace {

using ConversionFrameTest = ConversionTest;
namespace fs = std::filesystem;

TEST_F(ConversionFrameTest, WritesOneListedSeriesPerEntryInTheOutputDirectory) {
    // A name left from before must be replaced, not kept or appended to.
    state.ConcentrationFiles = {"stale.con"};
    AddInput("segments.cwa", 1);
    // The two entries differ only in the segment, which goes into the series name as "_seg" and
    // the number.
    AddInput("segments.cwa", 5);
    ASSERT_EQ(ConvertCwaFiles(state), 0);

    // The comparison uses the canonical form, so links or relative parts in the TempDir path do
    // not matter.
    EXPECT_EQ(fs::current_path(), fs::canonical(output.Path()));
    EXPECT_EQ(state.ConcentrationFiles,
              (std::vector<std::string>{"segments_seg1.con", "segments_seg5.con"}));
    // The console gets one line per entry, naming the input as listed rather than its resolved
    // path.
    EXPECT_EQ(console.str(),
              "Preprocessing file:\tsegments.cwa\nPreprocessing file:\tsegments.cwa\n");
    EXPECT_EQ(Rows("segments_seg1.con", "segments.cwa", 1).front(),
              "01-Jan-1980-00h00\t0.000\t0.0015");
    EXPECT_EQ(Rows("segments_seg5.con", "segments.cwa", 5).front(),
              "01-Jan-1980-00h00\t0.000\t2.5");
}

TEST_F(ConversionFrameTest, MissingOutputDirectoryEndsTheRunAndWritesNothingElsewhere) {
    // With the working directory in the TempDir, anything written relative to it would make the
    // is_empty check below fail.
    fs::current_path(output.Path());
    state.settings.outputDirectory = output.File("absent");
    AddInput("segments.cwa", 5);
    EXPECT_EQ(FatalMessage([&] { return ConvertCwaFiles(state); }),
              "Error while writing into output directory \"" + output.File("absent") + "\"!");
    EXPECT_TRUE(fs::is_empty(output.Path()));
}

TEST_F(ConversionFrameTest, FileErrorsEndTheRunAndKeepWhatWasComplete) {
    struct ErrorCase {
        const char* name;
        std::vector<std::string> inputs;
        const char* blockingDirectory;  // makes this output name impossible to create
        const char* message;
    };
    const ErrorCase cases[] = {
        {"missing input after a converted one",
         {"segments.cwa", "missing.cwa"},
         nullptr,
         "Error while reading file \"missing.cwa\"!"},
        {"output cannot be created",
         {"segments.cwa"},
         "segments_seg1.con",
         "Error while writing file \"segments_seg1.con\"!"},
        {"both",
         {"missing.cwa"},
         "missing_seg1.con",
         "Error while reading file \"missing.cwa\"!Error while writing file "
         "\"missing_seg1.con\"!"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir directory;
        state.settings.outputDirectory = directory.Path().string();
        if (c.blockingDirectory) {
            // The final name and the temporary name it is written under.
            fs::create_directory(directory.Path() / c.blockingDirectory);
            // The temporary name is blocked too, so the write cannot succeed under either name.
            fs::create_directory(TemporaryPathFor(directory.File(c.blockingDirectory)));
        }
        state.settings.inputFiles.clear();
        for (const std::string& input : c.inputs) AddInput(input, 1);

        // In the third case the read message and the write message follow each other with no blank
        // between.
        EXPECT_EQ(FatalMessage([&] { return ConvertCwaFiles(state); }), c.message);
        // The list of series names covers every entry, including those the failure kept from being
        // converted.
        EXPECT_EQ(state.ConcentrationFiles.size(), c.inputs.size());
        // The failing entry's series is absent (no partial file), and no temporary file stays.
        if (c.inputs.back() == "missing.cwa" && !c.blockingDirectory) {
            EXPECT_FALSE(fs::exists(directory.File("missing_seg1.con")));
            EXPECT_NE(ReadFile(directory.File("segments_seg1.con")).find("\t0.0015\r\n"),
                      std::string::npos);
        }
        for (const auto& entry : fs::directory_iterator(directory.Path())) {
            // Blocking directories include a temporary name on purpose, so the check for left-over
            // temporary files is skipped then.
            if (c.blockingDirectory) break;
            EXPECT_FALSE(IsTemporaryFileName(entry.path().string())) << entry.path();
        }
        fs::current_path(output.Path());  // leave the directory before it is removed
    }
}

TEST(ConversionNumbersTest, LeadingNumberReadsThePrefixAndWholeNumberTheWholeText) {
    struct NumberCase {
        const char* text;
        double leading;
        bool whole;
    };
    const NumberCase cases[] = {
        {"1.5E-03", 0.0015, true}, {"0.000000E+00", 0.0, true}, {"+2", 2.0, true},
        {"-2.5", -2.5, true},      {".5", 0.5, true},           {"12.5abc", 12.5, false},
        {"1e", 1.0, false},        {"abc", 0.0, false},         {"", 0.0, false},
        {"inf", 0.0, false},       {"nan", 0.0, false},         {"1e999", HUGE_VAL, false},
        {"+-1", 0.0, false},       {"n/a", 0.0, false},
    };
    // LeadingNumber gives 0 when no number starts the text, treats "inf" and "nan" as no number,
    // and passes on HUGE_VAL for "1e999". ParseWholeNumber succeeds only when the whole text is
    // one finite number, so "12.5abc", "1e" and "1e999" fail.
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LeadingNumber(c.text), c.leading);
        double value = 0.0;
        EXPECT_EQ(ParseWholeNumber(c.text, value), c.whole);
    }
}

}  // namespace
}  // namespace kivo::test
