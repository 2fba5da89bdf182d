#include "engine/chain_window_sums.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kivo {
namespace {

using Wide = ChainWorkspace::Wide;

constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kImplicitBit = std::uint64_t{1} << 52;
constexpr int kInfiniteExponent = 2047;
// A term of this many units or more leaves the exponent at once; a tie gets the same count,
// so that a search stops before it and it is added on its own.
constexpr std::uint64_t kStopUnits = std::uint64_t{1} << 54;
// Additions a chain takes one by one in each exponent before it searches the prefix sums:
// a sum that is still growing fast leaves the exponent within them.
constexpr int kPlainSteps = 4;

int ExponentOf(double value) {
    return static_cast<int>(std::bit_cast<std::uint64_t>(value) >> 52) & 0x7FF;
}

// A non-negative finite term as a whole number of units 2^unitExponent, rounded to nearest.
std::uint64_t UnitsOf(double term, int unitExponent) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(term) & ~(std::uint64_t{1} << 63);
    const int exponent = static_cast<int>(bits >> 52);
    const std::uint64_t mantissa = (bits & kMantissaMask) | (exponent != 0 ? kImplicitBit : 0);
    if (mantissa == 0) return 0;
    const int shift = std::max(exponent, 1) - 1075 - unitExponent;
    if (shift >= 2) return kStopUnits;
    if (shift >= 0) return std::min(mantissa << shift, kStopUnits);
    const int drop = -shift;
    if (drop >= 55) return 0;  // below a quarter unit
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    const std::uint64_t rest = mantissa & ((half << 1) - 1);
    if (rest == half) return kStopUnits;
    return (mantissa >> drop) + (rest > half ? 1 : 0);
}

// The chains of one cycle: chain i belongs to row rowBegin+i, holds its running sum and the
// slot of `previous` it adds next, and waits in the list of its sum's exponent.
class CycleChains {
  public:
    CycleChains(const double* previous, long long length, ChainWorkspace& workspace)
        : previous_(previous), length_(length), w_(workspace) {
        if (w_.byExponent.size() != kInfiniteExponent) w_.byExponent.resize(kInfiniteExponent);
        if (w_.prefixUnits.size() < static_cast<std::size_t>(length + 1)) {
            w_.prefixUnits.resize(length + 1);
        }
    }

    void Add(std::uint32_t chain, double sum, long long position) {
        w_.accumulators[chain] = sum;
        w_.positions[chain] = position;
        w_.byExponent[ExponentOf(sum)].push_back(chain);
    }

    // Runs every chain to the end of the cycle; sums[i] receives chain i's sum.
    void Finish(double* sums) {
        for (int exponent = 0; exponent < kInfiniteExponent; ++exponent) {
            std::vector<std::uint32_t>& waiting = w_.byExponent[exponent];
            if (waiting.empty()) continue;
            AdvanceWithin(exponent, waiting, sums);
            waiting.clear();
        }
    }

  private:
    void AdvanceWithin(int exponent, const std::vector<std::uint32_t>& waiting, double* sums) {
        unitExponent_ = std::max(exponent, 1) - 1075;
        base_ = length_;
        for (std::uint32_t chain : waiting) base_ = std::min(base_, w_.positions[chain]);
        built_ = base_;
        w_.prefixUnits[0] = 0;
        for (std::uint32_t chain : waiting) {
            double sum = w_.accumulators[chain];
            long long position = w_.positions[chain];
            int plainSteps = 0;
            while (position < length_ && ExponentOf(sum) == exponent) {
                if (sum == 0.0) {
                    // 0 + x is x: the zeros in between change nothing.
                    position = NextNonzero(position);
                    if (position == length_) break;
                    sum = previous_[position++];
                } else if (plainSteps < kPlainSteps) {
                    sum += previous_[position++];
                    ++plainSteps;
                } else {
                    Jump(exponent, sum, position);
                }
            }
            // An infinite sum stays infinite: the terms are finite and not negative.
            if (position >= length_ || ExponentOf(sum) == kInfiniteExponent) {
                sums[chain] = sum;
            } else {
                Add(chain, sum, position);
            }
        }
    }

    // Adds the longest run of terms from `position` on after which the sum still has the
    // exponent, all at once, then the term that ends the run on its own.
    void Jump(int exponent, double& sum, long long& position) {
        const std::uint64_t implicit = exponent != 0 ? kImplicitBit : 0;
        const std::uint64_t limit = (exponent != 0 ? kImplicitBit << 1 : kImplicitBit) - 1;
        const std::uint64_t units = (std::bit_cast<std::uint64_t>(sum) & kMantissaMask) | implicit;
        const Wide budget = limit - units;
        Build(position);
        const Wide start = w_.prefixUnits[position - base_];
        long long fits = position;
        long long fails = length_ + 1;
        // Most runs end only with the cycle: one look at its end settles them.
        Build(length_);
        if (w_.prefixUnits[length_ - base_] - start <= budget) {
            fits = length_;
        } else {
            fails = length_;
        }
        for (long long step = 1; fits + step < fails; step <<= 1) {
            const long long probe = fits + step;
            Build(probe);
            if (w_.prefixUnits[probe - base_] - start > budget) {
                fails = probe;
                break;
            }
            fits = probe;
        }
        while (fails - fits > 1) {
            const long long middle = fits + (fails - fits) / 2;
            Build(middle);
            if (w_.prefixUnits[middle - base_] - start > budget) {
                fails = middle;
            } else {
                fits = middle;
            }
        }
        const auto total = units + static_cast<std::uint64_t>(w_.prefixUnits[fits - base_] - start);
        sum = std::bit_cast<double>((static_cast<std::uint64_t>(exponent) << 52) |
                                    (total & kMantissaMask));
        position = fits;
        if (position < length_) sum += previous_[position++];
    }

    // Extends the prefix sums of units to cover the terms before `end`.
    void Build(long long end) {
        Wide* prefix = w_.prefixUnits.data() - base_;
        for (; built_ < end; ++built_) {
            prefix[built_ + 1] = prefix[built_] + UnitsOf(previous_[built_], unitExponent_);
        }
    }

    long long NextNonzero(long long position) {
        if (!nextNonzeroBuilt_) {
            w_.nextNonzero.resize(length_ + 1);
            w_.nextNonzero[length_] = length_;
            for (long long slot = length_ - 1; slot >= 0; --slot) {
                w_.nextNonzero[slot] = previous_[slot] != 0.0 ? slot : w_.nextNonzero[slot + 1];
            }
            nextNonzeroBuilt_ = true;
        }
        return w_.nextNonzero[position];
    }

    const double* previous_;
    long long length_;
    ChainWorkspace& w_;
    int unitExponent_ = 0;
    long long base_ = 0;
    long long built_ = 0;
    bool nextNonzeroBuilt_ = false;
};

}  // namespace

bool SumCycleRowsByChains(const double* current, const double* previous, long long length,
                          long long rowBegin, long long rowEnd, double* sums,
                          ChainWorkspace& workspace) {
    for (long long slot = rowBegin + 1; slot < length; ++slot) {
        if (!(previous[slot] >= 0.0) || !std::isfinite(previous[slot])) return false;
    }
    const long long rows = rowEnd - rowBegin;
    workspace.accumulators.resize(rows);
    workspace.positions.resize(rows);
    CycleChains chains(previous, length, workspace);
    double prefix = 0.0;
    for (long long row = 0; row < rowBegin; ++row) prefix += current[row];
    for (long long row = rowBegin; row < rowEnd; ++row) {
        prefix += current[row];
        if (!std::signbit(prefix) && std::isfinite(prefix)) {
            chains.Add(static_cast<std::uint32_t>(row - rowBegin), prefix, row + 1);
            continue;
        }
        // A negative or non-finite start is added up one by one.
        double sum = prefix;
        for (long long slot = row + 1; slot < length; ++slot) sum += previous[slot];
        sums[row] = sum;
    }
    chains.Finish(sums + rowBegin);
    return true;
}

}  // namespace kivo
