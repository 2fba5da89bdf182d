#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/base/vector_width.h"

namespace kivo {

/// The order of the moving-window lists: numbers ascending by all their bits (-0.0 just below
/// 0.0), NaN after every number.
std::uint64_t AscendingKey(double value);

/// The lowest and highest AscendingKey of a list and whether it holds NaN.
struct KeyRange {
    std::uint64_t lowest = ~std::uint64_t{0};
    std::uint64_t highest = 0;
    bool hasNan = false;
    /// Widens the range by `count` more values, with vectors up to `width`.
    void Take(const double* values, std::size_t count, VectorWidth width = VectorWidth::Widest);
    /// Widens the range by another one.
    void Take(const KeyRange& other);
};

/// Chosen positions of a list's ascending order (NaN last), found without sorting the list.
class RankedValues {
  public:
    /// Finds the values at `ranks` (positions, any order) of the ascending order of `values`;
    /// the list keeps its values but not their order. Up to `threads` threads share the
    /// passes over a long list.
    RankedValues(std::span<double> values, std::vector<std::size_t> ranks, unsigned threads = 1);
    /// The same for a list whose key range is known already (its own pass is spared).
    RankedValues(std::span<double> values, std::vector<std::size_t> ranks, unsigned threads,
                 const KeyRange& range);
    /// The value at a position that was asked for.
    double At(std::size_t rank) const;
    /// Whether every value of the list is a finite number.
    bool AllFinite() const { return allFinite_; }

  private:
    RankedValues(std::span<double> values, std::vector<std::size_t> ranks, unsigned threads,
                 const KeyRange& knownRange, bool rangeKnown);

    std::vector<std::pair<std::size_t, double>> found_;
    bool allFinite_ = false;
};

/// The positions that Max, Min and the percentiles of `levels` read in a list of `count`.
std::vector<std::size_t> StatisticRanks(std::size_t count, const std::vector<int>& levels);

}  // namespace kivo
