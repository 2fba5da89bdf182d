/*
 * Checks the moving window helpers. StepsPerDayCounter counts the samples that follow the first
 * one until a day has passed. WindowLengthSamples multiplies days by steps without int overflow
 * and gives 0 for a negative or zero input. RingWindowSum must equal FastWindowSums bit for bit at
 * every window end.
 */
#include "common/moving_window_rule.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/moving_windows.h"

namespace kivo {
namespace {

// Feeds samples until Take returns false, meaning the count is complete; later samples are not
// offered.
int Count(const std::vector<double>& t) {
    StepsPerDayCounter steps;
    for (double sampleT : t) {
        if (!steps.Take(sampleT)) break;
    }
    return steps.Count();
}

TEST(MovingWindowRule, StepsPerDayCountTheSamplesOfTheFirstDay) {
    const struct {
        const char* name;
        std::vector<double> t;
        int steps;
    } cases[] = {
        {"no samples", {}, 0},
        {"one sample", {5.0}, 0},
        {"daily", {0, 1, 2, 3}, 1},
        {"six-hourly from t 0.25", {0.25, 0.5, 0.75, 1.0, 1.25, 1.5}, 4},
        {"a day exactly counts, later samples do not", {0, 0.5, 1.0, 1.0001, 1.5}, 2},
        {"a sample back in time before the day ends counts", {0, 0.5, 0.25, 2.0, 0.5}, 2},
    };
    // Worked example for the six-hourly case: after the first sample at 0.25, the samples 0.5,
    // 0.75, 1.0 and 1.25 fall within a day, giving 4. The first sample is never counted, so one
    // sample gives 0.
    for (const auto& c : cases) EXPECT_EQ(Count(c.t), c.steps) << c.name;
    StepsPerDayCounter steps;
    EXPECT_TRUE(steps.Take(0.0));
    // 2.0 is more than a day after 0.0 with nothing counted between, so the count is complete at
    // 0.
    EXPECT_FALSE(steps.Take(2.0));
    EXPECT_FALSE(steps.Take(0.5));  // complete: a later sample changes nothing
    EXPECT_EQ(steps.Count(), 0);
}

TEST(MovingWindowRule, WindowLengthsDoNotWrapAround) {
    EXPECT_EQ(WindowLengthSamples(7, 24), 168);
    // INT_MAX * 24 exceeds int, so the result must come back as long long.
    EXPECT_EQ(WindowLengthSamples(INT_MAX, 24), static_cast<long long>(INT_MAX) * 24);
    EXPECT_EQ(WindowLengthSamples(-3, 24), 0);
    EXPECT_EQ(WindowLengthSamples(56, 0), 0);
}

// The ring sum of every position is, bit for bit, the sum the analysis writes for it.
TEST(MovingWindowRule, RingSumsAreTheAnalysisWindowSums) {
    // A fixed seed keeps the values repeatable. Magnitudes from 1e-12 to 1e3 make the sums
    // sensitive to summation order.
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> magnitude(-12.0, 3.0);
    std::vector<double> values(3000);
    for (double& value : values) value = std::pow(10.0, magnitude(random));
    for (long long length : {1LL, 2LL, 24LL, 168LL, 2999LL, 3000LL}) {
        const std::vector<double> sums = FastWindowSums(values, length);
        // A window of length L fits n - L + 1 times, so length 3000 gives one sum.
        ASSERT_EQ(sums.size(), values.size() - static_cast<std::size_t>(length) + 1);
        for (std::size_t k = 0; k < sums.size(); ++k) {
            // Sum k covers positions k to k + length - 1, and the ring sum is asked for at its
            // last position.
            const double ring =
                RingWindowSum(values, static_cast<long long>(k) + length - 1, length);
            // Comparing bits makes even a last-bit rounding difference fail, which a tolerance
            // would hide.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(ring), std::bit_cast<std::uint64_t>(sums[k]))
                << "length " << length << " at " << k;
        }
    }
}

}  // namespace
}  // namespace kivo
