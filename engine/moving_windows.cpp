#include "engine/moving_windows.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <system_error>
#include <thread>

#include "common/moving_window_rule.h"
#include "common/number_formats.h"
#include "engine/base/page_memory.h"
#include "engine/chain_window_sums.h"
#include "engine/console.h"
#include "engine/conventions.h"
#include "engine/order_statistics.h"

namespace kivo {
namespace {

using Sse2Doubles = double __attribute__((vector_size(16)));
using Sse2Lanes = long long __attribute__((vector_size(16)));
using AvxDoubles = double __attribute__((vector_size(32)));
using AvxLanes = long long __attribute__((vector_size(32)));

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::size_t kRadixSortMinimum = 512;

// Windows at least this long are summed by chains (their cost grows with the logarithm of
// the length); shorter ones side by side in vector lanes, which costs less there. Eight lanes
// move the break-even point up: measured on hourly TOXSWA series and on synthetic ones.
constexpr long long kLeastChainLength = 2048;
constexpr long long kLeastChainLengthAvx512 = 8192;
// A thread takes a share of a window's rows only when the share is this much work (values
// times window length): starting a thread costs about as much as summing a small window.
constexpr long long kLeastWorkPerThread = 1LL << 26;

// Independent vector accumulators of a wide block: enough to cover the latency of an addition.
constexpr int kWideBlockVectors = 8;

// Sums rows `row` .. row+kLanes*kVectors-1 of a ring cycle; `prefix` is the sum of slots
// 0..row. Lane j of the block belongs to row row+j and adds exactly that row's terms in slot
// order: at slot row+offset the new sample when offset <= j, else the previous cycle's.
template <typename Doubles, typename Lanes, int kLanes, int kVectors>
[[gnu::always_inline]] inline void SumBlockOfRows(const double* current, const double* previous,
                                                  long long length, long long row, double prefix,
                                                  double* sums) {
    constexpr long long kBlockRows = static_cast<long long>(kLanes) * kVectors;
    Lanes laneRows[kVectors];
    Doubles accumulators[kVectors];
    for (int v = 0; v < kVectors; ++v) {
        for (int lane = 0; lane < kLanes; ++lane) {
            laneRows[v][lane] = v * kLanes + lane;
            accumulators[v][lane] = prefix;
        }
    }
    for (long long offset = 1; offset < kBlockRows; ++offset) {
        Doubles fresh;
        Doubles stale;
        Lanes offsets;
        for (int lane = 0; lane < kLanes; ++lane) {
            fresh[lane] = current[row + offset];
            stale[lane] = previous[row + offset];
            offsets[lane] = offset;
        }
        for (int v = 0; v < kVectors; ++v)
            accumulators[v] += laneRows[v] >= offsets ? fresh : stale;
    }
    for (long long slot = row + kBlockRows; slot < length; ++slot) {
        Doubles stale;
        for (int lane = 0; lane < kLanes; ++lane) stale[lane] = previous[slot];
        for (int v = 0; v < kVectors; ++v) accumulators[v] += stale;
    }
    std::memcpy(sums + row, accumulators, sizeof accumulators);
}

// Sums the rows of a cycle in blocks of kLanes*kVectors rows while whole blocks fit below
// rowCount, carrying the prefix (sum of slots 0..row-1) from block to block.
template <typename Doubles, typename Lanes, int kLanes, int kVectors>
[[gnu::always_inline]] inline void SumBlocks(const double* current, const double* previous,
                                             long long length, long long rowCount, long long& row,
                                             double& prefix, double* sums) {
    constexpr long long kBlockRows = static_cast<long long>(kLanes) * kVectors;
    for (; row + kBlockRows <= rowCount; row += kBlockRows) {
        prefix += current[row];
        SumBlockOfRows<Doubles, Lanes, kLanes, kVectors>(current, previous, length, row, prefix,
                                                         sums);
        for (long long offset = 1; offset < kBlockRows; ++offset) prefix += current[row + offset];
    }
}

// Sums the rows rowBegin .. rowEnd-1 of one ring cycle. `current` holds the samples of the
// cycle, `previous` those of the cycle before; at row m the ring's slots 0..m hold
// current[0..m] and the slots m+1..length-1 hold previous[m+1..length-1]. The sum of slots 0..m
// grows by one addition per row and is carried; the rest is added per row, many rows side by
// side.
template <typename Doubles, typename Lanes, int kLanes>
[[gnu::always_inline]] inline void SumRingCycle(const double* current, const double* previous,
                                                long long length, long long rowBegin,
                                                long long rowEnd, double* sums) {
    double prefix = 0.0;
    for (long long row = 0; row < rowBegin; ++row) prefix += current[row];
    long long row = rowBegin;
    SumBlocks<Doubles, Lanes, kLanes, kWideBlockVectors>(current, previous, length, rowEnd, row,
                                                         prefix, sums);
    SumBlocks<Doubles, Lanes, kLanes, 1>(current, previous, length, rowEnd, row, prefix, sums);
    for (; row < rowEnd; ++row) {
        prefix += current[row];
        double sum = prefix;
        for (long long slot = row + 1; slot < length; ++slot) sum += previous[slot];
        sums[row] = sum;
    }
}

void SumRingCycleSse2(const double* current, const double* previous, long long length,
                      long long rowBegin, long long rowEnd, double* sums) {
    SumRingCycle<Sse2Doubles, Sse2Lanes, 2>(current, previous, length, rowBegin, rowEnd, sums);
}

__attribute__((target("avx2"))) void SumRingCycleAvx2(const double* current, const double* previous,
                                                      long long length, long long rowBegin,
                                                      long long rowEnd, double* sums) {
    SumRingCycle<AvxDoubles, AvxLanes, 4>(current, previous, length, rowBegin, rowEnd, sums);
}

// The AVX-512 form of SumRingCycle, written with intrinsics: generic vector code of this width
// compiles to one masked load per lane where a broadcast is meant. Rows go in blocks of 64,
// eight vectors of eight lanes; the rows after the last whole block take the AVX2 form.
__attribute__((target("avx512f"))) void SumRingCycleAvx512(const double* current,
                                                           const double* previous, long long length,
                                                           long long rowBegin, long long rowEnd,
                                                           double* sums) {
    constexpr int kVectors = 8;
    constexpr long long kBlockRows = 8 * kVectors;
    double prefix = 0.0;
    for (long long row = 0; row < rowBegin; ++row) prefix += current[row];
    long long row = rowBegin;
    for (; row + kBlockRows <= rowEnd; row += kBlockRows) {
        prefix += current[row];
        __m512d accumulators[kVectors];
        for (int v = 0; v < kVectors; ++v) accumulators[v] = _mm512_set1_pd(prefix);
        for (long long offset = 1; offset < kBlockRows; ++offset) {
            const __m512d fresh = _mm512_set1_pd(current[row + offset]);
            const __m512d stale = _mm512_set1_pd(previous[row + offset]);
            for (int v = 0; v < kVectors; ++v) {
                // Lane j of vector v is row 8v+j: the new sample once 8v+j >= offset.
                const long long firstFresh = offset - 8 * v;
                const __mmask8 freshLanes =
                    firstFresh <= 0 ? __mmask8{0xFF}
                                    : (firstFresh >= 8 ? __mmask8{0}
                                                       : static_cast<__mmask8>(0xFF << firstFresh));
                accumulators[v] =
                    _mm512_add_pd(accumulators[v], _mm512_mask_blend_pd(freshLanes, stale, fresh));
            }
        }
        for (long long slot = row + kBlockRows; slot < length; ++slot) {
            const __m512d stale = _mm512_set1_pd(previous[slot]);
            for (int v = 0; v < kVectors; ++v) {
                accumulators[v] = _mm512_add_pd(accumulators[v], stale);
            }
        }
        for (int v = 0; v < kVectors; ++v) _mm512_storeu_pd(sums + row + 8 * v, accumulators[v]);
        for (long long offset = 1; offset < kBlockRows; ++offset) prefix += current[row + offset];
    }
    if (row < rowEnd) SumRingCycleAvx2(current, previous, length, row, rowEnd, sums);
}

bool CpuHasAvx2() {
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return hasAvx2;
}

bool CpuHasAvx512() {
    static const bool hasAvx512 = __builtin_cpu_supports("avx512f");
    return hasAvx512;
}

// Sums the rows rowBegin .. rowEnd-1 of one ring cycle: a long window by chains where its
// terms allow, else side by side in vector lanes.
void SumCycleRows(const double* current, const double* previous, long long length,
                  long long rowBegin, long long rowEnd, double* sums, VectorWidth vectors,
                  ChainWorkspace& workspace) {
    const bool avx512 = vectors == VectorWidth::Widest && CpuHasAvx512();
    if (length >= (avx512 ? kLeastChainLengthAvx512 : kLeastChainLength) &&
        SumCycleRowsByChains(current, previous, length, rowBegin, rowEnd, sums, workspace)) {
        return;
    }
    if (avx512) {
        SumRingCycleAvx512(current, previous, length, rowBegin, rowEnd, sums);
    } else if (vectors != VectorWidth::Sse2 && CpuHasAvx2()) {
        SumRingCycleAvx2(current, previous, length, rowBegin, rowEnd, sums);
    } else {
        SumRingCycleSse2(current, previous, length, rowBegin, rowEnd, sums);
    }
}

// The window values valueBegin .. valueEnd-1: value 0 is the sum of the first full ring, value
// v that of series row v+length-1, which is row m of the ring cycle that starts at a multiple
// of the length.
// With `range`, the key range of the values is taken while they are fresh in the cache.
void SumWindowValues(const double* samples, long long length, long long valueBegin,
                     long long valueEnd, double* sums, VectorWidth vectors,
                     ChainWorkspace& workspace, KeyRange* range) {
    if (valueBegin == 0 && valueEnd > 0) {
        double firstSum = 0.0;
        for (long long slot = 0; slot < length; ++slot) firstSum += samples[slot];
        sums[0] = firstSum;
        if (range != nullptr) range->Take(sums, 1);
        valueBegin = 1;
    }
    for (long long value = valueBegin; value < valueEnd;) {
        const long long row = value + length - 1;
        const long long cycleStart = row / length * length;
        const long long rowBegin = row - cycleStart;
        const long long rowEnd = std::min(length, rowBegin + (valueEnd - value));
        double* cycleSums = sums + (cycleStart - length + 1);
        SumCycleRows(samples + cycleStart, samples + cycleStart - length, length, rowBegin, rowEnd,
                     cycleSums, vectors, workspace);
        if (range != nullptr) {
            range->Take(cycleSums + rowBegin, static_cast<std::size_t>(rowEnd - rowBegin));
        }
        value += rowEnd - rowBegin;
    }
}

std::uint64_t SortKey(double value) {
    return AscendingKey(value);
}

double FromSortKey(std::uint64_t key) {
    return std::bit_cast<double>(key >> 63 ? key & ~kSignBit : ~key);
}

// Sorts value lists into ascending order, NaN (from infinite terms of opposite sign) last,
// where a plain comparison sort would have no valid order. Long lists (one value per row of
// a series) take a radix sort, several times faster; its buffers serve every list.
class AscendingSorter {
  public:
    void Sort(std::vector<double>& values) {
        const auto numbersEnd = std::partition(values.begin(), values.end(),
                                               [](double value) { return !std::isnan(value); });
        const auto numberCount = static_cast<std::size_t>(numbersEnd - values.begin());
        if (numberCount < kRadixSortMinimum) {
            std::sort(values.begin(), numbersEnd);
        } else {
            RadixSort(values.data(), numberCount);
        }
    }

    // Makes room for lists of up to `count` values at once.
    void Reserve(std::size_t count) { keys_.reserve(count); }

  private:
    static constexpr int kDigitBits = 11;
    static constexpr int kPasses = (64 + kDigitBits - 1) / kDigitBits;
    static constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;

    // Least significant digit first; a pass whose digit is the same for all keys is skipped.
    // The keys move between the values' own memory and one buffer: every page of memory
    // touched for the first time costs far more than the pass that fills it.
    void RadixSort(double* values, std::size_t count) {
        keys_.resize(count);
        counts_.assign(kPasses * kBuckets, 0);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t key = SortKey(values[i]);
            for (int pass = 0; pass < kPasses; ++pass) {
                ++counts_[pass * kBuckets + Digit(key, pass)];
            }
            std::memcpy(values + i, &key, sizeof key);
        }
        bool keysInValues = true;
        for (int pass = 0; pass < kPasses; ++pass) {
            std::size_t* bucketStart = counts_.data() + pass * kBuckets;
            if (bucketStart[Digit(KeyAt(values, 0), pass)] == count) continue;
            std::size_t position = 0;
            for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) {
                const std::size_t size = bucketStart[bucket];
                bucketStart[bucket] = position;
                position += size;
            }
            if (keysInValues) {
                Scatter(values, keys_.data(), count, bucketStart, pass);
            } else {
                Scatter(keys_.data(), values, count, bucketStart, pass);
            }
            keysInValues = !keysInValues;
        }
        for (std::size_t i = 0; i < count; ++i) {
            values[i] = FromSortKey(keysInValues ? KeyAt(values, i) : keys_[i]);
        }
    }

    template <typename From, typename To>
    static void Scatter(const From* from, To* to, std::size_t count, std::size_t* bucketStart,
                        int pass) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t key = KeyAt(from, i);
            std::memcpy(to + bucketStart[Digit(key, pass)]++, &key, sizeof key);
        }
    }

    template <typename Slot>
    static std::uint64_t KeyAt(const Slot* slots, std::size_t i) {
        std::uint64_t key;
        std::memcpy(&key, slots + i, sizeof key);
        return key;
    }

    static std::size_t Digit(std::uint64_t key, int pass) {
        return (key >> (pass * kDigitBits)) & (kBuckets - 1);
    }

    std::vector<std::uint64_t> keys_;
    std::vector<std::size_t> counts_;
};

// Max, Min and the percentiles of a sorted list, in the order of the summary rows.
std::vector<double> StatisticsOfSortedList(const std::vector<int>& levels,
                                           const std::vector<double>& sorted) {
    std::vector<double> statistics = {sorted.back(), sorted.front()};
    for (int level : levels) statistics.push_back(Percentile(sorted, level));
    return statistics;
}

// The summary values of one window, AUC and TWAC per row; empty when it has no values.
struct WindowStatistics {
    std::vector<double> aucs;
    std::vector<double> twacs;
};

WindowStatistics StatisticsOfSortedLists(const std::vector<int>& levels,
                                         const std::vector<double>& aucs,
                                         const std::vector<double>& twacs) {
    if (aucs.empty()) return {};
    return {StatisticsOfSortedList(levels, aucs), StatisticsOfSortedList(levels, twacs)};
}

// Sorts the lists that Finish kept, in place, and takes their statistics.
std::array<WindowStatistics, kWindowCount> StatisticsOfKeptLists(MovingWindows& windows,
                                                                 const std::vector<int>& levels) {
    std::array<WindowStatistics, kWindowCount> statistics;
    AscendingSorter sorter;
    for (int k = 0; k < kWindowCount; ++k) {
        std::vector<double>& aucs = windows.Aucs(k);
        std::vector<double>& twacs = windows.Twacs(k);
        sorter.Sort(aucs);
        sorter.Sort(twacs);
        statistics[k] = StatisticsOfSortedLists(levels, aucs, twacs);
    }
    return statistics;
}

// The number of window values of a series (0 when the window has no slot or is too long).
long long WindowValueCount(std::span<const double> concentrations, long long lengthSamples) {
    const long long sampleCount = static_cast<long long>(concentrations.size());
    if (lengthSamples <= 0 || lengthSamples > sampleCount) return 0;
    return sampleCount - lengthSamples + 1;
}

// Fills the `valueCount` window values at `sums`; the threads write (and first touch) their
// own shares.
void FillWindowSumsAt(std::span<const double> concentrations, long long lengthSamples, double* sums,
                      long long valueCount, VectorWidth vectors, unsigned threads,
                      KeyRange* range) {
    if (range != nullptr) *range = KeyRange{};
    if (valueCount == 0) return;
    const long long parts = std::clamp<long long>(
        threads, 1,
        std::max<long long>(
            valueCount * std::min(lengthSamples, kLeastChainLength) / kLeastWorkPerThread, 1));
    std::vector<std::exception_ptr> failures(parts);
    std::vector<KeyRange> partRanges(parts);
    auto sumPart = [&](long long part) {
        try {
            ChainWorkspace workspace;
            SumWindowValues(concentrations.data(), lengthSamples, valueCount * part / parts,
                            valueCount * (part + 1) / parts, sums, vectors, workspace,
                            range != nullptr ? &partRanges[part] : nullptr);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    long long done = 1;
    for (long long part = 1; part < parts; ++part) {
        try {
            helpers.emplace_back(sumPart, part);
            done = part + 1;
        } catch (const std::system_error&) {
            break;  // no thread to be had: this one sums the rest
        }
    }
    sumPart(0);
    for (std::thread& helper : helpers) helper.join();
    for (long long part = done; part < parts; ++part) sumPart(part);
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    if (range != nullptr) {
        for (const KeyRange& part : partRanges) range->Take(part);
    }
}

// Memory for a window's values that is not filled with zeros first: the sums write every
// value, each thread its own share, and a long series' list is new memory, whose first touch
// costs more than the values written there.
class SumBuffer {
  public:
    explicit SumBuffer(std::size_t capacity)
        : values_(HugePageAllocator<double>().allocate(capacity)), capacity_(capacity) {}
    ~SumBuffer() { HugePageAllocator<double>().deallocate(values_, capacity_); }
    SumBuffer(const SumBuffer&) = delete;
    SumBuffer& operator=(const SumBuffer&) = delete;
    double* data() { return values_; }
    std::size_t capacity() const { return capacity_; }

  private:
    double* values_;
    std::size_t capacity_;
};

// The list of one window computed afresh, reused from window to window; room for the
// longest list from the start, so no list grows by copying.
struct WindowBuffers {
    explicit WindowBuffers(std::size_t mostValues) : sums(mostValues) {}
    SumBuffer sums;
    std::vector<double> aucs;  ///< a short list, sorted
    std::vector<double> twacs;
    AscendingSorter sorter;
};

template <typename At>
std::vector<double> StatisticsOfRankedList(std::size_t count, const std::vector<int>& levels,
                                           At at) {
    std::vector<double> statistics = {at(count - 1), at(std::size_t{0})};
    for (int level : levels) statistics.push_back(PercentileOf(count, level, at));
    return statistics;
}

// A long list needs only the values at the ranks that Max, Min and the percentiles read: they
// are selected without sorting, the same values a sort in the order of AscendingKey puts
// there. Finite sums divided by a positive length keep that order (-0.0 and underflow to
// zero included), so the means' ranks are the sums' ranks divided.
WindowStatistics StatisticsOfWindow(std::span<const double> concentrations, long long length,
                                    const std::vector<int>& levels, WindowBuffers& buffers,
                                    unsigned threads) {
    const long long valueCount = WindowValueCount(concentrations, length);
    if (valueCount == 0) return {};
    const std::span<double> aucs(buffers.sums.data(), static_cast<std::size_t>(valueCount));
    KeyRange range;
    FillWindowSumsAt(concentrations, length, aucs.data(), valueCount, VectorWidth::Widest,
                     threads, &range);
    const double lengthValue = static_cast<double>(length);
    if (aucs.size() < kRadixSortMinimum) {
        std::vector<double>& shortAucs = buffers.aucs;
        shortAucs.assign(aucs.begin(), aucs.end());
        std::vector<double>& twacs = buffers.twacs;
        twacs.resize(aucs.size());
        for (std::size_t i = 0; i < aucs.size(); ++i) twacs[i] = aucs[i] / lengthValue;
        buffers.sorter.Sort(shortAucs);
        buffers.sorter.Sort(twacs);
        return StatisticsOfSortedLists(levels, shortAucs, twacs);
    }
    const std::vector<std::size_t> ranks = StatisticRanks(aucs.size(), levels);
    const RankedValues sums(aucs, ranks, threads, range);
    WindowStatistics statistics;
    statistics.aucs =
        StatisticsOfRankedList(aucs.size(), levels, [&](std::size_t i) { return sums.At(i); });
    if (sums.AllFinite()) {
        statistics.twacs = StatisticsOfRankedList(
            aucs.size(), levels, [&](std::size_t i) { return sums.At(i) / lengthValue; });
    } else {
        for (double& value : aucs) value /= lengthValue;
        const RankedValues means(aucs, ranks, threads);
        statistics.twacs =
            StatisticsOfRankedList(aucs.size(), levels, [&](std::size_t i) { return means.At(i); });
    }
    return statistics;
}

// The windows that need computing, longest (costliest to sum) first: a window of no values
// needs none, and one of the same length as an earlier one shares its statistics.
std::vector<int> WindowsToCompute(const MovingWindows& windows) {
    const auto sampleCount = static_cast<long long>(windows.Concentrations().size());
    std::vector<int> toCompute;
    for (int k = 0; k < kWindowCount; ++k) {
        const long long length = windows.LengthSamples(k);
        const bool hasValues = length > 0 && length <= sampleCount;
        const bool shared = std::any_of(toCompute.begin(), toCompute.end(), [&](int earlier) {
            return windows.LengthSamples(earlier) == length;
        });
        if (hasValues && !shared) toCompute.push_back(k);
    }
    std::stable_sort(toCompute.begin(), toCompute.end(), [&](int a, int b) {
        return windows.LengthSamples(a) > windows.LengthSamples(b);
    });
    return toCompute;
}

// A series of at most this many rows has its windows computed side by side, each on one
// thread with lists of its own: a window of a short series is too little work to share out.
constexpr std::size_t kMostRowsSideBySide = std::size_t{1} << 22;

// Computes the windows `toCompute` one after the other into one reused list; the threads
// share the rows of each window.
void ComputeInTurn(const MovingWindows& windows, const std::vector<int>& toCompute,
                   const std::vector<int>& levels,
                   std::array<WindowStatistics, kWindowCount>& statistics) {
    WindowBuffers buffers(windows.Concentrations().size());
    for (int k : toCompute) {
        statistics[k] = StatisticsOfWindow(windows.Concentrations(), windows.LengthSamples(k),
                                           levels, buffers, windows.Threads());
    }
}

// Computes the windows `toCompute` side by side: each thread takes the next window of the
// list (longest first) until none is left.
void ComputeSideBySide(const MovingWindows& windows, const std::vector<int>& toCompute,
                       const std::vector<int>& levels,
                       std::array<WindowStatistics, kWindowCount>& statistics) {
    std::atomic<std::size_t> next{0};
    std::vector<std::exception_ptr> failures(toCompute.size());
    const auto work = [&] {
        std::unique_ptr<WindowBuffers> buffers;
        for (std::size_t i = next++; i < toCompute.size(); i = next++) {
            try {
                if (!buffers) {
                    buffers = std::make_unique<WindowBuffers>(windows.Concentrations().size());
                }
                const int k = toCompute[i];
                statistics[k] = StatisticsOfWindow(windows.Concentrations(),
                                                   windows.LengthSamples(k), levels, *buffers, 1);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    const std::size_t helperCount = std::min<std::size_t>(windows.Threads(), toCompute.size()) - 1;
    std::vector<std::thread> helpers;
    for (std::size_t h = 0; h < helperCount; ++h) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no thread to be had: the others take its windows
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

// Computes the windows of the series and takes their statistics; a window as long as an
// earlier one shares its statistics.
std::array<WindowStatistics, kWindowCount> StatisticsOfSeries(const MovingWindows& windows,
                                                              const std::vector<int>& levels) {
    std::array<WindowStatistics, kWindowCount> statistics;
    const std::vector<int> toCompute = WindowsToCompute(windows);
    if (windows.Threads() > 1 && toCompute.size() > 1 &&
        windows.Concentrations().size() <= kMostRowsSideBySide) {
        ComputeSideBySide(windows, toCompute, levels, statistics);
    } else {
        ComputeInTurn(windows, toCompute, levels, statistics);
    }
    for (int k = 0; k < kWindowCount; ++k) {
        for (int earlier = 0; earlier < k; ++earlier) {
            if (windows.LengthSamples(earlier) == windows.LengthSamples(k)) {
                statistics[k] = statistics[earlier];
                break;
            }
        }
    }
    return statistics;
}

void WriteWindowRows(TextFileWriter& out, const std::string& sizeCell,
                     const std::vector<int>& levels, const WindowStatistics& statistics,
                     RangeCheck& fit) {
    std::array<std::string, WindowColumn::Count> cells;
    cells[WindowColumn::WindowSize] = sizeCell;
    for (std::size_t row = 0; row < statistics.aucs.size(); ++row) {
        if (row == 0) {
            cells[WindowColumn::Statistic] = kMaxRowLabel;
        } else if (row == 1) {
            cells[WindowColumn::Statistic] = kMinRowLabel;
        } else {
            cells[WindowColumn::Statistic] =
                PercentileLabel(levels[row - 2], row - 1 == levels.size());
        }
        cells[WindowColumn::Auc] = Scientific3(fit(statistics.aucs[row]));
        cells[WindowColumn::Twac] = Scientific3(fit(statistics.twacs[row]));
        out.WriteLine(JoinCells(cells));
    }
}

}  // namespace

std::vector<double> ReferenceWindowSums(const std::vector<double>& concentrations,
                                        long long lengthSamples) {
    std::vector<double> sums;
    if (lengthSamples <= 0 || lengthSamples > static_cast<long long>(concentrations.size())) {
        return sums;
    }
    const auto rowCount = static_cast<long long>(concentrations.size());
    for (long long last = lengthSamples - 1; last < rowCount; ++last) {
        sums.push_back(RingWindowSum(concentrations, last, lengthSamples));
    }
    return sums;
}

std::vector<double> FastWindowSums(const std::vector<double>& concentrations,
                                   long long lengthSamples, VectorWidth vectors) {
    std::vector<double> sums;
    FillWindowSums(concentrations, lengthSamples, sums, vectors);
    return sums;
}

void FillWindowSums(std::span<const double> concentrations, long long lengthSamples,
                    std::vector<double>& sums, VectorWidth vectors, unsigned threads,
                    KeyRange* range) {
    const long long valueCount = WindowValueCount(concentrations, lengthSamples);
    sums.resize(static_cast<std::size_t>(valueCount));
    FillWindowSumsAt(concentrations, lengthSamples, sums.data(), valueCount, vectors, threads,
                     range);
}

std::vector<double> WindowMeans(const std::vector<double>& sums, long long lengthSamples) {
    std::vector<double> means(sums.size());
    const double length = static_cast<double>(lengthSamples);
    for (std::size_t i = 0; i < sums.size(); ++i) means[i] = sums[i] / length;
    return means;
}

void MovingWindows::Reset(int stepsPerDay, int userWindowSize) {
    windowSizesDays_ = WindowSizes(userWindowSize);
    SetStepsPerDay(stepsPerDay);
    for (int k = 0; k < kWindowCount; ++k) {
        windowAucs_[k].clear();
        windowTwacs_[k].clear();
    }
    concentrations_.clear();
    finished_ = false;
}

void MovingWindows::SetStepsPerDay(int stepsPerDay) {
    for (int k = 0; k < kWindowCount; ++k) {
        lengthSamples_[k] = WindowLengthSamples(windowSizesDays_[k], stepsPerDay);
    }
    finished_ = false;
}

void MovingWindows::ReserveRows(std::size_t rowCount) {
    try {
        concentrations_.reserve(rowCount);
    } catch (const std::bad_alloc&) {
        // Only a hint: the rows still fit one at a time as far as memory allows.
    }
}

void MovingWindows::Finish() {
    if (finished_) return;
    for (int k = 0; k < kWindowCount; ++k) {
        const long long length = lengthSamples_[k];
        const auto* same = std::find(lengthSamples_.begin(), lengthSamples_.begin() + k, length);
        const int earlier = static_cast<int>(same - lengthSamples_.begin());
        if (earlier < k) {
            windowAucs_[k] = windowAucs_[earlier];
            windowTwacs_[k] = windowTwacs_[earlier];
            continue;
        }
        FillWindowSums(concentrations_, length, windowAucs_[k]);
        windowTwacs_[k] = WindowMeans(windowAucs_[k], length);
    }
    finished_ = true;
}

long long MovingWindows::LengthSamples(int window) const {
    return lengthSamples_[window];
}

std::vector<double>& MovingWindows::Aucs(int window) {
    return windowAucs_[window];
}

std::vector<double>& MovingWindows::Twacs(int window) {
    return windowTwacs_[window];
}

bool WriteMovingWindowSummary(TextFileWriter& out, const AnalysisSettings& settings,
                              MovingWindows& windows) {
    RangeCheck fit;
    out.WriteLine(TitleLine(kWindowTitles, TitleUnits(settings)));
    const std::vector<int> levels = PercentileLevels(settings.userPercentile);
    const std::array<WindowStatistics, kWindowCount> statistics =
        windows.HasValueLists() ? StatisticsOfKeptLists(windows, levels)
                                : StatisticsOfSeries(windows, levels);
    for (int k = 0; k < kWindowCount; ++k) {
        const int sizeDays = windows.WindowSizeDays(k);
        if (statistics[k].aucs.empty()) {
            PrintLine("WARNING! No data found for calculation of AUC and TWAC for window size " +
                      IntegerText(sizeDays) + "!");
            PrintLine("Please check your analysis period and segment! Press a key to continue...");
            WaitForKey();
            continue;
        }
        WriteWindowRows(out, WindowSizeCell(sizeDays, k == kWindowCount - 1), levels, statistics[k],
                        fit);
    }
    return fit.AllFit();
}

}  // namespace kivo
