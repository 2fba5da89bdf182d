#include "engine/order_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace kivo {
namespace {

// The ascending order of the window lists: numbers by AscendingKey, NaN last.
std::vector<double> Sorted(std::vector<double> values) {
    const auto numbersEnd = std::partition(values.begin(), values.end(),
                                           [](double value) { return !std::isnan(value); });
    std::sort(values.begin(), numbersEnd,
              [](double a, double b) { return AscendingKey(a) < AscendingKey(b); });
    return values;
}

TEST(RankedValuesTest, EveryRankHoldsTheValueOfASortAndTheListKeepsItsValues) {
    std::mt19937_64 random(11);
    // Few distinct values (long runs of equal keys), signed zeros and NaN, any bits, values
    // close together, mostly zeros with values over many magnitudes (the sums of a TOXSWA
    // series), a long run at the top, clusters of neighbouring values, and a list short enough
    // for a plain selection.
    const auto value = [&](int kind) {
        const std::uint64_t draw = random();
        switch (kind) {
            case 0:
                return static_cast<double>(draw % 7);
            case 1:
                return draw % 50 == 0 ? NAN : (draw % 3 == 0 ? -0.0 : (draw % 3 == 1 ? 0.0 : -1.5));
            case 2:
                return std::bit_cast<double>(draw);
            case 3:
                return 1.0 + static_cast<double>(draw % 1000) * 1e-15;
            case 4:
                return draw % 3 == 0 ? std::ldexp(1.0 + static_cast<double>(draw >> 40) * 0x1p-24,
                                                  -static_cast<int>(draw % 40))
                                     : 0.0;
            case 5:
                return draw % 2 == 0 ? 7.0 : static_cast<double>(draw >> 11) * 0x1p-53;
            default:
                // Two clusters of three neighbouring values: large buckets of several values.
                return (draw % 4 == 0 ? 1.0 : 2.0) +
                       static_cast<double>((draw >> 20) % 3) * (draw % 4 == 0 ? 0x1p-52 : 0x1p-51);
        }
    };
    for (int kind = 0; kind < 7; ++kind) {
        // Lists of two million values and more share their passes between threads.
        const bool shared = kind == 4 || kind == 6;
        for (std::size_t count : {std::size_t{100}, std::size_t{5000}, std::size_t{200000},
                                  shared ? std::size_t{2200000} : std::size_t{0}}) {
            if (count == 0) continue;
            SCOPED_TRACE("kind " + std::to_string(kind) + ", count " + std::to_string(count));
            std::vector<double> values(count);
            for (double& v : values) v = value(kind);
            // Descending, so that the parts of a shared pass see different values.
            if (count > 1000000) std::sort(values.begin(), values.end(), std::greater<>());
            const std::vector<double> sorted = Sorted(values);
            std::vector<std::size_t> ranks = {0, count - 1, count / 2, count / 3, 7};
            for (int i = 0; i < 10; ++i) ranks.push_back(random() % count);
            KeyRange range;
            range.Take(values.data(), values.size());
            // The AVX-512 kernel, where the processor has it, takes the plain one's range.
            KeyRange plainRange;
            plainRange.Take(values.data(), values.size(), VectorWidth::Sse2);
            EXPECT_EQ(plainRange.lowest, range.lowest);
            EXPECT_EQ(plainRange.highest, range.highest);
            EXPECT_EQ(plainRange.hasNan, range.hasNan);
            // Threads 1 and 3; with 2, the key range is handed over as the window sums find it.
            for (unsigned threads : {1u, 2u, 3u}) {
                std::vector<double> list = values;
                const RankedValues ranked = threads == 2 ? RankedValues(list, ranks, threads, range)
                                                         : RankedValues(list, ranks, threads);
                EXPECT_EQ(ranked.AllFinite(),
                          std::all_of(values.begin(), values.end(),
                                      [](double v) { return std::isfinite(v); }));
                for (std::size_t rank : ranks) {
                    const double expected = sorted[rank];
                    const double found = ranked.At(rank);
                    EXPECT_TRUE(std::bit_cast<std::uint64_t>(found) ==
                                    std::bit_cast<std::uint64_t>(expected) ||
                                (std::isnan(found) && std::isnan(expected)))
                        << "rank " << rank << ", " << threads << " threads";
                }
                EXPECT_EQ(Sorted(list).size(), sorted.size());
                EXPECT_TRUE(std::equal(
                    sorted.begin(), sorted.end(), Sorted(list).begin(), [](double a, double b) {
                        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
                               (std::isnan(a) && std::isnan(b));
                    }));
            }
        }
    }
}

}  // namespace
}  // namespace kivo
