// The fast cost function.
//
// Moves 1 to 4 are symmetric, so the ordinary cells fall into 4-connected
// components; the two diagonal moves toward the smaller column are one-way steps
// between components. Components that reach each other are merged into strongly
// connected groups, numbered so that a group only steps to groups of smaller
// numbers. The cells a reporting cell reaches are the union of the groups reached
// from the ordinary cells among its six moves; the sets of groups reached are
// kept as bit rows, one per group, each the OR of the rows of the groups it
// steps to. The vicinity of an ordinary cell is the largest vicinity among the
// reporting cells its group reaches, passed down the same order.
//
// The grid is read into rows of bits, and the ordinary cells are handled as runs
// (a row's maximal stretches of ordinary cells), so the passes touch a word per
// 64 cells, a few numbers per run and a few per reporting cell, with few
// data-dependent branches: random layouts make those mispredict.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/layout_cost.h"

namespace rcplan {
namespace {

using Word = std::uint64_t;

// The group bit rows of one evaluation stay below this many words; past it the
// group numbers are taken in slices of a width that fits.
constexpr std::size_t reach_budget_words = std::size_t{1} << 20;

// The 3 x 3 neighbourhood of a reporting cell as 9 bits, column by column: bit
// 3 (dc + 1) + (dr + 1) set where the cell (r + dr, c + dc) is ordinary. The
// eight cells around it in ring order are 4-connected neighbours one after the
// other, so a stretch of ordinary cells along the ring lies in one component:
// those stretches ("arcs") are the only cells that need looking up, at most four.
struct Arcs {
    std::int8_t cell[4] = {4, 4, 4, 4};  // one cell of each arc, index (dr + 1) * 3 + (dc + 1); 4 when unused
    std::int8_t forward[4] = {};         // -1 where the reporting cell moves into the arc
    std::int8_t backward[4] = {};        // -1 where the arc moves into the reporting cell
    std::int8_t count = 0;               // arcs in use, the first ones
    std::int8_t spare[3] = {};
};

constexpr std::array<Arcs, 512> make_arc_table()
{
    // Ring order, as (dr + 1) * 3 + (dc + 1): (-1,-1) (-1,0) (-1,1) (0,1) (1,1) (1,0) (1,-1) (0,-1).
    constexpr int ring[8] = {0, 1, 2, 5, 8, 7, 6, 3};
    // The moves of a cell: up, down, left, right, up-left, down-left.
    constexpr bool forward[9] = {true, true, false, true, false, true, true, true, false};
    // The cells whose moves lead into the centre: below, above, right, left,
    // down-right (its up-left move), up-right (its down-left move).
    constexpr bool backward[9] = {false, true, true, true, false, true, false, true, true};
    std::array<Arcs, 512> table{};
    for (int pattern = 0; pattern < 512; ++pattern) {
        const auto ordinary = [pattern](int cell) {
            return cell != 4 && (pattern >> (3 * (cell % 3) + cell / 3) & 1) != 0;
        };
        Arcs arcs;
        int count = 0;
        const auto add_arc = [&](int ring_start, int length) {
            arcs.cell[count] = static_cast<std::int8_t>(ring[ring_start]);
            for (int k = 0; k < length; ++k) {
                const int member = ring[(ring_start + k) % 8];
                if (forward[member])
                    arcs.forward[count] = -1;
                if (backward[member])
                    arcs.backward[count] = -1;
            }
            arcs.count = static_cast<std::int8_t>(++count);
        };
        int first_gap = -1;
        for (int k = 0; k < 8 && first_gap < 0; ++k)
            if (!ordinary(ring[k]))
                first_gap = k;
        if (first_gap < 0) {
            add_arc(0, 8);
        } else {
            for (int k = 1; k <= 8;) {
                if (!ordinary(ring[(first_gap + k) % 8])) {
                    ++k;
                    continue;
                }
                const int start = (first_gap + k) % 8;
                int length = 0;
                while (k <= 8 && ordinary(ring[(first_gap + k) % 8])) {
                    ++length;
                    ++k;
                }
                add_arc(start, length);
            }
        }
        table[static_cast<std::size_t>(pattern)] = arcs;
    }
    return table;
}

constexpr std::array<Arcs, 512> arc_table = make_arc_table();

// Bit k of a byte at bit 3 k.
constexpr std::array<std::uint32_t, 256> make_spread_table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < 256; ++byte)
        for (std::uint32_t k = 0; k < 8; ++k)
            table[byte] |= (byte >> k & 1u) << (3 * k);
    return table;
}

constexpr std::array<std::uint32_t, 256> spread_table = make_spread_table();

inline std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// The 16 bits of two bytes, the first one low.
inline std::uint32_t two_bytes(const std::uint8_t* at)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint16_t both;
        std::memcpy(&both, at, sizeof both);
        return both;
    } else {
        return at[0] | std::uint32_t{at[1]} << 8;
    }
}

inline bool bit_at(const Word* bits, std::int32_t i)
{
    return (bits[at(i) >> 6] >> (static_cast<unsigned>(i) & 63u) & 1u) != 0;
}

// Writes `value` into eight cells from `to` on; the caller makes sure they exist.
inline void fill_eight(std::int32_t* to, std::int32_t value)
{
    for (int i = 0; i < 8; ++i)
        to[i] = value;
}

// value into [begin, begin + length) of an array of `size`; may write up to 7
// cells past the end of the range when they exist.
inline void fill_run(std::int32_t* cells, std::int32_t size, std::int32_t begin, std::int32_t length,
                     std::int32_t value)
{
    if (begin + length + 7 < size) {
        fill_eight(cells + begin, value);
        for (std::int32_t i = 8; i < length; i += 8)
            fill_eight(cells + begin + i, value);
    } else {
        std::fill_n(cells + begin, length, value);
    }
}

// Sum over the planes b of 2^b x the ones of bits & plane b. Population counts
// are the inner loop of the sets of groups; the processor's own instruction is
// used where it has one.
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

// f(std::integral_constant<int, 0>{}) ... f(std::integral_constant<int, count - 1>{}),
// written out: the compiler does not unroll these short loops by itself.
template <int count, typename F>
inline void for_each_index(F&& f)
{
    [&]<int... i>(std::integer_sequence<int, i...>) {
        (f(std::integral_constant<int, i>{}), ...);
    }(std::make_integer_sequence<int, count>{});
}

template <typename T>
void grow(std::vector<T>& v, std::size_t n)
{
    if (v.size() < n)
        v.resize(n);
}

} // namespace

// One evaluation on the work arrays of a LayoutCost.
//
// Group 0 is a placeholder for "no group": size 0, reaches nothing. Real groups
// are numbered from 1. Run number run_count_ belongs to group 0.
class CostEvaluation {
public:
    // `layout` null: the network's own reporting flags.
    CostEvaluation(LayoutCost::Work& work, std::vector<std::int32_t>& vicinity, const Network& network,
                   const std::int32_t* layout)
        : w_(work), vicinity_(vicinity), network_(network), layout_(layout), n_(network.size()),
          cells_(network.cell_count()), row_words_((at(n_) + 2 + 63) / 64 + 1), scan_words_((at(n_) + 2 + 63) / 64)
    {
    }

    double run()
    {
        vicinity_.resize(at(cells_));
        run_at_ = vicinity_.data();
        read_cells();
        find_runs();
        if (reporting_count_ == 0) {
            // Nobody ever reported: a call pages the whole network.
            std::fill(vicinity_.begin(), vicinity_.end(), cells_);
            std::int64_t paging = 0;
            for (const Cell& cell : network_.cells())
                paging += cell.call_weight;
            return finish(paging * cells_);
        }
        label_components();
        find_diagonal_steps();
        find_groups();
        link_groups();
        if (single_slice())
            price_reporting_cells_whole();
        else
            price_reporting_cells_sliced();
        pass_largest_down();
        price_ordinary_cells();
        return finish(paging_);
    }

private:
    Word* row(std::int32_t padded_r) { return w_.ordinary_rows.data() + at(padded_r) * row_words_; }

    double finish(std::int64_t paging) const
    {
        return static_cast<double>(paging + 10 * update_sum_) / static_cast<double>(network_.total_call_weight);
    }

    // ----- the grid -----

    void read_cells()
    {
        if (layout_ != nullptr)
            read_cells([this](std::int32_t p, const Cell&) { return layout_[p]; });
        else
            read_cells([](std::int32_t, const Cell& cell) { return cell.reporting; });
    }

    // Bit rows of the ordinary cells and, per row, the sums of the call weights
    // from each column to the end of the row. Every row is read from its end
    // so that a word collects its 64 columns with one shift per cell.
    template <typename Flag>
    void read_cells(Flag flag)
    {
        w_.ordinary_rows.assign(at(n_ + 2) * row_words_, 0);
        grow(w_.call_suffix, at(cells_ + n_));
        const Cell* cells = network_.cells().data();
        const std::int32_t n = n_;
        Word* bits = w_.ordinary_rows.data() + row_words_;
        std::int64_t* suffix = w_.call_suffix.data();
        for (std::int32_t r = 0; r < n; ++r, bits += row_words_, suffix += n + 1) {
            std::int64_t calls = 0;
            suffix[n] = 0;
            const std::int32_t base = r * n;
            const auto take = [&](Word& word, std::int32_t c) {
                const Cell& cell = cells[base + c];
                word = (word << 1) | (flag(base + c, cell) != 1 ? 1 : 0);
                calls += cell.call_weight;
                suffix[c] = calls;
            };
            for (std::int32_t c0 = (n - 1) / 64 * 64; c0 >= 0; c0 -= 64) {
                Word word = 0;  // bit c - c0 for column c
                std::int32_t c = std::min(n, c0 + 64) - 1;
                for (; c - 3 >= c0; c -= 4) {
                    take(word, c);
                    take(word, c - 1);
                    take(word, c - 2);
                    take(word, c - 3);
                }
                for (; c >= c0; --c)
                    take(word, c);
                // Into the row one bit up: column c is bit c + 1.
                bits[at(c0) >> 6] |= word << 1;
                bits[(at(c0) >> 6) + 1] |= word >> 63;
            }
        }
    }

    // ----- components -----

    // Runs of every row, joined with the runs they touch in the row above. The
    // run of every ordinary cell goes into run_at_; the cells not in a run are
    // the reporting cells, which are counted here.
    void find_runs()
    {
        const std::size_t most_runs = at(cells_ / 2 + n_ + 2);
        grow(w_.run_start, most_runs);
        grow(w_.run_length, most_runs);
        grow(w_.run_parent, most_runs);
        std::int32_t* start = w_.run_start.data();
        std::int32_t* length = w_.run_length.data();
        std::int32_t* parent = w_.run_parent.data();
        std::int32_t runs = 0;
        std::int32_t ordinary = 0;
        for (std::int32_t r = 0; r < n_; ++r) {
            const Word* above = row(r);
            const Word* bits = row(r + 1);
            const std::int32_t base = r * n_ - 1;  // position of bit j is base + j
            // Run starts and ends (the first bit after a run) alternate along the
            // row, so the k-th end closes the k-th run.
            Word carry = 0;
            std::size_t end_word = 0;
            Word ends = ~bits[0] & (bits[0] << 1);
            Word end_carry = bits[0] >> 63;
            for (std::size_t w = 0; w < scan_words_; ++w) {
                Word starts = bits[w] & ~((bits[w] << 1) | carry);
                carry = bits[w] >> 63;
                while (starts != 0) {
                    const std::int32_t j = static_cast<std::int32_t>(w * 64) + std::countr_zero(starts);
                    starts &= starts - 1;
                    while (ends == 0) {
                        ++end_word;
                        ends = ~bits[end_word] & ((bits[end_word] << 1) | end_carry);
                        end_carry = bits[end_word] >> 63;
                    }
                    const std::int32_t stop = static_cast<std::int32_t>(end_word * 64) + std::countr_zero(ends);
                    ends &= ends - 1;
                    start[runs] = base + j;
                    length[runs] = stop - j;
                    parent[runs] = runs;
                    fill_run(run_at_, cells_, base + j, stop - j, runs);
                    ordinary += stop - j;
                    ++runs;
                }
            }
            if (r == 0)
                continue;
            // One union per stretch of cells ordinary in both rows: each such
            // stretch lies in one run of each row, and every touching pair of
            // runs has one.
            Word both_carry = 0;
            for (std::size_t w = 0; w < scan_words_; ++w) {
                const Word both = bits[w] & above[w];
                Word first = both & ~((both << 1) | both_carry);
                both_carry = both >> 63;
                while (first != 0) {
                    const std::int32_t j = static_cast<std::int32_t>(w * 64) + std::countr_zero(first);
                    first &= first - 1;
                    const std::int32_t p = base + j;
                    unite(run_at_[p - n_], run_at_[p]);
                }
            }
        }
        run_count_ = runs;
        reporting_count_ = cells_ - ordinary;
    }

    std::int32_t find(std::int32_t x)
    {
        std::int32_t* parent = w_.run_parent.data();
        while (parent[x] != x) {
            parent[x] = parent[parent[x]];
            x = parent[x];
        }
        return x;
    }

    // The root of a set is its earliest run.
    void unite(std::int32_t a, std::int32_t b)
    {
        a = find(a);
        b = find(b);
        w_.run_parent[at(std::max(a, b))] = std::min(a, b);
    }

    void label_components()
    {
        grow(w_.run_group, at(run_count_) + 1);
        grow(w_.component_size, at(run_count_));
        std::int32_t* parent = w_.run_parent.data();
        std::int32_t* component_of = w_.run_group.data();
        std::int32_t* size = w_.component_size.data();
        std::int32_t components = 0;
        for (std::int32_t k = 0; k < run_count_; ++k) {
            const std::int32_t root = find(k);
            parent[k] = root;
            std::int32_t component;
            if (root == k) {
                component = components++;
                size[component] = 0;
            } else {
                component = component_of[root];
            }
            component_of[k] = component;
            size[component] += w_.run_length[at(k)];
        }
        component_count_ = components;
    }

    std::int32_t component_at(std::int32_t p) const { return w_.run_group[at(run_at_[at(p)])]; }

    // An ordinary cell steps diagonally into another component only where both
    // cells between them are not ordinary; elsewhere the target is 4-connected.
    void find_diagonal_steps()
    {
        w_.edge_from.clear();
        w_.edge_to.clear();
        for (std::int32_t r = 0; r < n_; ++r) {
            const Word* up = row(r);
            const Word* mid = row(r + 1);
            const Word* down = row(r + 2);
            Word carry_up = 0, carry_mid = 0, carry_down = 0;
            for (std::size_t w = 0; w < scan_words_; ++w) {
                const Word up_left = (up[w] << 1) | carry_up;
                const Word mid_left = (mid[w] << 1) | carry_mid;
                const Word down_left = (down[w] << 1) | carry_down;
                carry_up = up[w] >> 63;
                carry_mid = mid[w] >> 63;
                carry_down = down[w] >> 63;
                const Word alone = mid[w] & ~mid_left;
                add_steps(alone & up_left & ~up[w], w, r, -1);
                add_steps(alone & down_left & ~down[w], w, r, 1);
            }
        }
        // Adjacency lists by counting sort.
        const std::size_t k = at(component_count_);
        w_.adjacency_start.assign(k + 1, 0);
        for (const std::int32_t from : w_.edge_from)
            ++w_.adjacency_start[at(from) + 1];
        for (std::size_t i = 0; i < k; ++i)
            w_.adjacency_start[i + 1] += w_.adjacency_start[i];
        grow(w_.adjacency, w_.edge_from.size());
        grow(w_.frame_next, k);  // fill positions here
        std::copy_n(w_.adjacency_start.begin(), k, w_.frame_next.begin());
        for (std::size_t e = 0; e < w_.edge_from.size(); ++e)
            w_.adjacency[at(w_.frame_next[at(w_.edge_from[e])]++)] = w_.edge_to[e];
    }

    void add_steps(Word steps, std::size_t w, std::int32_t r, std::int32_t dr)
    {
        while (steps != 0) {
            const std::int32_t j = static_cast<std::int32_t>(w * 64) + std::countr_zero(steps);
            steps &= steps - 1;
            const std::int32_t p = r * n_ + j - 1;
            const std::int32_t from = component_at(p);
            const std::int32_t to = component_at(p + dr * n_ - 1);
            if (from != to) {
                w_.edge_from.push_back(from);
                w_.edge_to.push_back(to);
            }
        }
    }

    // ----- groups -----

    // Strongly connected groups of components (Tarjan's method with an explicit
    // stack). A group is numbered when it is complete, after every group it
    // reaches, so steps between groups always lead to smaller numbers. The
    // components without any step come first, 1 .. sink_count_: they reach
    // nothing but themselves, which the pricing of reporting cells tests by number.
    void find_groups()
    {
        const std::size_t k = at(component_count_);
        w_.dfs_index.assign(k, -1);
        grow(w_.dfs_low, k);
        grow(w_.frame_node, k);
        grow(w_.frame_next, k);
        w_.group_of_component.assign(k, -1);
        grow(w_.group_size, k + 1);
        w_.dfs_stack.clear();
        const std::int32_t* start = w_.adjacency_start.data();
        const std::int32_t* next_of = w_.adjacency.data();
        const std::int32_t* component_size = w_.component_size.data();
        std::int32_t* index = w_.dfs_index.data();
        std::int32_t* low = w_.dfs_low.data();
        std::int32_t* group = w_.group_of_component.data();
        std::int32_t* group_size = w_.group_size.data();
        std::int32_t* frame_node = w_.frame_node.data();
        std::int32_t* frame_next = w_.frame_next.data();
        std::int32_t sinks = 0;
        for (std::size_t c = 0; c < k; ++c)
            sinks += start[c] == start[c + 1] ? 1 : 0;
        sink_count_ = sinks;
        group_size[0] = 0;
        std::int32_t counter = 0;
        std::int32_t next_sink = 1;
        std::int32_t groups = sinks + 1;
        const auto close_alone = [&](std::int32_t v) {
            index[v] = counter++;
            group[v] = next_sink;
            group_size[next_sink++] = component_size[v];
        };
        for (std::int32_t root = 0; root < component_count_; ++root) {
            if (index[root] >= 0)
                continue;
            if (start[root] == start[root + 1]) {
                close_alone(root);
                continue;
            }
            std::int32_t depth = 0;
            frame_node[0] = root;
            frame_next[0] = start[root];
            index[root] = low[root] = counter++;
            w_.dfs_stack.push_back(root);
            while (depth >= 0) {
                const std::int32_t v = frame_node[depth];
                if (frame_next[depth] < start[v + 1]) {
                    const std::int32_t t = next_of[frame_next[depth]++];
                    if (index[t] < 0) {
                        if (start[t] == start[t + 1]) {
                            close_alone(t);
                        } else {
                            index[t] = low[t] = counter++;
                            w_.dfs_stack.push_back(t);
                            ++depth;
                            frame_node[depth] = t;
                            frame_next[depth] = start[t];
                        }
                    } else if (group[t] < 0) {
                        low[v] = std::min(low[v], index[t]);
                    }
                    continue;
                }
                --depth;
                if (depth >= 0)
                    low[frame_node[depth]] = std::min(low[frame_node[depth]], low[v]);
                if (low[v] == index[v]) {
                    std::int32_t size = 0;
                    std::int32_t member;
                    do {
                        member = w_.dfs_stack.back();
                        w_.dfs_stack.pop_back();
                        group[member] = groups;
                        size += component_size[member];
                    } while (member != v);
                    group_size[groups++] = size;
                }
            }
        }
        group_count_ = groups;
        std::int32_t* run_group = w_.run_group.data();
        for (std::int32_t run = 0; run < run_count_; ++run)
            run_group[run] = group[run_group[run]];
        run_group[run_count_] = 0;
    }

    // The steps between groups, each pair once, as adjacency lists.
    void link_groups()
    {
        const std::size_t g = at(group_count_);
        w_.group_edge_start.assign(g + 1, 0);
        const std::int32_t* group = w_.group_of_component.data();
        const std::size_t steps = w_.edge_from.size();
        for (std::size_t e = 0; e < steps; ++e) {
            const std::int32_t from = group[w_.edge_from[e]];
            if (from != group[w_.edge_to[e]])
                ++w_.group_edge_start[at(from) + 1];
        }
        for (std::size_t i = 0; i < g; ++i)
            w_.group_edge_start[i + 1] += w_.group_edge_start[i];
        grow(w_.group_edges, at(w_.group_edge_start[g]));
        grow(w_.frame_next, g);
        std::copy_n(w_.group_edge_start.begin(), g, w_.frame_next.begin());
        for (std::size_t e = 0; e < steps; ++e) {
            const std::int32_t from = group[w_.edge_from[e]];
            const std::int32_t to = group[w_.edge_to[e]];
            if (from != to)
                w_.group_edges[at(w_.frame_next[at(from)]++)] = to;
        }
        // Drop repeated pairs in place.
        w_.group_mark.assign(g, -1);
        std::int32_t kept = 0;
        for (std::int32_t s = 0; s < group_count_; ++s) {
            const std::int32_t begin = w_.group_edge_start[at(s)];
            const std::int32_t end = w_.group_edge_start[at(s) + 1];
            w_.group_edge_start[at(s)] = kept;
            for (std::int32_t e = begin; e < end; ++e) {
                const std::int32_t t = w_.group_edges[at(e)];
                if (w_.group_mark[at(t)] != s) {
                    w_.group_mark[at(t)] = s;
                    w_.group_edges[at(kept++)] = t;
                }
            }
        }
        w_.group_edge_start[g] = kept;
    }

    // ----- reach of the groups, in slices of group numbers [lo, hi) -----
    //
    // Only the groups that step somewhere have bit rows; row 0 is all zero and
    // stands for the placeholder. Group s > sink_count_ has row s - sink_count_.

    bool single_slice()
    {
        const std::size_t g = at(group_count_);
        const std::size_t rows = at(group_count_ - sink_count_);
        const std::size_t full_words = (g + 63) / 64;
        slice_words_ = std::max<std::size_t>(1, std::min(full_words, reach_budget_words / rows));
        return slice_words_ >= full_words;
    }

    std::size_t row_of(std::int32_t s) const { return s > sink_count_ ? at(s - sink_count_) : 0; }
    Word* reach_row(std::int32_t s) { return w_.reach.data() + row_of(s) * slice_words_; }
    static std::size_t top_word(std::int32_t s, std::int32_t lo, std::int32_t hi)
    {
        return at(std::min(s, hi - 1) - lo) >> 6;
    }
    bool in_row(const Word* bits, std::int32_t s, std::int32_t lo) const { return bit_at(bits, s - lo); }

    // Bit rows of the groups that step somewhere, restricted to [lo, lo + 64 x
    // slice_words_): a group reaches only itself and smaller numbers, so the
    // row of group s needs only the words up to bit s, and groups below lo
    // reach nothing in the slice.
    void build_reach(std::int32_t lo)
    {
        const std::int32_t hi = lo + static_cast<std::int32_t>(slice_words_ * 64);
        const std::int32_t sinks = sink_count_;
        grow(w_.reach, at(group_count_ - sinks) * slice_words_);
        std::fill_n(w_.reach.begin(), slice_words_, Word{0});
        const std::int32_t* start = w_.group_edge_start.data();
        const std::int32_t* edges = w_.group_edges.data();
        const auto set_bit = [lo](Word* bits, std::int32_t t) {
            bits[at(t - lo) >> 6] |= Word{1} << (static_cast<unsigned>(t - lo) & 63u);
        };
        for (std::int32_t s = std::max(lo, sinks + 1); s < group_count_; ++s) {
            Word* bits = reach_row(s);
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
                const Word* from = reach_row(t);
                const std::size_t from_words = top_word(t, lo, hi) + 1;
                for (std::size_t i = 0; i < from_words; ++i)
                    bits[i] |= from[i];
            }
        }
        build_size_planes(lo, hi);
    }

    // The sizes of the groups of the slice as bit planes, so that the cells of a
    // set of groups are a few popcounts per word; groups too large for the
    // planes are listed apart. The number of planes balances the two costs.
    void build_size_planes(std::int32_t lo, std::int32_t hi)
    {
        const std::int32_t last = std::min(hi, group_count_);
        std::int32_t length_count[33] = {};
        int widest = 0;
        for (std::int32_t s = lo; s < last; ++s) {
            const int width = std::bit_width(static_cast<std::uint32_t>(w_.group_size[at(s)]));
            ++length_count[width];
            widest = std::max(widest, width);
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
        w_.size_planes.assign(at(planes) * slice_words_, 0);
        w_.large_groups.clear();
        for (std::int32_t s = lo; s < last; ++s) {
            const std::uint32_t size = static_cast<std::uint32_t>(w_.group_size[at(s)]);
            if (static_cast<int>(std::bit_width(size)) > planes) {
                w_.large_groups.push_back(s);
                continue;
            }
            const std::size_t word = at(s - lo) >> 6;
            const Word bit = Word{1} << (static_cast<unsigned>(s - lo) & 63u);
            for (int b = 0; b < planes; ++b)
                if ((size >> b & 1u) != 0)
                    w_.size_planes[at(b) * slice_words_ + word] |= bit;
        }
    }

    // The cells of the groups in `bits` (words 0 .. words - 1 of a slice at lo).
    std::int64_t cells_in(const Word* bits, std::size_t words, std::int32_t lo) const
    {
        std::int64_t total = weighted_ones(bits, words, w_.size_planes.data(), slice_words_, plane_count_);
        for (const std::int32_t s : w_.large_groups) {
            const std::size_t i = at(s - lo);
            if ((i >> 6) < words && (bits[i >> 6] >> (i & 63) & 1) != 0)
                total += w_.group_size[at(s)];
        }
        return total;
    }

    // The cells each group reaches (whole reach at hand). A group with a single
    // step reaches its own cells and exactly those of the group it steps to;
    // one with two steps into groups that share nothing, the cells of both.
    void count_reach()
    {
        grow(w_.reach_count, at(group_count_));
        std::int32_t* count = w_.reach_count.data();
        const std::int32_t* size = w_.group_size.data();
        const std::int32_t* start = w_.group_edge_start.data();
        const std::int32_t* edges = w_.group_edges.data();
        count[0] = 0;
        for (std::int32_t s = 1; s <= sink_count_; ++s)
            count[s] = size[s];
        for (std::int32_t s = sink_count_ + 1; s < group_count_; ++s) {
            const std::int32_t steps = start[s + 1] - start[s];
            if (steps == 0) {  // a group of several components that steps nowhere
                count[s] = size[s];
            } else if (steps == 1) {
                count[s] = size[s] + count[edges[start[s]]];
            } else if (steps == 2 && disjoint(edges[start[s]], edges[start[s] + 1])) {
                count[s] = size[s] + count[edges[start[s]]] + count[edges[start[s] + 1]];
            } else {
                count[s] = static_cast<std::int32_t>(cells_in(reach_row(s), top_word(s, 0, group_count_) + 1, 0));
            }
        }
    }

    // Whether the groups a and b reach no group in common (whole reach at hand).
    bool disjoint(std::int32_t a, std::int32_t b)
    {
        if (a > b)
            std::swap(a, b);
        if (a <= sink_count_)
            return b <= sink_count_ || !in_row(reach_row(b), a, 0);
        const Word* x = reach_row(a);
        const Word* y = reach_row(b);
        Word common = 0;
        for (std::size_t i = 0; i <= top_word(a, 0, group_count_); ++i)
            common |= x[i] & y[i];
        return common == 0;
    }

    // ----- reporting cells -----

    // The position step to one cell of each arc, per neighbourhood pattern; 0
    // (the centre) for unused arcs. Depends only on the network size.
    void prepare_arc_steps()
    {
        if (w_.arc_steps_size == n_ && !w_.arc_steps.empty())
            return;
        const std::int32_t offsets[9] = {-n_ - 1, -n_, -n_ + 1, -1, 0, 1, n_ - 1, n_, n_ + 1};
        w_.arc_steps.resize(512 * 4);
        for (std::size_t pattern = 0; pattern < 512; ++pattern)
            for (std::size_t a = 0; a < 4; ++a)
                w_.arc_steps[pattern * 4 + a] = offsets[arc_table[pattern].cell[a]];
        w_.arc_steps_size = n_;
    }

    // Calls visit(p, arcs, groups) for every reporting cell in position order;
    // groups[a] is the group of arc a, 0 for an unused arc. Everything the loop
    // needs is copied into locals (and captured by value in `visit`) so that
    // the stores of the visit do not force reloads.
    template <typename Visit>
    void for_each_reporting(Visit visit)
    {
        prepare_arc_steps();
        const std::int32_t n = n_;
        const std::size_t scan_words = scan_words_;
        const std::size_t row_words = row_words_;
        const Word* rows = w_.ordinary_rows.data();
        const std::int32_t* steps = w_.arc_steps.data();
        // Run and group numbers as unsigned: no sign extension when they index.
        std::uint32_t* run_at = reinterpret_cast<std::uint32_t*>(run_at_);
        const std::uint32_t* run_group = reinterpret_cast<const std::uint32_t*>(w_.run_group.data());
        // The three rows around row r, column by column: bits 3 j .. 3 j + 2 of
        // the stream hold bit j of the rows above, at and below, so the pattern
        // of a cell is nine consecutive bits of it.
        const std::size_t row_bytes = (at(n) + 2 + 7) / 8;
        grow(w_.column_stream, 3 * row_bytes + 3);
        grow(w_.isolated_at, at(reporting_count_));
        std::int32_t* isolated = w_.isolated_at.data();
        std::int32_t isolated_count = 0;
        std::uint8_t* stream = w_.column_stream.data();
        for (std::int32_t r = 0; r < n; ++r) {
            const Word* up = rows + at(r) * row_words;
            const Word* mid = up + row_words;
            const Word* down = mid + row_words;
            for (std::size_t b = 0; b < row_bytes; ++b) {
                const unsigned shift = static_cast<unsigned>(b & 7) * 8;
                const std::size_t w = b >> 3;
                const std::uint32_t bits = spread_table[(up[w] >> shift) & 255] |
                                           spread_table[(mid[w] >> shift) & 255] << 1 |
                                           spread_table[(down[w] >> shift) & 255] << 2;
                stream[3 * b] = static_cast<std::uint8_t>(bits);
                stream[3 * b + 1] = static_cast<std::uint8_t>(bits >> 8);
                stream[3 * b + 2] = static_cast<std::uint8_t>(bits >> 16);
            }
            const std::int32_t row_start = r * n - 1;  // position of bit j is row_start + j
            Word previous_near = 0;
            for (std::size_t w = 0; w < scan_words; ++w) {
                Word reporting = ~mid[w] & valid_mask(w, n);
                // Bit j of `touched`: an ordinary cell among the eight around cell j.
                // A reporting cell without one (common in dense layouts) has no arc:
                // its vicinity is 1 and nothing moves into it, so it is only listed.
                const Word near = up[w] | mid[w] | down[w];
                const Word next_near = up[w + 1] | mid[w + 1] | down[w + 1];
                const Word touched =
                    near | near << 1 | near >> 1 | previous_near >> 63 | next_near << 63;
                previous_near = near;
                while (reporting != 0) {
                    const int bit = std::countr_zero(reporting);
                    const std::int32_t j = static_cast<std::int32_t>(w * 64) + bit;
                    reporting &= reporting - 1;
                    if ((touched >> bit & 1) == 0) {
                        isolated[isolated_count++] = row_start + j;
                        continue;
                    }
                    const std::size_t first_bit = 3 * at(j - 1);
                    const std::size_t pattern = (two_bytes(stream + (first_bit >> 3)) >> (first_bit & 7)) & 511u;
                    const Arcs& arcs = arc_table[pattern];
                    const std::int32_t* step = steps + pattern * 4;
                    const std::ptrdiff_t p = row_start + j;
                    // Unused arcs read the centre, which is given a valid run; their
                    // group is masked out by the arc's roles. Most cells have at
                    // most two arcs and skip the other two.
                    run_at[p] = 0;
                    const auto group_of = [&](int a) {
                        return static_cast<std::int32_t>(run_group[run_at[p + step[a]]]);
                    };
                    if (arcs.count <= 2) {
                        const std::int32_t groups[4] = {group_of(0), group_of(1), 0, 0};
                        visit(static_cast<std::int32_t>(p), arcs, groups, std::integral_constant<int, 2>{});
                    } else {
                        const std::int32_t groups[4] = {group_of(0), group_of(1), group_of(2), group_of(3)};
                        visit(static_cast<std::int32_t>(p), arcs, groups, std::integral_constant<int, 4>{});
                    }
                }
            }
        }
        isolated_count_ = isolated_count;
    }

    // Bits 1 .. n of word w: the real cells of a padded row.
    static Word valid_mask(std::size_t w, std::int32_t n)
    {
        Word mask = ~Word{0};
        if (w == 0)
            mask &= ~Word{1};
        const std::size_t last = at(n);  // bit index of the last real cell
        if (last / 64 == w && last % 64 != 63)
            mask &= (Word{2} << (last % 64)) - 1;
        else if (last / 64 < w)
            mask = 0;
        return mask;
    }

    // Records the vicinity of each reporting cell, in order, and credits it to
    // the groups that move into the cell.
    struct Settle {
        std::int32_t* reporting_at;
        std::int32_t* reporting_vicinity;
        std::int32_t* largest;
        std::size_t k = 0;

        template <int slots>
        void operator()(std::int32_t p, const Arcs& arcs, const std::int32_t groups[4], std::int32_t vicinity)
        {
            reporting_at[k] = p;
            reporting_vicinity[k] = vicinity;
            ++k;
            for_each_index<slots>([&](auto a) {
                const std::int32_t into = groups[a] & arcs.backward[a];
                largest[into] = std::max(largest[into], vicinity);
            });
        }
    };

    Settle make_settle()
    {
        w_.largest.assign(at(group_count_), 0);
        grow(w_.reporting_at, at(reporting_count_));
        grow(w_.reporting_vicinity, at(reporting_count_));
        return Settle{w_.reporting_at.data(), w_.reporting_vicinity.data(), w_.largest.data()};
    }

    // Every reporting cell with the whole reach at hand. Of the groups it moves
    // into, take N, the largest that steps further (0 if none). When every other
    // such group is reached from N, the cells reached are those of N plus those
    // of the groups that step nowhere and are not reached from N, each once.
    // That covers nearly all cells without a branch; the rest are joined in full.
    void price_reporting_cells_whole()
    {
        build_reach(0);
        count_reach();
        grow(w_.union_bits, slice_words_);
        const std::int32_t* count = w_.reach_count.data();
        const std::int32_t* size = w_.group_size.data();
        const Word* reach = w_.reach.data();
        const std::size_t stride = slice_words_;
        const std::int32_t sinks = sink_count_;
        for_each_reporting([=, this, settle = make_settle()](std::int32_t p, const Arcs& arcs, const std::int32_t g[4],
                                                             auto slot_count) mutable {
            constexpr int slots = decltype(slot_count)::value;
            std::int32_t f[4] = {0, 0, 0, 0};
            for_each_index<slots>([&](auto a) { f[a] = g[a] & arcs.forward[a]; });
            // Groups that step nowhere are numbered below all others.
            const std::int32_t top = std::max(std::max(f[0], f[1]), std::max(f[2], f[3]));
            // Bitwise logic throughout: branches on these mispredict.
            const std::int32_t steps_on = -static_cast<std::int32_t>(top > sinks);
            const std::int32_t spreading = top & steps_on;
            const Word* spreading_bits = reach + at((top - sinks) & steps_on) * stride;
            const unsigned repeated[4] = {0u, unsigned{f[1] == f[0]}, unsigned{f[2] == f[0]} | unsigned{f[2] == f[1]},
                                          unsigned{f[3] == f[0]} | unsigned{f[3] == f[1]} | unsigned{f[3] == f[2]}};
            std::int32_t reached = count[spreading];
            if (spreading == 0) {
                // Only groups that step nowhere: their sizes, each once.
                for_each_index<slots>([&](auto a) {
                    reached += size[f[a]] & (static_cast<std::int32_t>(repeated[a]) - 1);
                });
            } else {
                unsigned joined = 1;
                for_each_index<slots>([&](auto a) {
                    const unsigned covered = static_cast<unsigned>(spreading_bits[at(f[a]) >> 6] >> (f[a] & 63)) & 1u;
                    reached += size[f[a]] & (static_cast<std::int32_t>(covered | repeated[a]) - 1);
                    joined &= covered | unsigned{f[a] <= sinks};
                });
                if (joined == 0)
                    reached = reached_cells(f);
            }
            settle.template operator()<slots>(p, arcs, g, 1 + reached);
        });
    }

    // The cells reached from the groups (0 for none) when the whole reach is at
    // hand. Taken from the largest down, a group reached from one already kept
    // adds nothing; the groups that step somewhere come first, and when two or
    // more of them are kept their sets are joined; groups that step nowhere add
    // their size unless reached.
    std::int32_t reached_cells(const std::int32_t forward[4])
    {
        std::int32_t g[4] = {forward[0], forward[1], forward[2], forward[3]};
        const auto order = [&](int a, int b) {
            const std::int32_t high = std::max(g[a], g[b]);
            g[b] = std::min(g[a], g[b]);
            g[a] = high;
        };
        order(0, 1);
        order(2, 3);
        order(0, 2);
        order(1, 3);
        order(1, 2);
        std::int32_t kept[4];
        int spreading = 0;
        std::int32_t total = 0;
        for (int i = 0; i < 4 && g[i] > sink_count_; ++i) {
            if (i > 0 && g[i] == g[i - 1])
                continue;
            bool covered = false;
            for (int k = 0; k < spreading; ++k)
                covered |= in_row(reach_row(kept[k]), g[i], 0);
            if (!covered)
                kept[spreading++] = g[i];
        }
        const Word* joined = reach_row(spreading > 0 ? kept[0] : 0);
        if (spreading == 1)
            total = w_.reach_count[at(kept[0])];
        if (spreading > 1) {
            const std::size_t words = top_word(kept[0], 0, group_count_) + 1;
            Word* bits = w_.union_bits.data();
            std::copy_n(joined, words, bits);
            for (int k = 1; k < spreading; ++k) {
                const Word* more = reach_row(kept[k]);
                for (std::size_t x = 0; x <= top_word(kept[k], 0, group_count_); ++x)
                    bits[x] |= more[x];
            }
            total = static_cast<std::int32_t>(cells_in(bits, words, 0));
            joined = bits;
        }
        for (int i = 0; i < 4; ++i)
            if (g[i] != 0 && g[i] <= sink_count_ && (i == 0 || g[i] != g[i - 1]) && !in_row(joined, g[i], 0))
                total += w_.group_size[at(g[i])];
        return total;
    }

    // Many groups: the group numbers are taken slice by slice, and every
    // reporting cell adds its part of the union in each slice: the cells of the
    // groups reached from the groups it moves into that step somewhere, and the
    // groups it moves into that step nowhere and are not among them.
    void price_reporting_cells_sliced()
    {
        grow(w_.reporting_forward, 4 * at(reporting_count_));
        grow(w_.reporting_vicinity, at(reporting_count_));
        std::size_t reporting = 0;
        for_each_reporting([&](std::int32_t, const Arcs& arcs, const std::int32_t groups[4], auto) {
            std::int32_t* forward = &w_.reporting_forward[4 * reporting++];
            for (int a = 0; a < 4; ++a)
                forward[a] = groups[a] & arcs.forward[a];
            std::sort(forward, forward + 4, std::greater<>());
        });
        std::fill_n(w_.reporting_vicinity.begin(), reporting, 1);
        grow(w_.union_bits, slice_words_);
        const std::int32_t width = static_cast<std::int32_t>(slice_words_ * 64);
        for (std::int32_t lo = 0; lo < group_count_; lo += width) {
            build_reach(lo);
            const std::int32_t hi = lo + width;
            for (std::size_t k = 0; k < reporting; ++k) {
                const std::int32_t* forward = &w_.reporting_forward[k * 4];
                if (forward[0] < lo || forward[0] == 0)
                    continue;  // the largest first, so nothing of this cell in the slice
                const std::size_t words = top_word(forward[0], lo, hi) + 1;
                Word* bits = w_.union_bits.data();
                std::fill_n(bits, words, Word{0});
                for (int i = 0; i < 4 && forward[i] > sink_count_ && forward[i] >= lo; ++i) {
                    const Word* more = reach_row(forward[i]);
                    const std::size_t more_words = top_word(forward[i], lo, hi) + 1;
                    for (std::size_t x = 0; x < more_words; ++x)
                        bits[x] |= more[x];
                }
                std::int64_t cells = cells_in(bits, words, lo);
                for (int i = 0; i < 4; ++i) {
                    const std::int32_t g = forward[i];
                    if (g != 0 && g <= sink_count_ && g >= lo && g < hi && (i == 0 || g != forward[i - 1]) &&
                        !in_row(bits, g, lo))
                        cells += w_.group_size[at(g)];
                }
                w_.reporting_vicinity[k] += static_cast<std::int32_t>(cells);
            }
        }
        const std::int32_t* vicinities = w_.reporting_vicinity.data();
        for_each_reporting([settle = make_settle(), vicinities](std::int32_t p, const Arcs& arcs,
                                                                const std::int32_t groups[4], auto) mutable {
            settle.template operator()<4>(p, arcs, groups, vicinities[settle.k]);
        });
    }

    // ----- ordinary cells -----

    // A group's largest vicinity includes that of every group it steps to; those
    // have smaller numbers and are final when it comes.
    void pass_largest_down()
    {
        const std::int32_t* start = w_.group_edge_start.data();
        const std::int32_t* edges = w_.group_edges.data();
        std::int32_t* largest = w_.largest.data();
        for (std::int32_t s = 1; s < group_count_; ++s) {
            std::int32_t value = largest[s];
            for (std::int32_t e = start[s]; e < start[s + 1]; ++e)
                value = std::max(value, largest[edges[e]]);
            largest[s] = value;
        }
    }

    // Fills the runs with their values (which ends the use of the grid as the
    // run of each cell), then puts back the reporting cells and adds up their
    // update weights.
    void price_ordinary_cells()
    {
        const std::int64_t* suffix = w_.call_suffix.data();
        const std::int32_t* largest = w_.largest.data();
        const std::int32_t* run_group = w_.run_group.data();
        const std::int32_t* run_start = w_.run_start.data();
        const std::int32_t* run_length = w_.run_length.data();
        std::int32_t* vicinity = vicinity_.data();
        const std::int32_t n = n_;
        const std::int32_t cells = cells_;
        const std::int32_t runs = run_count_;
        std::int64_t paging = 0;
        std::int32_t k = 0;
        for (std::int32_t r = 0; r < n; ++r) {
            const std::int64_t* row_suffix = suffix + at(r) * at(n + 1) - r * n;  // indexed by position
            const std::int32_t row_end = (r + 1) * n;
            for (; k < runs && run_start[k] < row_end; ++k) {
                const std::int32_t value = largest[run_group[k]];
                const std::int32_t begin = run_start[k];
                const std::int32_t length = run_length[k];
                paging += static_cast<std::int64_t>(value) * (row_suffix[begin] - row_suffix[begin + length]);
                fill_run(vicinity, cells, begin, length, value);
            }
        }
        const Cell* cell = network_.cells().data();
        const std::int32_t* reporting_at = w_.reporting_at.data();
        const std::int32_t* reporting_vicinity = w_.reporting_vicinity.data();
        std::int64_t updates = 0;
        for (std::size_t i = 0; i < at(reporting_count_ - isolated_count_); ++i) {
            const std::int32_t p = reporting_at[i];
            const std::int32_t value = reporting_vicinity[i];
            vicinity[p] = value;
            paging += static_cast<std::int64_t>(value) * cell[p].call_weight;
            updates += cell[p].update_weight;
        }
        const std::int32_t* isolated = w_.isolated_at.data();
        for (std::size_t i = 0; i < at(isolated_count_); ++i) {
            const std::int32_t p = isolated[i];
            vicinity[p] = 1;
            paging += cell[p].call_weight;
            updates += cell[p].update_weight;
        }
        paging_ = paging;
        update_sum_ = updates;
    }

    LayoutCost::Work& w_;
    std::vector<std::int32_t>& vicinity_;
    // The run of each ordinary cell, kept in the vicinity grid until the values
    // replace it at the end. Other cells hold anything.
    std::int32_t* run_at_ = nullptr;
    const Network& network_;
    const std::int32_t* layout_;
    std::int32_t n_;
    std::int32_t cells_;
    std::size_t row_words_;   // words of a padded bit row, one spare for reads across a word
    std::size_t scan_words_;  // the words that hold bits 0 .. n + 1
    std::int64_t update_sum_ = 0;
    std::int32_t reporting_count_ = 0;
    std::int32_t isolated_count_ = 0;  // reporting cells with no ordinary cell around, listed apart
    std::int64_t paging_ = 0;
    std::int32_t run_count_ = 0;
    std::int32_t component_count_ = 0;
    std::int32_t group_count_ = 0;  // including the placeholder group 0
    std::int32_t sink_count_ = 0;   // groups 1 .. sink_count_ step nowhere
    std::size_t slice_words_ = 0;
    int plane_count_ = 0;
};

double LayoutCost::layout_cost(const Network& network)
{
    if (network.total_call_weight == 0)
        throw ZeroCallWeightError();
    const double cost = CostEvaluation(work_, vicinity_, network, nullptr).run();
    evaluation_count_->fetch_add(1, std::memory_order_relaxed);
    return cost;
}

double LayoutCost::layout_cost(const Network& network, std::span<const std::int32_t> layout)
{
    if (layout.size() != static_cast<std::size_t>(network.cell_count()))
        throw std::invalid_argument("layout of " + std::to_string(layout.size()) + " cells for a network of " +
                                    std::to_string(network.cell_count()) + " cells");
    if (network.total_call_weight == 0)
        throw ZeroCallWeightError();
    const double cost = CostEvaluation(work_, vicinity_, network, layout.data()).run();
    evaluation_count_->fetch_add(1, std::memory_order_relaxed);
    return cost;
}

} // namespace rcplan
