#include "engine/order_statistics.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "engine/base/page_memory.h"
#include "engine/conventions.h"

namespace kivo {
namespace {

// Buckets of a histogram pass: about one for every few values, at most 2^16.
constexpr int kMostBucketBits = 16;
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
// Ranges this short are left to nth_element.
constexpr std::size_t kSmallRange = 2048;

struct KeyLess {
    bool operator()(double a, double b) const { return AscendingKey(a) < AscendingKey(b); }
};

using Found = std::vector<std::pair<std::size_t, double>>;

// The tables of a histogram pass, of up to 2^16 buckets: on huge pages, as their memory, new
// to the process, would cost more than the pass.
template <typename T>
using PassVector = std::vector<T, HugePageAllocator<T>>;

// A wanted position: its rank within the range being searched and its rank in the whole list.
struct Wanted {
    std::size_t inRange;
    std::size_t inList;
};

void SelectByNthElement(double* data, std::size_t size, const std::vector<Wanted>& wanted,
                        Found& found) {
    // The wanted ranks ascend; each nth_element leaves the smaller values before its rank.
    std::size_t from = 0;
    for (const Wanted& w : wanted) {
        std::nth_element(data + from, data + w.inRange, data + size, KeyLess());
        found.emplace_back(w.inList, data[w.inRange]);
        from = w.inRange;
    }
}

// Radix selection in place: a histogram of up to 16 key bits below the bits that all keys of the
// range share tells which buckets hold the wanted ranks; those buckets are moved, in key order,
// to where a sort would put them, and searched again with finer bits.
void Select(double* data, std::size_t size, const std::vector<Wanted>& wanted, Found& found) {
    if (wanted.empty()) return;
    if (size <= kSmallRange) {
        SelectByNthElement(data, size, wanted, found);
        return;
    }
    std::uint64_t lowest = ~std::uint64_t{0};
    std::uint64_t highest = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint64_t key = AscendingKey(data[i]);
        lowest = std::min(lowest, key);
        highest = std::max(highest, key);
    }
    if (lowest == highest) {
        for (const Wanted& w : wanted) found.emplace_back(w.inList, data[0]);
        return;
    }
    const int topBit = 63 - std::countl_zero(lowest ^ highest);
    const int bucketBits =
        std::clamp(static_cast<int>(std::bit_width(size)) - 3, 8, kMostBucketBits);
    const std::size_t bucketCount = std::size_t{1} << bucketBits;
    const int shift = std::max(topBit + 1 - bucketBits, 0);
    const std::uint64_t lowestBucket = lowest >> shift;
    const auto bucketOf = [&](double value) {
        return static_cast<std::size_t>((AscendingKey(value) >> shift) - lowestBucket);
    };
    PassVector<std::size_t> starts(bucketCount + 1, 0);
    for (std::size_t i = 0; i < size; ++i) ++starts[bucketOf(data[i]) + 1];
    for (std::size_t b = 1; b <= bucketCount; ++b) starts[b] += starts[b - 1];

    // The wanted buckets, ascending, and the gaps before, between and after them: class 2i+1
    // is wanted bucket i, class 2i the gap before it. A class's values have exactly the room
    // of their places in the sorted range, so moving each value into its class's room puts the
    // wanted buckets where a sort would.
    std::vector<std::size_t> buckets;
    for (const Wanted& w : wanted) {
        buckets.push_back(
            static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), w.inRange) -
                                     starts.begin()) -
            1);
    }
    buckets.erase(std::unique(buckets.begin(), buckets.end()), buckets.end());
    const std::size_t classes = 2 * buckets.size() + 1;
    std::vector<unsigned char> classOf(bucketCount);
    std::vector<std::size_t> next(classes);
    std::vector<std::size_t> end(classes);
    std::size_t wantedBelow = 0;
    for (std::size_t b = 0; b < bucketCount; ++b) {
        const bool isWanted = wantedBelow < buckets.size() && buckets[wantedBelow] == b;
        classOf[b] = static_cast<unsigned char>(2 * wantedBelow + (isWanted ? 1 : 0));
        if (isWanted) ++wantedBelow;
    }
    for (std::size_t c = 0; c < classes; ++c) {
        next[c] =
            c == 0 ? 0 : (c % 2 == 1 ? starts[buckets[c / 2]] : starts[buckets[c / 2 - 1] + 1]);
        end[c] = c == classes - 1
                     ? size
                     : (c % 2 == 1 ? starts[buckets[c / 2] + 1] : starts[buckets[c / 2]]);
    }
    for (std::size_t c = 0; c < classes; ++c) {
        while (next[c] < end[c]) {
            const std::size_t target = classOf[bucketOf(data[next[c]])];
            if (target == c) {
                ++next[c];
            } else {
                std::swap(data[next[c]], data[next[target]++]);
            }
        }
    }
    const std::size_t others = buckets.size();

    for (std::size_t c = 0; c < others; ++c) {
        const std::size_t begin = starts[buckets[c]];
        std::vector<Wanted> inside;
        for (const Wanted& w : wanted) {
            if (w.inRange >= begin && w.inRange < starts[buckets[c] + 1]) {
                inside.push_back({w.inRange - begin, w.inList});
            }
        }
        Select(data + begin, starts[buckets[c] + 1] - begin, inside, found);
    }
}

// Lists at least this long are searched by whole passes shared between threads.
constexpr std::size_t kPassSearchMinimum = std::size_t{1} << 16;
// A thread takes a share of a pass only when the share is this long: starting a thread costs
// more than a pass over a shorter one.
constexpr std::size_t kLeastValuesPerPart = std::size_t{1} << 20;
// The values of the wanted buckets are copied out only when they are this small a share of
// the list; otherwise the list is searched in place.
constexpr std::size_t kLargestCopiedShare = 8;

// Runs work(part, begin, end) for `parts` consecutive shares of [0, size), the first on this
// thread; a part whose thread cannot be had runs here after the others.
template <typename Work>
void ForEachPart(std::size_t size, std::size_t parts, Work work) {
    std::vector<std::exception_ptr> failures(parts);
    const auto run = [&](std::size_t part) {
        try {
            work(part, size * part / parts, size * (part + 1) / parts);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    std::size_t started = 1;
    for (std::size_t part = 1; part < parts; ++part) {
        try {
            helpers.emplace_back(run, part);
            started = part + 1;
        } catch (const std::system_error&) {
            break;
        }
    }
    run(0);
    for (std::thread& helper : helpers) helper.join();
    for (std::size_t part = started; part < parts; ++part) run(part);
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

double FromKey(std::uint64_t key) {
    return std::bit_cast<double>(key >> 63 ? key & ~kSignBit : ~key);
}

// The bucket layout of a pass search: keys strictly between the lowest and the highest key of
// the list fall into 2^bits buckets by their bits from `shift` up; the lowest and the highest
// key have a count of their own, so that a long run of one value (zero sums, say) stays out of
// the buckets.
struct PassBuckets {
    std::uint64_t lowest = 0;
    std::uint64_t highest = 0;
    int shift = 0;
    std::uint64_t lowestBucket = 0;
    std::size_t bucketCount = 0;

    std::size_t BucketOf(std::uint64_t key) const {
        return static_cast<std::size_t>((key >> shift) - lowestBucket);
    }
};

struct PartCounts {
    PassVector<std::size_t> buckets;
    std::size_t lowestRun = 0;
    std::size_t highestRun = 0;
};

// The tables of SelectByPasses, one per bucket.
struct PassTables {
    std::vector<PartCounts> counts;
    PassVector<std::size_t> starts;
    std::vector<char> bucketWanted;
    PassVector<std::size_t> copyStart;
};

// Finds the wanted buckets whose values all have one key, in one pass shared by the threads;
// their ranks are found, and they are wanted no longer.
template <typename BucketOfRank>
void TakeSingleValueBuckets(const double* data, std::size_t size, std::size_t parts,
                            const PassBuckets& layout, BucketOfRank bucketOfRank,
                            std::vector<char>& bucketWanted, std::vector<Wanted>& inBuckets,
                            Found& found) {
    std::vector<std::size_t> wantedBuckets;
    std::vector<std::uint32_t> slotOf(layout.bucketCount, 0);
    for (std::size_t b = 0; b < layout.bucketCount; ++b) {
        if (!bucketWanted[b]) continue;
        wantedBuckets.push_back(b);
        slotOf[b] = static_cast<std::uint32_t>(wantedBuckets.size());
    }
    const std::size_t slots = wantedBuckets.size();
    std::vector<std::uint64_t> lowest(parts * slots, ~std::uint64_t{0});
    std::vector<std::uint64_t> highest(parts * slots, 0);
    ForEachPart(size, parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        std::uint64_t* partLowest = lowest.data() + part * slots;
        std::uint64_t* partHighest = highest.data() + part * slots;
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint64_t key = AscendingKey(data[i]);
            if (key == layout.lowest || key == layout.highest) continue;
            const std::uint32_t slot = slotOf[layout.BucketOf(key)];
            if (slot == 0) continue;
            partLowest[slot - 1] = std::min(partLowest[slot - 1], key);
            partHighest[slot - 1] = std::max(partHighest[slot - 1], key);
        }
    });
    for (std::size_t slot = 0; slot < slots; ++slot) {
        std::uint64_t low = ~std::uint64_t{0};
        std::uint64_t high = 0;
        for (std::size_t part = 0; part < parts; ++part) {
            low = std::min(low, lowest[part * slots + slot]);
            high = std::max(high, highest[part * slots + slot]);
        }
        if (low != high) continue;
        const std::size_t bucket = wantedBuckets[slot];
        bucketWanted[bucket] = 0;
        const auto inThisBucket = [&](const Wanted& w) {
            return bucketOfRank(w.inRange) == bucket;
        };
        for (const Wanted& w : inBuckets) {
            if (inThisBucket(w)) found.emplace_back(w.inList, FromKey(low));
        }
        inBuckets.erase(std::remove_if(inBuckets.begin(), inBuckets.end(), inThisBucket),
                        inBuckets.end());
    }
}

// Finds the wanted ranks of a NaN-free list of key range `range` with two passes shared by
// `parts` threads: a histogram, and a copy of the values of the buckets that hold wanted
// ranks, searched then as a short list. False when the list holds NaN, has one key only, or the
// wanted buckets are too large to copy; the list is not changed, `found` may be.
// The key range of a list, in one pass shared by the threads.
KeyRange RangeOf(std::span<const double> values, std::size_t parts) {
    std::vector<KeyRange> partRanges(parts);
    ForEachPart(values.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        partRanges[part].Take(values.data() + begin, end - begin);
    });
    KeyRange range;
    for (const KeyRange& part : partRanges) range.Take(part);
    return range;
}

bool SelectByPasses(std::span<const double> values, const std::vector<Wanted>& wanted,
                    std::size_t parts, const KeyRange& range, Found& found) {
    const std::size_t size = values.size();
    const double* data = values.data();
    if (range.hasNan) return false;
    PassBuckets layout;
    layout.lowest = range.lowest;
    layout.highest = range.highest;
    if (layout.lowest == layout.highest) return false;
    const int topBit = 63 - std::countl_zero(layout.lowest ^ layout.highest);
    const int bucketBits =
        std::clamp(static_cast<int>(std::bit_width(size)) - 3, 8, kMostBucketBits);
    layout.shift = std::max(topBit + 1 - bucketBits, 0);
    layout.lowestBucket = layout.lowest >> layout.shift;
    layout.bucketCount =
        static_cast<std::size_t>((layout.highest >> layout.shift) - layout.lowestBucket) + 1;

    // The tables of the passes are kept from list to list (on the calling thread): memory new
    // to the process costs more than the passes over a list of a few hundred thousand values.
    // Room for every bucket that a list of this size can have, so that a table does not grow
    // from list to list.
    const std::size_t mostEntries = (std::size_t{1} << bucketBits) + 2;
    thread_local PassTables tables;
    tables.starts.reserve(mostEntries);
    tables.copyStart.reserve(mostEntries);
    std::vector<PartCounts>& counts = tables.counts;
    counts.resize(parts);
    for (PartCounts& mine : counts) {
        mine.buckets.reserve(mostEntries);
        mine.buckets.assign(layout.bucketCount, 0);
        mine.lowestRun = mine.highestRun = 0;
    }
    ForEachPart(size, parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        PartCounts& mine = counts[part];
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint64_t key = AscendingKey(data[i]);
            if (key == layout.lowest) {
                ++mine.lowestRun;
            } else if (key == layout.highest) {
                ++mine.highestRun;
            } else {
                ++mine.buckets[layout.BucketOf(key)];
            }
        }
    });
    std::size_t lowestRun = 0;
    std::size_t highestRun = 0;
    // starts[b]: the rank of the first value of bucket b; the buckets follow the lowest run.
    PassVector<std::size_t>& starts = tables.starts;
    starts.assign(layout.bucketCount + 1, 0);
    for (const PartCounts& mine : counts) {
        lowestRun += mine.lowestRun;
        highestRun += mine.highestRun;
        for (std::size_t b = 0; b < layout.bucketCount; ++b) starts[b + 1] += mine.buckets[b];
    }
    starts[0] = lowestRun;
    for (std::size_t b = 1; b <= layout.bucketCount; ++b) starts[b] += starts[b - 1];

    // The ranks inside the runs are known; the others lie in wanted buckets.
    std::vector<char>& bucketWanted = tables.bucketWanted;
    bucketWanted.assign(layout.bucketCount, 0);
    std::vector<Wanted> inBuckets;
    for (const Wanted& w : wanted) {
        if (w.inRange < lowestRun) {
            found.emplace_back(w.inList, FromKey(layout.lowest));
        } else if (w.inRange >= size - highestRun) {
            found.emplace_back(w.inList, FromKey(layout.highest));
        } else {
            inBuckets.push_back(w);
            const auto bucket = static_cast<std::size_t>(
                std::upper_bound(starts.begin(), starts.end(), w.inRange) - starts.begin() - 1);
            bucketWanted[bucket] = 1;
        }
    }
    const auto bucketOfRank = [&](std::size_t rank) {
        return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), rank) -
                                        starts.begin() - 1);
    };
    // A bucket's values start in the copy after those of the wanted buckets below it.
    PassVector<std::size_t>& copyStart = tables.copyStart;
    copyStart.assign(layout.bucketCount + 1, 0);
    const auto countCopied = [&] {
        for (std::size_t b = 0; b < layout.bucketCount; ++b) {
            copyStart[b + 1] = copyStart[b] + (bucketWanted[b] ? starts[b + 1] - starts[b] : 0);
        }
        return copyStart[layout.bucketCount];
    };
    std::size_t copied = countCopied();
    if (copied > size / kLargestCopiedShare) {
        // Large buckets often hold one value many times over (a series that repeats itself):
        // their ranks need no copy.
        TakeSingleValueBuckets(data, size, parts, layout, bucketOfRank, bucketWanted, inBuckets,
                               found);
        copied = countCopied();
        if (copied > size / kLargestCopiedShare) return false;
    }
    // Each part copies its values of the wanted buckets, in list order, to its own share of
    // the copy: the shares follow one another in part order, sized by the part's counts.
    std::vector<std::size_t> wantedBuckets;
    for (std::size_t b = 0; b < layout.bucketCount; ++b) {
        if (bucketWanted[b]) wantedBuckets.push_back(b);
    }
    std::vector<std::size_t> partStart(parts + 1, 0);
    for (std::size_t part = 0; part < parts; ++part) {
        std::size_t count = 0;
        for (std::size_t b : wantedBuckets) count += counts[part].buckets[b];
        partStart[part + 1] = partStart[part] + count;
    }
    if (partStart[parts] != copied) return false;
    std::unique_ptr<double[]> copy(new double[std::max<std::size_t>(copied, 1)]);
    ForEachPart(size, parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        double* to = copy.get() + partStart[part];
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint64_t key = AscendingKey(data[i]);
            if (key != layout.lowest && key != layout.highest &&
                bucketWanted[layout.BucketOf(key)]) {
                *to++ = data[i];
            }
        }
    });
    std::vector<Wanted> inCopy;
    for (const Wanted& w : inBuckets) {
        const std::size_t bucket = bucketOfRank(w.inRange);
        inCopy.push_back({w.inRange - starts[bucket] + copyStart[bucket], w.inList});
    }
    Select(copy.get(), copied, inCopy, found);
    return true;
}

}  // namespace

std::uint64_t AscendingKey(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return bits >> 63 ? ~bits : bits | kSignBit;
}

namespace {

// The key range of `count` values, branch-free so that the compiler can use vector lanes:
// AscendingKey flips every bit of a negative number and only the sign bit of another.
template <int kLanes>
[[gnu::always_inline]] inline void TakeKeys(const double* values, std::size_t count,
                                            std::uint64_t& lowest, std::uint64_t& highest,
                                            bool& hasNan) {
    std::uint64_t laneLowest[kLanes];
    std::uint64_t laneHighest[kLanes];
    std::uint64_t laneNan[kLanes];
    for (int lane = 0; lane < kLanes; ++lane) {
        laneLowest[lane] = lowest;
        laneHighest[lane] = highest;
        laneNan[lane] = 0;
    }
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        for (int lane = 0; lane < kLanes; ++lane) {
            const double value = values[i + lane];
            const auto bits = std::bit_cast<std::uint64_t>(value);
            const std::uint64_t key =
                bits ^
                (static_cast<std::uint64_t>(static_cast<std::int64_t>(bits) >> 63) | kSignBit);
            laneLowest[lane] = laneLowest[lane] < key ? laneLowest[lane] : key;
            laneHighest[lane] = laneHighest[lane] > key ? laneHighest[lane] : key;
            laneNan[lane] |= value != value ? 1 : 0;
        }
    }
    for (int lane = 0; lane < kLanes; ++lane) {
        lowest = std::min(lowest, laneLowest[lane]);
        highest = std::max(highest, laneHighest[lane]);
        hasNan = hasNan || laneNan[lane] != 0;
    }
    for (; i < count; ++i) {
        hasNan = hasNan || std::isnan(values[i]);
        const std::uint64_t key = AscendingKey(values[i]);
        lowest = std::min(lowest, key);
        highest = std::max(highest, key);
    }
}

__attribute__((target("avx512f"))) void TakeKeysAvx512(const double* values, std::size_t count,
                                                       std::uint64_t& lowest,
                                                       std::uint64_t& highest, bool& hasNan) {
    TakeKeys<8>(values, count, lowest, highest, hasNan);
}

void TakeKeysPlain(const double* values, std::size_t count, std::uint64_t& lowest,
                   std::uint64_t& highest, bool& hasNan) {
    TakeKeys<4>(values, count, lowest, highest, hasNan);
}

}  // namespace

void KeyRange::Take(const double* values, std::size_t count, VectorWidth width) {
    static const bool avx512 = __builtin_cpu_supports("avx512f");
    if (avx512 && width == VectorWidth::Widest) {
        TakeKeysAvx512(values, count, lowest, highest, hasNan);
    } else {
        TakeKeysPlain(values, count, lowest, highest, hasNan);
    }
}

void KeyRange::Take(const KeyRange& other) {
    lowest = std::min(lowest, other.lowest);
    highest = std::max(highest, other.highest);
    hasNan = hasNan || other.hasNan;
}

RankedValues::RankedValues(std::span<double> values, std::vector<std::size_t> ranks,
                           unsigned threads)
    : RankedValues(values, std::move(ranks), threads, KeyRange{}, false) {}

RankedValues::RankedValues(std::span<double> values, std::vector<std::size_t> ranks,
                           unsigned threads, const KeyRange& range)
    : RankedValues(values, std::move(ranks), threads, range, true) {}

RankedValues::RankedValues(std::span<double> values, std::vector<std::size_t> ranks,
                           unsigned threads, const KeyRange& knownRange, bool rangeKnown) {
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    if (values.size() >= kPassSearchMinimum) {
        std::vector<Wanted> wanted;
        for (std::size_t rank : ranks) {
            if (rank < values.size()) wanted.push_back({rank, rank});
        }
        const std::size_t parts = std::clamp<std::size_t>(
            threads, 1, std::max<std::size_t>(values.size() / kLeastValuesPerPart, 1));
        const KeyRange range = rangeKnown ? knownRange : RangeOf(values, parts);
        allFinite_ = !range.hasNan && range.lowest >= AscendingKey(-DBL_MAX) &&
                     range.highest <= AscendingKey(DBL_MAX);
        if (wanted.size() == ranks.size() && SelectByPasses(values, wanted, parts, range, found_)) {
            std::sort(found_.begin(), found_.end());
            return;
        }
        found_.clear();
    } else {
        allFinite_ = std::all_of(values.begin(), values.end(),
                                 [](double value) { return std::isfinite(value); });
    }
    const auto numbersEnd = std::partition(values.begin(), values.end(),
                                           [](double value) { return !std::isnan(value); });
    const auto numberCount = static_cast<std::size_t>(numbersEnd - values.begin());
    std::vector<Wanted> wanted;
    for (std::size_t rank : ranks) {
        if (rank < numberCount) {
            wanted.push_back({rank, rank});
        } else {
            found_.emplace_back(rank, values[rank]);
        }
    }
    Select(values.data(), numberCount, wanted, found_);
    std::sort(found_.begin(), found_.end());
}

double RankedValues::At(std::size_t rank) const {
    const auto found = std::lower_bound(
        found_.begin(), found_.end(), rank,
        [](const std::pair<std::size_t, double>& entry, std::size_t r) { return entry.first < r; });
    return found->second;
}

std::vector<std::size_t> StatisticRanks(std::size_t count, const std::vector<int>& levels) {
    std::vector<std::size_t> ranks = {count - 1, 0};
    for (int level : levels) {
        PercentileOf(count, level, [&](std::size_t i) {
            ranks.push_back(i);
            return 0.0;
        });
    }
    return ranks;
}

}  // namespace kivo
