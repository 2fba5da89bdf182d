#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kivo {

/// The order of the moving-window lists: numbers ascending by all their bits (-0.0 just below
/// 0.0), NaN after every number.
std::uint64_t AscendingKey(double value);

/// Chosen positions of a list's ascending order (NaN last), found without sorting the list.
class RankedValues {
  public:
    /// Finds the values at `ranks` (positions, any order) of the ascending order of `values`;
    /// the list keeps its values but not their order. Up to `threads` threads share the
    /// passes over a long list.
    RankedValues(std::vector<double>& values, std::vector<std::size_t> ranks, unsigned threads = 1);
    /// The value at a position that was asked for.
    double At(std::size_t rank) const;
    /// Whether every value of the list is a finite number.
    bool AllFinite() const { return allFinite_; }

  private:
    std::vector<std::pair<std::size_t, double>> found_;
    bool allFinite_ = false;
};

/// The positions that Max, Min and the percentiles of `levels` read in a list of `count`.
std::vector<std::size_t> StatisticRanks(std::size_t count, const std::vector<int>& levels);

}  // namespace kivo
