/*
 * Checks the engine's moving-window sums and summaries against a plain ring summation. Test series
 * come from MixedSeries or NonNegativeSeries, and ReferenceWindowSums gives the expected sums.
 * FastWindowSums and FillWindowSums must match those sums bit for bit under each forced vector
 * width and thread count, and SameBits does the comparing. MovingWindows is driven by Reset, one
 * UpdateWindows per value, then Finish before Aucs and Twacs are read. The summary fixture writes
 * each summary three ways, without Finish, with Finish and on three threads, and requires
 * identical file bytes and console lines.
 */
#include "engine/moving_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/number_formats.h"
#include "engine/base/text_file_writer.h"
#include "engine/console.h"
#include "engine/conventions.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

// Values whose sums depend on the order of the additions: peaks up to 1e300 next to tiny
// and subnormal values, negatives and both zeros.
std::vector<double> MixedSeries(std::size_t count, std::uint64_t seed) {
    // A fixed seed makes each series reproducible, so a failing length and row count can be rerun
    // exactly.
    std::mt19937_64 random(seed);
    std::vector<double> values(count);
    for (double& value : values) {
        const std::uint64_t draw = random();
        // The top 53 bits of the draw are scaled into [0, 1) and shifted by 0.5, so the mantissa
        // lies in [0.5, 1.5): a draw of 0 gives 0.5 and the largest draw gives just under 1.5.
        const double mantissa = static_cast<double>(draw >> 11) * 0x1p-53 + 0.5;
        // The last decimal digit of the draw picks the kind: 0 and 1 give the two zeros, 2 a huge
        // value, 3 a tiny one, 4 a negative one and the other five digits a moderate value.
        switch (draw % 10) {
            case 0:
                value = 0.0;
                break;
            case 1:
                value = -0.0;
                break;
            case 2:
                // The exponent runs from 0 to 996, so with the mantissa below 1.5 the value stays
                // under about 1.5 * 2^996.
                value = std::ldexp(mantissa, static_cast<int>(draw % 997));
                break;
            case 3:
                // Exponents from -1070 to -1011 reach below 2^-1022, so some of these values are
                // subnormal.
                value = std::ldexp(mantissa, -1070 + static_cast<int>(draw % 60));
                break;
            case 4:
                value = -std::ldexp(mantissa, static_cast<int>(draw % 80) - 40);
                break;
            default:
                value = std::ldexp(mantissa, static_cast<int>(draw % 40) - 20);
                break;
        }
    }
    return values;
}

::testing::AssertionResult SameBits(const std::vector<double>& actual,
                                    const std::vector<double>& expected) {
    // A size mismatch is reported first, because the element loop below assumes equal lengths.
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << "sizes " << actual.size() << " and " << expected.size();
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // Comparing bit patterns tells -0.0 from 0.0 and catches a last-bit rounding difference,
        // which == would treat as equal for the zeros.
        if (std::bit_cast<std::uint64_t>(actual[i]) != std::bit_cast<std::uint64_t>(expected[i])) {
            return ::testing::AssertionFailure()
                   << "value " << i << ": " << actual[i] << " and " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// Each sum is divided by the window length in samples, the same division the TWAC lists are
// compared against.
std::vector<double> Means(const std::vector<double>& sums, long long length) {
    std::vector<double> means;
    for (double sum : sums) means.push_back(sum / static_cast<double>(length));
    return means;
}

// Every kernel the processor has (AVX-512, AVX2, SSE2), each forced in turn; a width the
// processor lacks falls back to a narrower one.
constexpr VectorWidth kWidths[] = {VectorWidth::Widest, VectorWidth::Avx2, VectorWidth::Sse2};

const char* WidthName(VectorWidth width) {
    // Any width other than the two named ones is reported as SSE2.
    return width == VectorWidth::Widest ? "widest" : width == VectorWidth::Avx2 ? "AVX2" : "SSE2";
}

TEST(WindowSums, FastSumsEqualTheRingSumsBitForBit) {
    const long long lengths[] = {1, 2, 3, 5, 16, 24, 33, 48, 97, 168, 2400};
    for (long long length : lengths) {
        // Rows length - 1 give no full window, length gives exactly one, and the longer counts
        // give many; for length 1 the first count is an empty series.
        const long long seriesLengths[] = {length - 1, length,          length + 1,
                                           2 * length, 2 * length + 17, 7 * length + 5};
        for (long long count : seriesLengths) {
            // The seed mixes the row count and length, so each pair gets its own series.
            const std::vector<double> series = MixedSeries(count, count * 131 + length);
            const std::vector<double> reference = ReferenceWindowSums(series, length);
            SCOPED_TRACE("length " + std::to_string(length) + ", rows " + std::to_string(count));
            // A series of count rows has count - length + 1 windows, clamped at zero: length 5 and
            // 4 rows give 0, and 10 rows give 6.
            EXPECT_EQ(reference.size(),
                      static_cast<std::size_t>(std::max(0LL, count - length + 1)));
            for (const VectorWidth width : kWidths) {
                EXPECT_TRUE(SameBits(FastWindowSums(series, length, width), reference))
                    << WidthName(width);
            }
        }
    }
}

// Non-negative values, which long windows sum by chains: terms of many sizes, zero runs,
// subnormal values, halves that make ties, and values near the top of the double range whose
// sums overflow.
std::vector<double> NonNegativeSeries(std::size_t count, int kind, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<double> values(count);
    for (double& value : values) {
        const std::uint64_t draw = random();
        const double mantissa = static_cast<double>(draw >> 11) * 0x1p-53 + 0.5;
        // The kind is fixed for the whole series, so each run tests one distribution of terms.
        switch (kind) {
            case 0:
                value = std::ldexp(mantissa, static_cast<int>(draw % 40) - 20);
                break;
            case 1:
                value =
                    draw % 3 == 0 ? 0.0 : std::ldexp(mantissa, static_cast<int>(draw % 80) - 60);
                break;
            case 2:
                // Multiples of 0.125 from 0 to 0.875 are exact in binary, so partial sums often
                // land exactly halfway between doubles.
                value = static_cast<double>(draw % 8) * 0.125;
                break;
            case 3:
                // One draw in five has an exponent from 1000 to 1022, close to the largest double,
                // so a few of these in one window overflow to infinity.
                value = draw % 5 == 0 ? std::ldexp(mantissa, 1000 + static_cast<int>(draw % 23))
                                      : mantissa;
                break;
            default:
                value = draw % 4 == 0
                            ? -0.0
                            : static_cast<double>(draw % 7) * 0x1p-1074 +
                                  std::ldexp(mantissa, -1060 + static_cast<int>(draw % 30));
                break;
        }
    }
    return values;
}

TEST(WindowSums, LongWindowsOfNonNegativeValuesEqualTheRingSumsOnAnyNumberOfThreads) {
    for (int kind = 0; kind < 5; ++kind) {
        for (long long length : {2048LL, 2500LL, 9000LL}) {
            // The longest series is enough work for threads to share it.
            const long long longest = length == 2048 && kind == 1 ? 70000 : 0;
            // The second count is 4 * length + 17 (8209 and 10017) for the shorter windows and 2 *
            // 9000 + 17 for the longest.
            for (long long count : {length, (length < 9000 ? 4 : 2) * length + 17, longest}) {
                if (count == 0) continue;
                const std::vector<double> series = NonNegativeSeries(count, kind, count * 7 + kind);
                const std::vector<double> reference = ReferenceWindowSums(series, length);
                SCOPED_TRACE("kind " + std::to_string(kind) + ", length " + std::to_string(length) +
                             ", rows " + std::to_string(count));
                for (unsigned threads : {1u, 3u}) {
                    for (const VectorWidth width : kWidths) {
                        std::vector<double> sums;
                        // FillWindowSums writes into the caller's vector and takes the vector
                        // width and thread count explicitly.
                        FillWindowSums(series, length, sums, width, threads);
                        EXPECT_TRUE(SameBits(sums, reference))
                            << threads << " threads, " << WidthName(width);
                    }
                }
            }
        }
    }
}

TEST(WindowSums, RingSumsAreSlotOrderSumsFromZero) {
    // Rows 2 to 4 find the ring at {x0, x1, x2}, {x3, x1, x2} and {x3, x4, x2}; a running sum
    // (add the new sample, subtract the old) would round differently.
    const std::vector<double> series = {1e16, 1.0, -1e16, 1.0, 3.0};
    const std::vector<double> expected = {((0.0 + 1e16) + 1.0) + -1e16, ((0.0 + 1.0) + 1.0) + -1e16,
                                          ((0.0 + 1.0) + 3.0) + -1e16};
    EXPECT_TRUE(SameBits(ReferenceWindowSums(series, 3), expected));
    EXPECT_TRUE(SameBits(FastWindowSums(series, 3), expected));
    // Each sum starts from +0.0, and 0.0 + -0.0 is +0.0, so windows of one negative zero give
    // positive zeros.
    EXPECT_TRUE(SameBits(ReferenceWindowSums({-0.0, -0.0}, 1), {0.0, 0.0}));
    EXPECT_TRUE(SameBits(FastWindowSums({-0.0, -0.0}, 1), {0.0, 0.0}));
}

TEST(WindowSums, WindowWithoutSlotsHasNoValues) {
    const std::vector<double> series = {1.0, 2.0, 3.0};
    // A window of length 0 yields no sums, and an empty series yields none even for length 1.
    EXPECT_TRUE(ReferenceWindowSums(series, 0).empty());
    EXPECT_TRUE(FastWindowSums(series, 0).empty());
    EXPECT_TRUE(FastWindowSums({}, 1).empty());
}

TEST(MovingWindows, EveryWindowMatchesTheRingForConsecutiveSeries) {
    MovingWindows windows;
    for (int series = 0; series < 2; ++series) {
        // The two series use hourly (24) and six-hourly (4) steps, with 2500 and 1000 rows.
        const int stepsPerDay = series == 0 ? 24 : 4;
        const std::vector<double> values = MixedSeries(series == 0 ? 2500 : 1000, 7 + series);
        // The same object is reused for the second series, so any state left by the first would
        // show up as mismatched sums.
        windows.Reset(stepsPerDay, 3);
        for (double value : values) windows.UpdateWindows(value);
        windows.Finish();
        const auto sizes = WindowSizes(3);
        for (int k = 0; k < kWindowCount; ++k) {
            // Window lengths in samples are days times steps per day, e.g. 2 days at 4 steps give
            // 8.
            const long long length = static_cast<long long>(sizes[k]) * stepsPerDay;
            SCOPED_TRACE("series " + std::to_string(series) + ", window " + std::to_string(k));
            EXPECT_EQ(windows.LengthSamples(k), length);
            const std::vector<double> reference = ReferenceWindowSums(values, length);
            EXPECT_TRUE(SameBits(windows.Aucs(k), reference));
            // TWAC must equal the reference sum divided by the length, with the same bits.
            EXPECT_TRUE(SameBits(windows.Twacs(k), Means(reference, length)));
        }
    }
}

TEST(MovingWindows, HourlySeriesOfTwoDays) {
    MovingWindows windows;
    // 48 hourly rows cover two days, so the 56-day user window and every fixed window longer than
    // two days get no values.
    windows.Reset(24, 56);
    std::vector<double> values;
    double sum = 0.0;
    for (int row = 0; row < 48; ++row) {
        values.push_back(0.1 * row + 0.01);
        sum += values.back();
        windows.UpdateWindows(values.back());
    }
    windows.Finish();
    // The one-day window slides over 48 - 24 + 1 = 25 positions, while the two-day window fits
    // exactly once.
    EXPECT_EQ(windows.Aucs(0).size(), 25u);
    ASSERT_EQ(windows.Aucs(1).size(), 1u);
    // The loop above sums from 0.0 in row order, as the ring does, so the single two-day sum must
    // equal it exactly.
    EXPECT_EQ(windows.Aucs(1)[0], sum);
    EXPECT_EQ(windows.Twacs(1)[0], sum / 48.0);
    for (int k = 2; k < kWindowCount; ++k) EXPECT_TRUE(windows.Aucs(k).empty()) << k;
}

TEST(MovingWindows, ConstantSeriesGivesLengthTimesValue) {
    MovingWindows windows;
    windows.Reset(24, 3);
    for (int row = 0; row < 24 * 120; ++row) windows.UpdateWindows(0.25);
    windows.Finish();
    for (int k = 0; k < kWindowCount; ++k) {
        const long long length = windows.LengthSamples(k);
        // The 2880 rows give 2880 - length + 1 windows per size.
        ASSERT_EQ(windows.Aucs(k).size(), static_cast<std::size_t>(24 * 120 - length + 1));
        // Sums of 0.25 stay exact at these sizes, so every AUC is exactly 0.25 times the length
        // and every TWAC is 0.25.
        for (double auc : windows.Aucs(k)) ASSERT_EQ(auc, 0.25 * static_cast<double>(length));
        for (double twac : windows.Twacs(k)) ASSERT_EQ(twac, 0.25);
    }
}

TEST(MovingWindows, WindowsWithoutSlotsOrTooLongHaveNoValues) {
    struct Case {
        int stepsPerDay;
        int userWindowSize;
        long long userLength;
        int windowsWithValues;
    };
    // The rows are the user window of 0 days, which leaves the ten fixed windows; 0 steps per day,
    // which makes every length 0; and 2e9 days, whose 4.8e10 samples only fit in a long long.
    const Case cases[] = {
        {24, 0, 0, 10},                       // user window of no days
        {0, 56, 0, 0},                        // a series of one row has no steps per day
        {24, 2000000000, 48000000000LL, 10},  // far longer than any series, without overflow
    };
    for (const Case& c : cases) {
        MovingWindows windows;
        windows.Reset(c.stepsPerDay, c.userWindowSize);
        for (int row = 0; row < 24 * 100; ++row) windows.UpdateWindows(1.0);
        windows.Finish();
        // The last window index is the user window, whose sample length each case checks.
        EXPECT_EQ(windows.LengthSamples(kWindowCount - 1), c.userLength);
        int withValues = 0;
        for (int k = 0; k < kWindowCount; ++k) withValues += windows.Aucs(k).empty() ? 0 : 1;
        EXPECT_EQ(withValues, c.windowsWithValues) << c.stepsPerDay << " " << c.userWindowSize;
    }
}

class MovingWindowSummary : public ::testing::Test {
  protected:
    // The console streams point into this fixture, so they are detached before it is destroyed.
    void TearDown() override { SetConsoleStreams(nullptr, nullptr); }

    // Writes the summary of `values` as the engine does (each window computed on its own,
    // the means taken from the sorted sums where they follow them) and returns the file
    // text; the console goes to `console_`. The summary of the lists that Finish keeps,
    // sorted separately, must give the same bytes. The console holds this summary's lines.
    std::string Summary(const AnalysisSettings& settings, int stepsPerDay,
                        const std::vector<double>& values) {
        // The console buffer is cleared, so each call's lines can be compared on their own.
        console_.str("");
        const std::string text = SummaryText(settings, stepsPerDay, values, false, console_, keys_);
        std::ostringstream keptConsole;
        // Each comparison run gets its own 20 keys, since every warning consumes one.
        std::istringstream keptKeys{std::string(20, 'k')};
        EXPECT_EQ(SummaryText(settings, stepsPerDay, values, true, keptConsole, keptKeys), text);
        EXPECT_EQ(keptConsole.str(), console_.str());
        // Windows computed side by side on several threads give the same bytes and lines.
        std::ostringstream threadsConsole;
        std::istringstream threadsKeys{std::string(20, 'k')};
        EXPECT_EQ(SummaryText(settings, stepsPerDay, values, false, threadsConsole, threadsKeys, 3),
                  text);
        EXPECT_EQ(threadsConsole.str(), console_.str());
        return text;
    }

    // A fresh MovingWindows is built for each call, so the three runs share no state.
    static std::string SummaryText(const AnalysisSettings& settings, int stepsPerDay,
                                   const std::vector<double>& values, bool keepLists,
                                   std::ostringstream& console, std::istringstream& keys,
                                   unsigned threads = 1) {
        MovingWindows windows;
        windows.Reset(stepsPerDay, settings.userWindowSize);
        // The thread count is set before any value is added.
        windows.SetThreads(threads);
        for (double value : values) windows.UpdateWindows(value);
        if (keepLists) windows.Finish();
        // The console is redirected before writing, since the writer prints the warnings and reads
        // a key for each.
        SetConsoleStreams(&console, &keys);
        test::TempDir dir;
        TextFileWriter out;
        EXPECT_TRUE(out.Open(dir.File("summary.txt")));
        const bool allFit = WriteMovingWindowSummary(out, settings, windows);
        EXPECT_TRUE(out.Close());
        const std::string text = test::ReadFile(dir.File("summary.txt"));
        // The writer tells whether the table holds only numbers of the number range.
        EXPECT_EQ(allFit, !test::HasNonFiniteCell(text));
        return text;
    }

    // Gives the exact console text expected for a window of `days` days that has no values.
    static std::string Warning(int days) {
        return "WARNING! No data found for calculation of AUC and TWAC for window size " +
               std::to_string(days) +
               "!\nPlease check your analysis period and segment! Press a key to continue...\n";
    }

    std::ostringstream console_;
    std::istringstream keys_{std::string(20, 'k')};
};

TEST_F(MovingWindowSummary, TwoDailyRowsWithUserWindowEqualToAFixedOne) {
    AnalysisSettings settings;
    settings.unitName = "mg/L";
    settings.userPercentile = 30;
    settings.userWindowSize = 2;
    // With one step per day each row is a one-day window, so its AUC and TWAC are the same number.
    const std::string text = Summary(settings, 1, {1.0, 3.0});

    std::string expected = "Window size [days]\tPercentile\tAUC [h*mg/L]\tTWAC [mg/L]\r\n";
    const char* dailyRows[][2] = {{"Max", "3.000e+00"},  {"Min", "1.000e+00"},
                                  {"10th", "1.000e+00"}, {"25th", "1.000e+00"},
                                  {"50th", "2.000e+00"}, {"75th", "3.000e+00"},
                                  {"90th", "3.000e+00"}, {"30th (user defined)", "1.200e+00"}};
    for (const auto& row : dailyRows) {
        expected += std::string("1\t") + row[0] + "\t" + row[1] + "\t" + row[1] + "\r\n";
    }
    for (const char* size : {"2", "2 (user defined)"}) {
        for (const auto& row : dailyRows) {
            // The two-day window has a single sum of 1 + 3 = 4 and a mean of 2, so every row
            // repeats them, once for the fixed window and once for the equal user window.
            expected += std::string(size) + "\t" + row[0] + "\t4.000e+00\t2.000e+00\r\n";
        }
    }
    EXPECT_EQ(text, expected);

    std::string warnings;
    // Each window longer than the two-day series gives one warning: eight in all.
    for (int days : {4, 7, 14, 21, 28, 42, 50, 100}) warnings += Warning(days);
    EXPECT_EQ(console_.str(), warnings);
    EXPECT_EQ(keys_.rdbuf()->in_avail(), 20 - 8);  // one key per warning
}

TEST_F(MovingWindowSummary, SeriesWithoutStepsGivesTitleAndElevenWarnings) {
    AnalysisSettings settings;
    settings.unitName = "ng/L";
    // A unit factor other than 1 changes the header to name the unit and the factor.
    settings.unitFactor = 1e6f;
    const std::string text = Summary(settings, 0, {1.0});
    EXPECT_EQ(text,
              "Window size [days]\tPercentile\tAUC [Unit: h*ng/L; Factor: 1e+06]\t"
              "TWAC [Unit: ng/L; Factor: 1e+06]\r\n");
    std::string warnings;
    // With no steps per day, every window size, the user's 56 days included, gives a warning.
    for (int days : WindowSizes(56)) warnings += Warning(days);
    EXPECT_EQ(console_.str(), warnings);
}

TEST_F(MovingWindowSummary, ValuesAreSortedBeforeMaxMinAndPercentiles) {
    AnalysisSettings settings;
    settings.unitName = "mg/L";
    settings.userWindowSize = 1;
    // Daily sums 5, -2, 9 sort to -2, 5, 9: the median is 5, not the middle row's -2.
    const std::string text = Summary(settings, 1, {5.0, -2.0, 9.0});
    for (const char* row :
         {"1\tMax\t9.000e+00\t9.000e+00\r\n", "1\tMin\t-2.000e+00\t-2.000e+00\r\n",
          "1\t50th\t5.000e+00\t5.000e+00\r\n", "1 (user defined)\tMax\t9.000e+00\t9.000e+00\r\n"}) {
        EXPECT_NE(text.find(row), std::string::npos) << row << text;
    }
}

TEST_F(MovingWindowSummary, LongListsOfMixedValuesGiveTheRowsOfAnOrdinarySort) {
    AnalysisSettings settings;
    // A unit name with a non-ASCII byte must be copied into both headers unchanged.
    settings.unitName = "\xB5g/L";
    settings.userPercentile = 37;
    settings.userWindowSize = 3;
    const std::vector<double> values = MixedSeries(24 * 60, 99);
    const std::string text = Summary(settings, 24, values);

    std::string expected = "Window size [days]\tPercentile\tAUC [h*\xB5g/L]\tTWAC [\xB5g/L]\r\n";
    // The expected text is built independently: reference sums, their means, std::sort and
    // Scientific3.
    const auto sizes = WindowSizes(settings.userWindowSize);
    const std::vector<int> levels = PercentileLevels(settings.userPercentile);
    for (int k = 0; k < kWindowCount; ++k) {
        std::vector<double> aucs = ReferenceWindowSums(values, sizes[k] * 24LL);
        // A window without values produces a warning and no rows, so it is skipped here too.
        if (aucs.empty()) continue;
        std::vector<double> twacs = Means(aucs, sizes[k] * 24LL);
        std::sort(aucs.begin(), aucs.end());
        std::sort(twacs.begin(), twacs.end());
        const std::string size =
            std::to_string(sizes[k]) + (k == kWindowCount - 1 ? " (user defined)" : "");
        auto row = [&](const std::string& label, double auc, double twac) {
            expected +=
                size + "\t" + label + "\t" + Scientific3(auc) + "\t" + Scientific3(twac) + "\r\n";
        };
        row("Max", aucs.back(), twacs.back());
        row("Min", aucs.front(), twacs.front());
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // The sixth level follows the five fixed ones and is the user's, which gets the "(user
            // defined)" label as in the first summary test.
            row(PercentileLabel(levels[i], i == 5), Percentile(aucs, levels[i]),
                Percentile(twacs, levels[i]));
        }
    }
    EXPECT_EQ(text, expected);
}

TEST_F(MovingWindowSummary, MeansFromSortedSumsKeepSignedZerosAndNonFiniteValues) {
    AnalysisSettings settings;
    settings.unitName = "mg/L";
    settings.userWindowSize = 1;
    std::mt19937_64 random(5);
    // Subnormal sums of both signs whose means round to -0.0 and 0.0: the sorted means must
    // keep every zero's sign where sorting the means alone puts it.
    std::vector<double> tiny(24 * 40);
    for (double& value : tiny) {
        const std::uint64_t draw = random();
        // One draw in four is a zero, half of those negative; the rest are zero to six smallest
        // subnormals, with the sign taken from bit 3.
        value = draw % 4 == 0 ? (draw % 8 == 0 ? -0.0 : 0.0)
                              : static_cast<double>(draw % 7) * 0x1p-1074 * (draw & 8 ? -1 : 1);
    }
    const std::string text = Summary(settings, 24, tiny);
    // A negative-zero mean must reach the table as -0.000e+00.
    EXPECT_NE(text.find("-0.000e+00"), std::string::npos) << text;
    // Infinite terms make infinite and NaN sums, which take the plain path.
    std::vector<double> peaks = MixedSeries(24 * 40, 6);
    peaks[100] = HUGE_VAL;
    peaks[700] = -HUGE_VAL;
    // The window over rows 700 and 701 adds -inf and +inf, giving NaN, while windows holding only
    // row 100 give +inf.
    peaks[701] = HUGE_VAL;
    // The return value is ignored, since the checks that matter are the equality expectations
    // inside Summary.
    Summary(settings, 24, peaks);
}

}  // namespace
}  // namespace kivo
