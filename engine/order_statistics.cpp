#include "engine/order_statistics.h"

#include <algorithm>
#include <bit>
#include <cmath>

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
    std::vector<std::size_t> starts(bucketCount + 1, 0);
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

}  // namespace

std::uint64_t AscendingKey(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return bits >> 63 ? ~bits : bits | kSignBit;
}

RankedValues::RankedValues(std::vector<double>& values, std::vector<std::size_t> ranks) {
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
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
