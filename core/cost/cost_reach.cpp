#include "core/cost/cost_reach.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace rcplan::cost {

// Population counts are the inner loop of the sets of groups; the processor's
// own instruction is used where it has one.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("popcnt", "default")))
#endif
std::int64_t weighted_ones(const Word* bits, std::size_t words, const Word* planes, std::size_t plane_stride,
                           int plane_count)
{
    std::int64_t total = 0;
    for (int b = 0; b < plane_count; ++b) {
        const Word* plane = planes + static_cast<std::size_t>(b) * plane_stride;
        std::int64_t ones = 0;
        for (std::size_t i = 0; i < words; ++i)
            ones += std::popcount(bits[i] & plane[i]);
        total += ones << b;
    }
    return total;
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("popcnt", "default")))
#endif
std::int64_t count_ones(const Word* bits, std::size_t words)
{
    std::int64_t ones = 0;
    for (std::size_t i = 0; i < words; ++i)
        ones += std::popcount(bits[i]);
    return ones;
}

bool ReachSets::single_slice(const Groups& groups, std::size_t budget_words)
{
    const std::size_t g = at(groups.count());
    const std::size_t rows = at(groups.count() - groups.sink_count());
    const std::size_t full_words = (g + 63) / 64;
    sink_count_ = groups.sink_count();
    slice_words_ = std::max<std::size_t>(1, std::min(full_words, budget_words / rows));
    return slice_words_ >= full_words;
}

// A group reaches only itself and smaller numbers, so the row of group s needs
// only the words up to bit s, and groups below lo reach nothing in the slice.
void ReachSets::build(const Groups& groups, std::int32_t lo)
{
    const std::int32_t hi = lo + width();
    const std::int32_t sinks = sink_count_;
    const std::int32_t group_count = groups.count();
    grow(reach_, at(group_count - sinks) * slice_words_);
    std::fill_n(reach_.begin(), slice_words_, Word{0});
    const std::int32_t* start = groups.edge_start();
    const std::int32_t* edges = groups.edges();
    const auto set_bit = [lo](Word* bits, std::int32_t t) {
        bits[at(t - lo) >> 6] |= Word{1} << (static_cast<unsigned>(t - lo) & 63u);
    };
    for (std::int32_t s = std::max(lo, sinks + 1); s < group_count; ++s) {
        Word* bits = row_to_fill(s);
        std::fill_n(bits, top_word(s, lo, hi) + 1, Word{0});
        if (s < hi)
            set_bit(bits, s);
        for (std::int32_t e = start[s]; e < start[s + 1]; ++e) {
            const std::int32_t t = edges[e];
            if (t < lo)
                continue;
            if (t <= sinks) {
                if (t < hi)
                    set_bit(bits, t);
                continue;
            }
            const Word* from = row(t);
            const std::size_t from_words = top_word(t, lo, hi) + 1;
            for (std::size_t i = 0; i < from_words; ++i)
                bits[i] |= from[i];
        }
    }
    build_size_planes(groups, lo, hi);
}

// The sizes of the groups of the slice as bit planes, so that the cells of a set
// of groups are a few popcounts per word; groups too large for the planes are
// listed apart. The number of planes balances the two costs.
void ReachSets::build_size_planes(const Groups& groups, std::int32_t lo, std::int32_t hi)
{
    const std::int32_t last = std::min(hi, groups.count());
    const std::int32_t* group_size = groups.size();
    std::int32_t length_count[33] = {};
    int widest = 0;
    for (std::int32_t s = lo; s < last; ++s) {
        const int bits = std::bit_width(static_cast<std::uint32_t>(group_size[s]));
        ++length_count[bits];
        widest = std::max(widest, bits);
    }
    std::int32_t above = last - lo;
    std::size_t best_cost = SIZE_MAX;
    int planes = 0;
    for (int b = 0; b <= widest; ++b) {
        above -= length_count[b];
        const std::size_t cost = at(b) * (slice_words_ + 1) * 2 + at(above) * 6;
        if (cost < best_cost) {
            best_cost = cost;
            planes = b;
        }
    }
    plane_count_ = planes;
    size_planes_.assign(at(planes) * slice_words_, 0);
    large_groups_.clear();
    for (std::int32_t s = lo; s < last; ++s) {
        const std::uint32_t size = static_cast<std::uint32_t>(group_size[s]);
        if (static_cast<int>(std::bit_width(size)) > planes) {
            large_groups_.push_back(s);
            continue;
        }
        const std::size_t word = at(s - lo) >> 6;
        const Word bit = Word{1} << (static_cast<unsigned>(s - lo) & 63u);
        for (int b = 0; b < planes; ++b)
            if ((size >> b & 1u) != 0)
                size_planes_[at(b) * slice_words_ + word] |= bit;
    }
}

std::int64_t ReachSets::cells_in(const Word* bits, std::size_t words, std::int32_t lo,
                                 const std::int32_t* group_size) const
{
    std::int64_t total = weighted_ones(bits, words, size_planes_.data(), slice_words_, plane_count_);
    for (const std::int32_t s : large_groups_) {
        const std::size_t i = at(s - lo);
        if ((i >> 6) < words && (bits[i >> 6] >> (i & 63) & 1) != 0)
            total += group_size[s];
    }
    return total;
}

// A group with a single step reaches its own cells and exactly those of the
// group it steps to; one with two steps into groups that share nothing, the
// cells of both.
void ReachSets::count(const Groups& groups)
{
    const std::int32_t group_count = groups.count();
    grow(reach_count_, at(group_count));
    std::int32_t* count = reach_count_.data();
    const std::int32_t* size = groups.size();
    const std::int32_t* start = groups.edge_start();
    const std::int32_t* edges = groups.edges();
    count[0] = 0;
    for (std::int32_t s = 1; s <= sink_count_; ++s)
        count[s] = size[s];
    for (std::int32_t s = sink_count_ + 1; s < group_count; ++s) {
        const std::int32_t steps = start[s + 1] - start[s];
        if (steps == 0) {  // a group of several components that steps nowhere
            count[s] = size[s];
        } else if (steps == 1) {
            count[s] = size[s] + count[edges[start[s]]];
        } else if (steps == 2 && disjoint(edges[start[s]], edges[start[s] + 1], group_count)) {
            count[s] = size[s] + count[edges[start[s]]] + count[edges[start[s] + 1]];
        } else {
            count[s] = static_cast<std::int32_t>(cells_in(row(s), top_word(s, 0, group_count) + 1, 0, size));
        }
    }
}

// Whether the groups a and b reach no group in common (whole reach at hand).
bool ReachSets::disjoint(std::int32_t a, std::int32_t b, std::int32_t group_count) const
{
    if (a > b)
        std::swap(a, b);
    if (a <= sink_count_)
        return b <= sink_count_ || !in_row(row(b), a, 0);
    const Word* x = row(a);
    const Word* y = row(b);
    Word common = 0;
    for (std::size_t i = 0; i <= top_word(a, 0, group_count); ++i)
        common |= x[i] & y[i];
    return common == 0;
}

} // namespace rcplan::cost
