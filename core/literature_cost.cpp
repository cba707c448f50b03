// The literature's cost, near-linear.
//
// The neighbourhood is symmetric, so the ordinary areas are plain connected
// components. The grid is read into rows of bits; each row's maximal stretches of
// ordinary cells ("runs") are joined by union-find with the runs of the row above
// that they touch. Between rows r and r + 1 a cell touches the one straight below
// it, and an odd-column cell of row r also the even-column cells below-left and
// below-right of it; so a run of row r + 1 touches the cells of row r over its own
// columns, widened by one at an end that lies in an even column.
//
// The six neighbours of a cell, taken around it, touch one another in turn, so a
// stretch of ordinary neighbours along that ring lies in one area: a reporting
// cell needs to look up one cell per stretch, at most three.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/literature_cost.h"

namespace rcplan {
namespace {

using Word = std::uint64_t;

inline std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

template <typename T>
void grow(std::vector<T>& v, std::size_t n)
{
    if (v.size() < n)
        v.resize(n);
}

// The ordinary stretches of the ring of a cell, by the 3 x 3 block around it: bit
// 3 (dr + 1) + (dc + 1) set where (r + dr, c + dc) is ordinary. One cell of each
// stretch, as the offset dr * n + dc is built from (dr, dc) at run time.
struct RingArcs {
    std::int8_t dr[3] = {};
    std::int8_t dc[3] = {};
    std::int8_t count = 0;
};

// Around a cell of an even column and of an odd one, in ring order: N, NE, SE, S, SW, NW.
constexpr std::int8_t ring_dr[2][6] = {{-1, -1, 0, 1, 0, -1}, {-1, 0, 1, 1, 1, 0}};
constexpr std::int8_t ring_dc[2][6] = {{0, 1, 1, 0, -1, -1}, {0, 1, 1, 0, -1, -1}};

constexpr std::array<std::array<RingArcs, 512>, 2> make_ring_table()
{
    std::array<std::array<RingArcs, 512>, 2> table{};
    for (int parity = 0; parity < 2; ++parity)
        for (int pattern = 0; pattern < 512; ++pattern) {
            bool ordinary[6] = {};
            int count = 0;
            for (int k = 0; k < 6; ++k) {
                ordinary[k] = (pattern >> (3 * (ring_dr[parity][k] + 1) + ring_dc[parity][k] + 1) & 1) != 0;
                count += ordinary[k] ? 1 : 0;
            }
            RingArcs arcs;
            const auto add = [&](int k) {
                arcs.dr[arcs.count] = ring_dr[parity][k];
                arcs.dc[arcs.count] = ring_dc[parity][k];
                ++arcs.count;
            };
            if (count == 6) {
                add(0);
            } else {
                for (int k = 0; k < 6; ++k)
                    if (ordinary[k] && !ordinary[(k + 5) % 6])
                        add(k);
            }
            table[static_cast<std::size_t>(parity)][static_cast<std::size_t>(pattern)] = arcs;
        }
    return table;
}

constexpr std::array<std::array<RingArcs, 512>, 2> ring_table = make_ring_table();

// Three bits of a bit row from bit `from` on; the row has a spare word at its end.
inline unsigned three_bits(const Word* row, std::int32_t from)
{
    const std::size_t word = at(from) >> 6;
    const unsigned shift = static_cast<unsigned>(from) & 63u;
    Word bits = row[word] >> shift;
    if (shift > 61)
        bits |= row[word + 1] << (64 - shift);
    return static_cast<unsigned>(bits & 7u);
}

} // namespace

std::string cost_total_text(CostTotal total)
{
    const bool negative = total < 0;
    // The magnitude as unsigned, which also holds that of the most negative value.
    __extension__ typedef unsigned __int128 Magnitude;
    Magnitude magnitude = negative ? 0 - static_cast<Magnitude>(total) : static_cast<Magnitude>(total);
    std::string digits;
    do {
        digits += static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        digits += '-';
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// One evaluation on the work arrays of a LiteratureCost.
class LiteratureEvaluation {
public:
    LiteratureEvaluation(LiteratureCost& owner, const Network& network, const std::int32_t* layout)
        : owner_(owner), w_(owner.work_), network_(network), layout_(layout), n_(network.size()),
          cells_(network.cell_count()), row_words_((at(n_) + 2 + 63) / 64 + 1)
    {
    }

    CostTotal run()
    {
        owner_.size_ = n_;
        owner_.area_count_ = 0;
        owner_.vicinity_known_ = false;
        if (cells_ == 0) {
            owner_.reporting_count_ = 0;
            return 0;
        }
        if (layout_ != nullptr)
            read_cells([this](std::int32_t p, const Cell&) { return layout_[p]; });
        else
            read_cells([](std::int32_t, const Cell& cell) { return cell.reporting; });
        owner_.reporting_count_ = reporting_count_;
        if (reporting_count_ == 0)
            return static_cast<CostTotal>(cells_) * w_.call_prefix[at(cells_)];
        find_areas();
        CostTotal total = price_reporting_cells();
        const std::int64_t* call = w_.area_call.data();
        const std::int32_t* largest = w_.area_largest.data();
        for (std::int32_t a = 0; a < area_count_; ++a)
            total += static_cast<CostTotal>(call[a]) * largest[a];
        return total;
    }

private:
    Word* row(std::int32_t padded_r) { return w_.ordinary_rows.data() + at(padded_r) * row_words_; }

    // Bit rows of the ordinary cells and the running sum of the call weights.
    template <typename Flag>
    void read_cells(Flag flag)
    {
        grow(w_.ordinary_rows, at(n_ + 2) * row_words_);
        grow(w_.call_prefix, at(cells_) + 1);
        std::fill_n(w_.ordinary_rows.begin(), at(n_ + 2) * row_words_, Word{0});
        const Cell* cell = network_.cells().data();
        std::int64_t* prefix = w_.call_prefix.data();
        std::int64_t calls = 0;
        std::int32_t reporting = 0;
        for (std::int32_t r = 0; r < n_; ++r) {
            Word* bits = row(r + 1);
            const std::int32_t base = r * n_;
            for (std::int32_t c = 0; c < n_; ++c) {
                const std::int32_t p = base + c;
                const bool ordinary = flag(p, cell[p]) != 1;
                bits[at(c + 1) >> 6] |= Word{ordinary} << ((static_cast<unsigned>(c) + 1u) & 63u);
                prefix[p] = calls;
                calls += cell[p].call_weight;
                reporting += ordinary ? 0 : 1;
            }
        }
        prefix[cells_] = calls;
        reporting_count_ = reporting;
    }

    // The runs of every row, joined into areas; each area's size and call weight.
    void find_areas()
    {
        const std::size_t most_runs = at(cells_ / 2 + n_);
        grow(w_.run_at, at(cells_));
        grow(w_.run_begin, most_runs);
        grow(w_.run_end, most_runs);
        grow(w_.run_parent, most_runs);
        grow(w_.run_area, most_runs);
        grow(w_.row_first_run, at(n_) + 1);
        std::int32_t* run_at = w_.run_at.data();
        std::int32_t* begin = w_.run_begin.data();
        std::int32_t* end = w_.run_end.data();
        std::int32_t* parent = w_.run_parent.data();
        std::int32_t runs = 0;
        for (std::int32_t r = 0; r < n_; ++r) {
            w_.row_first_run[at(r)] = runs;
            const std::int32_t first = runs;
            // Bits where the row changes between ordinary and reporting: starts and
            // ends of runs in turn, at padded column k for cell column k - 1.
            const Word* bits = row(r + 1);
            const std::int32_t base = r * n_;
            Word carry = 0;
            bool inside = false;
            for (std::size_t x = 0; x * 64 < at(n_) + 2; ++x) {
                Word change = bits[x] ^ (bits[x] << 1 | carry);
                carry = bits[x] >> 63;
                while (change != 0) {
                    const std::int32_t column = static_cast<std::int32_t>(x * 64) + std::countr_zero(change) - 1;
                    change &= change - 1;
                    if (!inside) {
                        begin[runs] = column;
                    } else {
                        end[runs] = column;
                        parent[runs] = runs;
                        std::fill(run_at + base + begin[runs], run_at + base + column, runs);
                        ++runs;
                    }
                    inside = !inside;
                }
            }
            if (r > 0)
                join_rows(w_.row_first_run[at(r - 1)], first, runs);
        }
        w_.row_first_run[at(n_)] = runs;
        run_count_ = runs;

        // Roots have the smallest number of their area, so in number order a run's
        // root has its area before the run comes.
        grow(w_.area_size, at(runs) + 1);
        grow(w_.area_call, at(runs) + 1);
        grow(w_.area_largest, at(runs) + 1);
        std::int32_t* size = w_.area_size.data();
        std::int64_t* call = w_.area_call.data();
        std::int32_t* run_area = w_.run_area.data();
        const std::int64_t* prefix = w_.call_prefix.data();
        std::int32_t areas = 0;
        for (std::int32_t r = 0; r < n_; ++r) {
            const std::int32_t base = r * n_;
            for (std::int32_t k = w_.row_first_run[at(r)]; k < w_.row_first_run[at(r + 1)]; ++k) {
                const std::int32_t root = find(k);
                std::int32_t area;
                if (root == k) {
                    area = areas++;
                    size[area] = 0;
                    call[area] = 0;
                } else {
                    area = run_area[root];
                }
                run_area[k] = area;
                size[area] += end[k] - begin[k];
                call[area] += prefix[base + end[k]] - prefix[base + begin[k]];
            }
        }
        // The spare area stands for "no area": size 0, its largest ignored.
        size[areas] = 0;
        std::fill_n(w_.area_largest.begin(), at(areas) + 1, 0);
        area_count_ = areas;
        owner_.area_count_ = areas;
    }

    // Joins the runs [current, current_end) of a row with the runs [above,
    // current) of the row above that they touch. Both lists are in column order;
    // the widened runs below overlap one another at most in one column, so the
    // pair whose end comes first can move on.
    void join_rows(std::int32_t above, std::int32_t current, std::int32_t current_end)
    {
        const std::int32_t* begin = w_.run_begin.data();
        const std::int32_t* end = w_.run_end.data();
        const std::int32_t above_end = current;
        while (above < above_end && current < current_end) {
            const std::int32_t low = begin[current] - ((begin[current] & 1) == 0 ? 1 : 0);
            const std::int32_t last = end[current] - 1;
            const std::int32_t high = last + ((last & 1) == 0 ? 1 : 0);
            if (begin[above] <= high && low < end[above])
                unite(above, current);
            if (end[above] - 1 < high)
                ++above;
            else
                ++current;
        }
    }

    std::int32_t find(std::int32_t k)
    {
        std::int32_t* parent = w_.run_parent.data();
        while (parent[k] != k) {
            parent[k] = parent[parent[k]];
            k = parent[k];
        }
        return k;
    }

    void unite(std::int32_t a, std::int32_t b)
    {
        a = find(a);
        b = find(b);
        if (a < b)
            w_.run_parent[at(b)] = a;
        else if (b < a)
            w_.run_parent[at(a)] = b;
    }

    // Every reporting cell: its vicinity from the areas around it, the largest
    // vicinity of those areas, and its own part of the total.
    CostTotal price_reporting_cells()
    {
        grow(w_.reporting_at, at(reporting_count_));
        grow(w_.reporting_vicinity, at(reporting_count_));
        std::int32_t* reporting_at = w_.reporting_at.data();
        std::int32_t* reporting_vicinity = w_.reporting_vicinity.data();
        const std::int32_t* run_at = w_.run_at.data();
        const std::int32_t* area_of_run = w_.run_area.data();
        const std::int32_t* size = w_.area_size.data();
        std::int32_t* largest = w_.area_largest.data();
        const Cell* cell = network_.cells().data();
        const std::int32_t none = area_count_;
        CostTotal paging = 0;
        std::int64_t updates = 0;
        std::int32_t k = 0;
        for (std::int32_t r = 0; r < n_; ++r) {
            const Word* above = row(r);
            const Word* here = row(r + 1);
            const Word* below = row(r + 2);
            const std::int32_t base = r * n_;
            for (std::size_t x = 0; x * 64 < at(n_) + 1; ++x) {
                // Reporting cells of the row: clear bits at padded columns 1 .. n.
                Word reporting = ~here[x];
                if (x == 0)
                    reporting &= ~Word{1};
                const std::size_t past = at(n_) + 1;
                if ((x + 1) * 64 > past)
                    reporting &= (Word{1} << (past - x * 64)) - 1;
                while (reporting != 0) {
                    const std::int32_t column = static_cast<std::int32_t>(x * 64) + std::countr_zero(reporting) - 1;
                    reporting &= reporting - 1;
                    const unsigned pattern = three_bits(above, column) | three_bits(here, column) << 3 |
                                             three_bits(below, column) << 6;
                    const RingArcs& arcs = ring_table[static_cast<std::size_t>(column & 1)][pattern];
                    const std::int32_t p = base + column;
                    std::int32_t area[3] = {none, none, none};
                    for (int a = 0; a < arcs.count; ++a)
                        area[a] = area_of_run[run_at[p + arcs.dr[a] * n_ + arcs.dc[a]]];
                    std::int32_t vicinity = 1 + size[area[0]];
                    vicinity += area[1] != area[0] ? size[area[1]] : 0;
                    vicinity += area[2] != area[0] && area[2] != area[1] ? size[area[2]] : 0;
                    for (const std::int32_t a : area)
                        largest[a] = std::max(largest[a], vicinity);
                    reporting_at[k] = p;
                    reporting_vicinity[k] = vicinity;
                    ++k;
                    paging += static_cast<std::int64_t>(cell[p].call_weight) * vicinity;
                    updates += cell[p].update_weight;
                }
            }
        }
        return paging + static_cast<CostTotal>(10) * updates;
    }

    LiteratureCost& owner_;
    LiteratureCost::Work& w_;
    const Network& network_;
    const std::int32_t* layout_;
    std::int32_t n_;
    std::int32_t cells_;
    std::size_t row_words_;  // words of a padded bit row, one spare for reads across a word
    std::int32_t reporting_count_ = 0;
    std::int32_t run_count_ = 0;
    std::int32_t area_count_ = 0;
};

CostTotal LiteratureCost::layout_total(const Network& network)
{
    const CostTotal total = LiteratureEvaluation(*this, network, nullptr).run();
    evaluation_count_->fetch_add(1, std::memory_order_relaxed);
    return total;
}

CostTotal LiteratureCost::layout_total(const Network& network, std::span<const std::int32_t> layout)
{
    if (layout.size() != static_cast<std::size_t>(network.cell_count()))
        throw std::invalid_argument("layout of " + std::to_string(layout.size()) + " cells for a network of " +
                                    std::to_string(network.cell_count()) + " cells");
    const CostTotal total = LiteratureEvaluation(*this, network, layout.data()).run();
    evaluation_count_->fetch_add(1, std::memory_order_relaxed);
    return total;
}

double LiteratureCost::layout_cost(const Network& network)
{
    if (network.total_call_weight == 0)
        throw ZeroCallWeightError();
    return static_cast<double>(layout_total(network)) / static_cast<double>(network.total_call_weight);
}

double LiteratureCost::layout_cost(const Network& network, std::span<const std::int32_t> layout)
{
    if (layout.size() != static_cast<std::size_t>(network.cell_count()))
        throw std::invalid_argument("layout of " + std::to_string(layout.size()) + " cells for a network of " +
                                    std::to_string(network.cell_count()) + " cells");
    if (network.total_call_weight == 0)
        throw ZeroCallWeightError();
    return static_cast<double>(layout_total(network, layout)) / static_cast<double>(network.total_call_weight);
}

std::span<const std::int32_t> LiteratureCost::vicinity_grid()
{
    if (vicinity_known_)
        return vicinity_;
    vicinity_known_ = true;
    const std::int32_t cells = size_ * size_;
    vicinity_.resize(at(cells));
    if (reporting_count_ == 0) {
        std::fill(vicinity_.begin(), vicinity_.end(), cells);
        return vicinity_;
    }
    // Every cell the largest of its run's area first; then the reporting cells,
    // whose runs the grid never held, get their own.
    const std::int32_t* run_at = work_.run_at.data();
    const std::int32_t* area_of_run = work_.run_area.data();
    const std::int32_t* largest = work_.area_largest.data();
    const std::int32_t n = size_;
    const std::size_t row_words = (at(n) + 2 + 63) / 64 + 1;
    for (std::int32_t p = 0; p < cells; ++p) {
        const std::int32_t r = p / n;
        const std::int32_t c = p % n;
        const Word* bits = work_.ordinary_rows.data() + at(r + 1) * row_words;
        const bool ordinary = (bits[at(c + 1) >> 6] >> ((static_cast<unsigned>(c) + 1u) & 63u) & 1u) != 0;
        vicinity_[at(p)] = ordinary ? largest[area_of_run[run_at[p]]] : 0;
    }
    for (std::int32_t k = 0; k < reporting_count_; ++k)
        vicinity_[at(work_.reporting_at[at(k)])] = work_.reporting_vicinity[at(k)];
    return vicinity_;
}

} // namespace rcplan
