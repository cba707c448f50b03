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

#include "core/cost/literature_cost.h"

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

// Inlined into the evaluation, whatever the compiler would do by itself: the
// evaluation is compiled a second time for processors with a population count
// instruction, and the parts must come along.
#if defined(__GNUC__)
#define RCPLAN_INLINE [[gnu::always_inline]] inline
#else
#define RCPLAN_INLINE inline
#endif

// One evaluation on the work arrays of a LiteratureCost.
//
// No grid of labels is kept: the run of an ordinary cell is found from the bit
// row of run starts, as the number of starts up to its column, so the passes
// write a word per 64 cells and a few numbers per run and per reporting cell.
class LiteratureEvaluation {
public:
    LiteratureEvaluation(LiteratureCost& owner, const Network& network, const std::int32_t* layout)
        : owner_(owner), w_(owner.work_), network_(network), layout_(layout), n_(network.size()),
          cells_(network.cell_count()), row_words_((at(n_) + 2 + 63) / 64 + 1), scan_words_((at(n_) + 2 + 63) / 64)
    {
    }

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
    __attribute__((target_clones("popcnt", "default")))
#endif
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
        if (reporting_count_ == 0) {
            // Nobody ever reported: a call pages the whole network.
            std::int64_t calls = 0;
            for (const Cell& cell : network_.cells())
                calls += cell.call_weight;
            return static_cast<CostTotal>(cells_) * calls;
        }
        find_runs();
        find_areas();
        CostTotal total = price_reporting_cells();
        const std::int64_t* call = w_.area_call.data() + 1;
        const std::int32_t* largest = w_.area_largest.data() + 1;
        for (std::int32_t a = 0; a < area_count_; ++a)
            total += static_cast<CostTotal>(call[a]) * largest[a];
        return total;
    }

private:
    Word* row(std::int32_t padded_r) { return w_.ordinary_rows.data() + at(padded_r) * row_words_; }

    // Bit rows of the ordinary cells. Every row is read from its end so that a
    // word collects its 64 columns with one shift per cell.
    template <typename Flag>
    RCPLAN_INLINE void read_cells(Flag flag)
    {
        grow(w_.ordinary_rows, at(n_ + 2) * row_words_);
        std::fill_n(w_.ordinary_rows.begin(), at(n_ + 2) * row_words_, Word{0});
        const Cell* cell = network_.cells().data();
        std::int32_t ordinary_cells = 0;
        for (std::int32_t r = 0; r < n_; ++r) {
            Word* bits = row(r + 1);
            const std::int32_t base = r * n_;
            for (std::int32_t from = 0; from < n_; from += 64) {
                Word word = 0;  // bit c - from for column c
                const auto take = [&](std::int32_t c) {
                    word = (word << 1) | (flag(base + c, cell[base + c]) != 1 ? 1u : 0u);
                };
                std::int32_t c = std::min(n_, from + 64) - 1;
                for (; c - 3 >= from; c -= 4) {
                    take(c);
                    take(c - 1);
                    take(c - 2);
                    take(c - 3);
                }
                for (; c >= from; --c)
                    take(c);
                // Cell column c is bit c + 1 of the padded row.
                bits[at(from) >> 6] |= word << 1;
                bits[(at(from) >> 6) + 1] |= word >> 63;
                ordinary_cells += std::popcount(word);
            }
        }
        reporting_count_ = cells_ - ordinary_cells;
    }

    // The run holding padded bit k of row r, which must be ordinary: the runs
    // before its row's word, plus the starts in the word up to bit k, less one.
    // For a bit that is not ordinary it gives the run before it, or -1.
    RCPLAN_INLINE std::int32_t run_of(std::int32_t r, std::int32_t k) const
    {
        const std::size_t i = at(r) * scan_words_ + (at(k) >> 6);
        const Word through = (Word{2} << (static_cast<unsigned>(k) & 63u)) - 1;  // bits 0 .. k of the word
        return w_.start_base[i] + std::popcount(w_.start_rows[i] & through) - 1;
    }

    // The runs of every row, joined by union-find with those of the row above that
    // they touch.
    RCPLAN_INLINE void find_runs()
    {
        const std::size_t most_runs = at(cells_ / 2 + n_);
        grow(w_.run_begin, most_runs);
        grow(w_.run_end, most_runs);
        grow(w_.run_parent, most_runs);
        grow(w_.row_first_run, at(n_) + 1);
        grow(w_.start_rows, at(n_) * scan_words_);
        grow(w_.start_base, at(n_) * scan_words_);
        std::int32_t* begin = w_.run_begin.data();
        std::int32_t* end = w_.run_end.data();
        std::int32_t* parent = w_.run_parent.data();
        std::int32_t runs = 0;
        for (std::int32_t r = 0; r < n_; ++r) {
            w_.row_first_run[at(r)] = runs;
            // Run starts and ends (the first bit after a run) alternate along the
            // row, so the k-th end closes the k-th run; padded bit k is column k - 1.
            const Word* bits = row(r + 1);
            Word* start_row = w_.start_rows.data() + at(r) * scan_words_;
            std::int32_t* start_base = w_.start_base.data() + at(r) * scan_words_;
            Word carry = 0;
            std::size_t end_word = 0;
            Word ends = ~bits[0] & (bits[0] << 1);
            Word end_carry = bits[0] >> 63;
            for (std::size_t x = 0; x < scan_words_; ++x) {
                Word starts = bits[x] & ~((bits[x] << 1) | carry);
                carry = bits[x] >> 63;
                start_row[x] = starts;
                start_base[x] = runs;
                while (starts != 0) {
                    const std::int32_t column = static_cast<std::int32_t>(x * 64) + std::countr_zero(starts) - 1;
                    starts &= starts - 1;
                    while (ends == 0) {
                        ++end_word;
                        ends = ~bits[end_word] & ((bits[end_word] << 1) | end_carry);
                        end_carry = bits[end_word] >> 63;
                    }
                    const std::int32_t stop = static_cast<std::int32_t>(end_word * 64) + std::countr_zero(ends) - 1;
                    ends &= ends - 1;
                    begin[runs] = column;
                    end[runs] = stop;
                    parent[runs] = runs;
                    ++runs;
                }
            }
            if (r > 0)
                join_rows(r);
        }
        w_.row_first_run[at(n_)] = runs;
        run_count_ = runs;
    }

    // Joins the runs of row r with those of row r - 1 that they touch: once per
    // stretch of columns ordinary in both rows (each such stretch lies in one run
    // of each row, and runs that touch straight have one), and once per diagonal
    // contact that no such stretch already makes: an odd-column cell above and
    // an ordinary cell below-left (below-right) of it, with the cells beside both
    // on the inner side reporting.
    RCPLAN_INLINE void join_rows(std::int32_t r)
    {
        const Word* above = row(r);
        const Word* here = row(r + 1);
        // Padded bit k holds column k - 1: odd columns are the even bits.
        constexpr Word odd_columns = 0x5555555555555555u;
        Word both_carry = 0, above_carry = 0, here_carry = 0;
        for (std::size_t x = 0; x < scan_words_; ++x) {
            const Word both = above[x] & here[x];
            Word first = both & ~((both << 1) | both_carry);
            both_carry = both >> 63;
            const Word above_left = (above[x] << 1) | above_carry;  // bit k: padded bit k - 1
            const Word here_left = (here[x] << 1) | here_carry;
            above_carry = above[x] >> 63;
            here_carry = here[x] >> 63;
            const Word above_right = (above[x] >> 1) | (above[x + 1] << 63);  // bit k: padded bit k + 1
            const Word here_right = (here[x] >> 1) | (here[x + 1] << 63);
            const Word diagonal = above[x] & ~here[x] & odd_columns;
            Word down_left = diagonal & here_left & ~above_left;
            Word down_right = diagonal & here_right & ~above_right;
            const std::int32_t word_bit = static_cast<std::int32_t>(x * 64);
            while (first != 0) {
                const std::int32_t k = word_bit + std::countr_zero(first);
                first &= first - 1;
                unite(run_of(r - 1, k), run_of(r, k));
            }
            while (down_left != 0) {
                const std::int32_t k = word_bit + std::countr_zero(down_left);
                down_left &= down_left - 1;
                unite(run_of(r - 1, k), run_of(r, k - 1));
            }
            while (down_right != 0) {
                const std::int32_t k = word_bit + std::countr_zero(down_right);
                down_right &= down_right - 1;
                unite(run_of(r - 1, k), run_of(r, k + 1));
            }
        }
    }

    RCPLAN_INLINE std::int32_t find(std::int32_t k)
    {
        std::int32_t* parent = w_.run_parent.data();
        while (parent[k] != k) {
            parent[k] = parent[parent[k]];
            k = parent[k];
        }
        return k;
    }

    // The root of a set is its earliest run.
    RCPLAN_INLINE void unite(std::int32_t a, std::int32_t b)
    {
        a = find(a);
        b = find(b);
        w_.run_parent[at(std::max(a, b))] = std::min(a, b);
    }

    // Each run's area and each area's size and call weight. Roots are the earliest
    // runs of their areas, so in run order a run's root has its area before the
    // run comes. The run arrays start at -1, the "run" of a reporting cell at the
    // start of a row, and the area arrays at -1, "no area"; after the areas come
    // two more empty ones, which a reporting cell uses for an area it touches again.
    RCPLAN_INLINE void find_areas()
    {
        const std::int32_t runs = run_count_;
        grow(w_.run_area, at(runs) + 1);
        grow(w_.area_size, at(runs) + 3);
        grow(w_.area_call, at(runs) + 3);
        grow(w_.area_largest, at(runs) + 3);
        std::int32_t* run_area = w_.run_area.data() + 1;
        std::int32_t* size = w_.area_size.data() + 1;
        std::int64_t* call = w_.area_call.data() + 1;
        const std::int32_t* begin = w_.run_begin.data();
        const std::int32_t* end = w_.run_end.data();
        grow(w_.area_at, at(cells_));
        const Cell* cell = network_.cells().data();
        std::int32_t areas = 0;
        for (std::int32_t r = 0; r < n_; ++r) {
            const Cell* row_cells = cell + r * n_;
            std::int32_t* row_area = w_.area_at.data() + r * n_;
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
                std::int64_t calls = 0;
                for (std::int32_t c = begin[k]; c < end[k]; ++c) {
                    calls += row_cells[c].call_weight;
                    row_area[c] = area;
                }
                call[area] += calls;
            }
        }
        run_area[-1] = -1;
        size[-1] = size[areas] = size[areas + 1] = 0;
        std::fill_n(w_.area_largest.begin(), at(areas) + 3, 0);
        area_count_ = areas;
        owner_.area_count_ = areas;
    }

    // Per column parity and neighbourhood pattern, the step from a cell to one
    // cell of each stretch of its ring, 0 where unused; made once per network size.
    RCPLAN_INLINE const std::array<std::int32_t, 3>* ring_steps()
    {
        if (w_.ring_steps_size != n_) {
            w_.ring_steps.resize(2 * 512);
            for (std::size_t entry = 0; entry < 2 * 512; ++entry) {
                const RingArcs& arcs = ring_table[entry / 512][entry % 512];
                for (std::size_t a = 0; a < 3; ++a)
                    w_.ring_steps[entry][a] = arcs.dr[a] * n_ + arcs.dc[a];
            }
            w_.ring_steps_size = n_;
        }
        return w_.ring_steps.data();
    }

    // Every reporting cell: its vicinity from the areas around it, the largest
    // vicinity of those areas, and its own part of the total.
    RCPLAN_INLINE CostTotal price_reporting_cells()
    {
        grow(w_.reporting_at, at(reporting_count_));
        grow(w_.reporting_vicinity, at(reporting_count_));
        std::int32_t* reporting_at = w_.reporting_at.data();
        std::int32_t* reporting_vicinity = w_.reporting_vicinity.data();
        const std::int32_t* area_at = w_.area_at.data();
        const std::int32_t* size = w_.area_size.data() + 1;
        std::int32_t* largest = w_.area_largest.data() + 1;
        const std::array<std::int32_t, 3>* steps = ring_steps();
        const std::int32_t twice = area_count_;
        const std::int32_t thrice = area_count_ + 1;
        const Cell* cell = network_.cells().data();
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
                    const std::int32_t bit = static_cast<std::int32_t>(x * 64) + std::countr_zero(reporting);
                    reporting &= reporting - 1;
                    const std::int32_t column = bit - 1;
                    const unsigned pattern = three_bits(above, column) | three_bits(here, column) << 3 |
                                             three_bits(below, column) << 6;
                    const std::size_t entry = at(column & 1) * 512 + pattern;
                    const std::int32_t count = ring_table[entry / 512][entry % 512].count;
                    const std::int32_t* step = steps[entry].data();
                    const std::int32_t p = base + column;
                    // Unused stretches are looked up at the cell itself and replaced
                    // by "no area"; an area met again by an empty one, so that the
                    // three largest values updated are always apart.
                    std::int32_t first = area_at[p + step[0]];
                    std::int32_t second = area_at[p + step[1]];
                    std::int32_t third = area_at[p + step[2]];
                    first = count > 0 ? first : -1;
                    second = count > 1 ? second : -1;
                    third = count > 2 ? third : -1;
                    third = third == first || third == second ? thrice : third;
                    second = second == first ? twice : second;
                    const std::int32_t vicinity = 1 + size[first] + size[second] + size[third];
                    largest[first] = std::max(largest[first], vicinity);
                    largest[second] = std::max(largest[second], vicinity);
                    largest[third] = std::max(largest[third], vicinity);
                    reporting_at[k] = p;
                    reporting_vicinity[k] = vicinity;
                    ++k;
                    paging += static_cast<std::int64_t>(cell[p].call_weight) * vicinity;
                    updates += cell[p].update_weight;
                }
            }
        }
        return paging + static_cast<CostTotal>(update_factor) * updates;
    }

    LiteratureCost& owner_;
    LiteratureCost::Work& w_;
    const Network& network_;
    const std::int32_t* layout_;
    std::int32_t n_;
    std::int32_t cells_;
    std::size_t row_words_;   // words of a padded bit row, one spare for reads across a word
    std::size_t scan_words_;  // the words that hold bits 0 .. n + 1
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
    // Every run the largest of its area; then the reporting cells their own.
    const std::int32_t* run_area = work_.run_area.data() + 1;
    const std::int32_t* largest = work_.area_largest.data() + 1;
    for (std::int32_t r = 0; r < size_; ++r)
        for (std::int32_t k = work_.row_first_run[at(r)]; k < work_.row_first_run[at(r + 1)]; ++k)
            std::fill(vicinity_.begin() + r * size_ + work_.run_begin[at(k)],
                      vicinity_.begin() + r * size_ + work_.run_end[at(k)], largest[run_area[k]]);
    for (std::int32_t k = 0; k < reporting_count_; ++k)
        vicinity_[at(work_.reporting_at[at(k)])] = work_.reporting_vicinity[at(k)];
    return vicinity_;
}

} // namespace rcplan
