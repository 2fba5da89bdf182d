#pragma once

#include <cstdint>
#include <vector>

namespace kivo {

/// Reusable memory of SumCycleRowsByChains, so that the cycles of a window allocate once.
struct ChainWorkspace {
    std::vector<double> accumulators;
    std::vector<long long> positions;
    __extension__ typedef unsigned __int128 Wide;
    std::vector<Wide> prefixUnits;
    std::vector<long long> nextNonzero;
    std::vector<std::vector<std::uint32_t>> byExponent;
};

/// The window sums of rows rowBegin .. rowEnd-1 of one ring cycle, bit for bit as adding
/// current[0..m] and then previous[m+1..length-1] one by one from 0.0 gives them for row m,
/// in time that grows with the length only by a logarithm. False (and nothing written) when
/// `previous` holds a negative or non-finite value, which this way cannot take.
///
/// Why it is exact: while a running sum stays within one binary exponent, every addition of a
/// non-negative term rounds to the same multiple of the sum's last-place unit whatever the sum
/// is (ties excepted, which are added one by one), so a run of additions equals one addition of
/// the terms' rounded multiples, taken from prefix sums of whole numbers.
bool SumCycleRowsByChains(const double* current, const double* previous, long long length,
                          long long rowBegin, long long rowEnd, double* sums,
                          ChainWorkspace& workspace);

}  // namespace kivo
