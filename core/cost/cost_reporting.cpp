#include "core/cost/cost_reporting.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

namespace rcplan::cost {
namespace {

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


// f(std::integral_constant<int, 0>{}) ... f(std::integral_constant<int, count - 1>{}),
// written out: the compiler does not unroll these short loops by itself.
template <int count, typename F>
inline void for_each_index(F&& f)
{
    [&]<int... i>(std::integer_sequence<int, i...>) {
        (f(std::integral_constant<int, i>{}), ...);
    }(std::make_integer_sequence<int, count>{});
}


} // namespace

void ReportingPricing::price(const CellRows& rows, std::int32_t* run_at, const Groups& groups, ReachSets& reach,
                             std::int32_t reporting_count)
{
    rows_ = &rows;
    run_at_ = run_at;
    groups_ = &groups;
    reach_ = &reach;
    reporting_count_ = reporting_count;
    if (reach.single_slice(groups, budget_words_))
        price_whole();
    else if (!price_by_tree())
        price_sliced();
}

// The position step to one cell of each arc, per neighbourhood pattern; 0 (the
// centre) for unused arcs. Depends only on the network size.
void ReportingPricing::prepare_arc_steps()
{
    const std::int32_t n = rows_->size();
    if (arc_steps_size_ == n && !arc_steps_.empty())
        return;
    const std::int32_t offsets[9] = {-n - 1, -n, -n + 1, -1, 0, 1, n - 1, n, n + 1};
    arc_steps_.resize(512 * 4);
    for (std::size_t pattern = 0; pattern < 512; ++pattern)
        for (std::size_t a = 0; a < 4; ++a)
            arc_steps_[pattern * 4 + a] = offsets[arc_table[pattern].cell[a]];
    arc_steps_size_ = n;
}

// Calls visit(p, arcs, groups) for every reporting cell in position order;
// groups[a] is the group of arc a, 0 for an unused arc. Everything the loop needs
// is copied into locals (and captured by value in `visit`) so that the stores of
// the visit do not force reloads.
template <typename Visit>
void ReportingPricing::for_each_reporting(Visit visit)
{
    prepare_arc_steps();
    const std::int32_t n = rows_->size();
    const std::size_t scan_words = rows_->scan_words();
    const std::size_t row_words = rows_->row_words();
    const Word* rows = rows_->rows();
    const std::int32_t* steps = arc_steps_.data();
    // Run and group numbers as unsigned: no sign extension when they index.
    std::uint32_t* run_at = reinterpret_cast<std::uint32_t*>(run_at_);
    const std::uint32_t* run_group = reinterpret_cast<const std::uint32_t*>(groups_->of_run());
    // The three rows around row r, column by column: bits 3 j .. 3 j + 2 of the
    // stream hold bit j of the rows above, at and below, so the pattern of a cell
    // is nine consecutive bits of it.
    const std::size_t row_bytes = (at(n) + 2 + 7) / 8;
    grow(column_stream_, 3 * row_bytes + 3);
    grow(isolated_at_, at(reporting_count_));
    std::int32_t* isolated = isolated_at_.data();
    std::int32_t isolated_count = 0;
    std::uint8_t* stream = column_stream_.data();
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
            Word reporting = ~mid[w] & CellRows::valid_mask(w, n);
            // Bit j of `touched`: an ordinary cell among the eight around cell j.
            // A reporting cell without one (common in dense layouts) has no arc: its
            // vicinity is 1 and nothing moves into it, so it is only listed.
            const Word near = up[w] | mid[w] | down[w];
            const Word next_near = up[w + 1] | mid[w + 1] | down[w + 1];
            const Word touched = near | near << 1 | near >> 1 | previous_near >> 63 | next_near << 63;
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
                // group is masked out by the arc's roles. Most cells have at most
                // two arcs and skip the other two.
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

// Records the vicinity of each reporting cell, in order, and credits it to the
// groups that move into the cell.
struct ReportingPricing::Settle {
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

ReportingPricing::Settle ReportingPricing::make_settle()
{
    largest_.assign(at(groups_->count()), 0);
    grow(reporting_at_, at(reporting_count_));
    grow(reporting_vicinity_, at(reporting_count_));
    return Settle{reporting_at_.data(), reporting_vicinity_.data(), largest_.data()};
}

// Every reporting cell with the whole reach at hand. Of the groups it moves
// into, take N, the largest that steps further (0 if none). When every other
// such group is reached from N, the cells reached are those of N plus those of
// the groups that step nowhere and are not reached from N, each once. That
// covers nearly all cells without a branch; the rest are joined in full.
void ReportingPricing::price_whole()
{
    reach_->build(*groups_, 0);
    reach_->count(*groups_);
    grow(union_bits_, reach_->slice_words());
    const std::int32_t* count = reach_->reach_count();
    const std::int32_t* size = groups_->size();
    const Word* reach = reach_->rows();
    const std::size_t stride = reach_->slice_words();
    const std::int32_t sinks = groups_->sink_count();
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

std::int32_t cells_reached(const Groups& groups, const ReachSets& reach, const std::int32_t forward[4], Word* scratch)
{
    struct Whole {
        const ReachSets& reach;
        std::int32_t group_count;
        const std::int32_t* group_size;
        const Word* row(std::int32_t x) const { return reach.row(x); }
        std::size_t words(std::int32_t x) const { return ReachSets::top_word(x, 0, group_count) + 1; }
        std::int32_t count(std::int32_t x) const { return reach.reach_count()[x]; }
        std::int32_t size(std::int32_t x) const { return group_size[x]; }
        std::int64_t cells(const Word* bits, std::size_t words) const { return reach.cells_in(bits, words, 0, group_size); }
    };
    const Whole whole{reach, groups.count(), groups.size()};
    return static_cast<std::int32_t>(cells_of_groups(forward, groups.sink_count(), whole, reach.row(0), scratch));
}

std::int32_t ReportingPricing::reached_cells(const std::int32_t forward[4])
{
    return cells_reached(*groups_, *reach_, forward, union_bits_.data());
}

// Many groups, priced on their tree; false when the tree took too many steps,
// and the rows are taken instead. The limit, an eighth of the rows' words plus
// 128 steps a group, is 2.5 to 3 times the steps of random layouts at a
// quarter to a million cells (the most near half reporting cells); on a layout
// the tree does not suit (a checkerboard's parts are whole diagonals) the
// steps lost add about half to the rows' time at 300 x 300, a fifth at 1000 x 1000.
bool ReportingPricing::price_by_tree()
{
    const std::int64_t rows = groups_->count() - groups_->sink_count();
    const std::int64_t limit = tree_step_limit_ >= 0
                                   ? tree_step_limit_
                                   : rows * ((groups_->count() + 63) / 64) / 8 + 128 * std::int64_t{groups_->count()};
    if (limit == 0 || !tree_.build(*groups_, limit))
        return false;
    bool within = true;
    for_each_reporting([&within, this, settle = make_settle()](std::int32_t p, const Arcs& arcs,
                                                               const std::int32_t g[4], auto slot_count) mutable {
        constexpr int slots = decltype(slot_count)::value;
        if (!within)
            return;
        std::int32_t f[4] = {0, 0, 0, 0};
        for_each_index<slots>([&](auto a) { f[a] = g[a] & arcs.forward[a]; });
        const std::int32_t cells = tree_.cells_reached(f);
        if (cells < 0)
            within = false;
        else
            settle.template operator()<slots>(p, arcs, g, 1 + cells);
    });
    return within;
}

// Many groups: the group numbers are taken slice by slice, each slice built
// once or twice, so that the work is that of the rows themselves and not of the
// reporting cells times the slices. As with the whole reach at hand, a
// reporting cell takes the cells reached from N, the largest of the groups it
// moves into, plus those of the other groups it moves into that N does not
// reach and that step nowhere. So one sweep adds up the cells N reaches for
// every such N and asks of each other group whether N reaches it, in the slice
// that holds that group's bit. The cells where N misses a group that steps
// somewhere join their groups' sets in a second sweep, slice by slice.
void ReportingPricing::price_sliced()
{
    const std::int32_t listed = take_forward_groups();
    const std::int32_t width = reach_->width();
    const std::int32_t slices = (groups_->count() + width - 1) / width;
    list_questions(listed, slices);
    if (answer_questions(listed, slices) > 0)
        count_missed(listed);
    const std::int32_t* vicinities = reporting_vicinity_.data();
    for_each_reporting([settle = make_settle(), vicinities](std::int32_t p, const Arcs& arcs,
                                                            const std::int32_t groups[4], auto) mutable {
        settle.template operator()<4>(p, arcs, groups, vicinities[settle.k]);
    });
}

// The groups each listed reporting cell moves into, the largest first; their
// number.
std::int32_t ReportingPricing::take_forward_groups()
{
    grow(reporting_forward_, 4 * at(reporting_count_));
    grow(reporting_vicinity_, at(reporting_count_));
    std::int32_t reporting = 0;
    for_each_reporting([&](std::int32_t, const Arcs& arcs, const std::int32_t groups[4], auto) {
        std::int32_t* forward = &reporting_forward_[4 * at(reporting++)];
        for (int a = 0; a < 4; ++a)
            forward[a] = groups[a] & arcs.forward[a];
        std::sort(forward, forward + 4, std::greater<>());
    });
    return reporting;
}

// The groups N whose cells are counted, each once, and the questions "does N
// reach g" by the slice of g. A cell whose groups all step nowhere is counted
// here.
void ReportingPricing::list_questions(std::int32_t reporting, std::int32_t slices)
{
    const std::int32_t sinks = groups_->sink_count();
    const std::int32_t* size = groups_->size();
    const std::int32_t width = reach_->width();
    std::int32_t* vicinity = reporting_vicinity_.data();
    const std::int32_t* forward_of = reporting_forward_.data();
    spreading_count_.assign(at(groups_->count()), 0);
    spreading_.clear();
    question_start_.assign(at(slices) + 1, 0);
    for (std::int32_t k = 0; k < reporting; ++k) {
        const std::int32_t* forward = forward_of + 4 * k;
        const std::int32_t top = forward[0];
        std::int32_t cells = 0;
        if (top > sinks) {
            if (spreading_count_[at(top)] == 0) {
                spreading_count_[at(top)] = 1;
                spreading_.push_back(top);
            }
            for (int i = 1; i < 4 && forward[i] != 0; ++i)
                if (forward[i] != forward[i - 1])
                    ++question_start_[at(forward[i] / width) + 1];
        } else {
            for (int i = 0; i < 4 && forward[i] != 0; ++i)
                if (i == 0 || forward[i] != forward[i - 1])
                    cells += size[forward[i]];
        }
        vicinity[k] = 1 + cells;
    }
    std::sort(spreading_.begin(), spreading_.end());
    for (std::int32_t x = 0; x < slices; ++x)
        question_start_[at(x) + 1] += question_start_[at(x)];
    grow(question_, at(question_start_[at(slices)]));
    question_fill_.assign(question_start_.begin(), question_start_.end() - 1);
    for (std::int32_t k = 0; k < reporting; ++k) {
        const std::int32_t* forward = forward_of + 4 * k;
        if (forward[0] <= sinks)
            continue;
        for (int i = 1; i < 4 && forward[i] != 0; ++i)
            if (forward[i] != forward[i - 1])
                question_[at(question_fill_[at(forward[i] / width)]++)] = Question{k, forward[i]};
    }
}

// First sweep: the cells of every N, and the answers. The cells whose N
// misses a group that steps somewhere are left for the second sweep (joined_
// 0); their number.
std::int32_t ReportingPricing::answer_questions(std::int32_t reporting, std::int32_t slices)
{
    const std::int32_t sinks = groups_->sink_count();
    const std::int32_t* size = groups_->size();
    const std::int32_t width = reach_->width();
    std::int32_t* vicinity = reporting_vicinity_.data();
    const std::int32_t* forward_of = reporting_forward_.data();
    std::fill(spreading_count_.begin(), spreading_count_.end(), 0);
    joined_.assign(at(reporting), 1);
    std::int32_t missed = 0;
    for (std::int32_t x = 0; x < slices; ++x) {
        const std::int32_t lo = x * width;
        const std::int32_t hi = lo + width;
        reach_->build(*groups_, lo);
        for (auto s = std::lower_bound(spreading_.begin(), spreading_.end(), lo); s != spreading_.end(); ++s)
            spreading_count_[at(*s)] +=
                static_cast<std::int32_t>(reach_->cells_in(reach_->row(*s), ReachSets::top_word(*s, lo, hi) + 1, lo, size));
        for (std::int32_t q = question_start_[at(x)]; q < question_start_[at(x) + 1]; ++q) {
            const Question& question = question_[at(q)];
            if (ReachSets::in_row(reach_->row(forward_of[4 * question.reporting]), question.group, lo))
                continue;
            if (question.group <= sinks) {
                vicinity[question.reporting] += size[question.group];
            } else if (joined_[at(question.reporting)] != 0) {
                joined_[at(question.reporting)] = 0;
                ++missed;
            }
        }
    }
    for (std::int32_t k = 0; k < reporting; ++k) {
        const std::int32_t top = forward_of[4 * k];
        if (top > sinks && joined_[at(k)] != 0)
            vicinity[k] += spreading_count_[at(top)];
    }
    return missed;
}

// Second sweep: the cells where N misses a group that steps somewhere, each
// slice's part of the union of all the groups it moves into.
void ReportingPricing::count_missed(std::int32_t reporting)
{
    const std::int32_t sinks = groups_->sink_count();
    const std::int32_t* size = groups_->size();
    const std::int32_t width = reach_->width();
    std::int32_t* vicinity = reporting_vicinity_.data();
    const std::int32_t* forward_of = reporting_forward_.data();
    missing_.clear();
    std::int32_t highest = 0;
    for (std::int32_t k = 0; k < reporting; ++k)
        if (joined_[at(k)] == 0) {
            missing_.push_back(k);
            vicinity[k] = 1;
            highest = std::max(highest, forward_of[4 * k]);
        }
    grow(union_bits_, reach_->slice_words());
    for (std::int32_t lo = 0; lo <= highest; lo += width) {
        reach_->build(*groups_, lo);
        const std::int32_t hi = lo + width;
        for (const std::int32_t k : missing_) {
            const std::int32_t* forward = forward_of + 4 * k;
            if (forward[0] < lo)
                continue;  // the largest first, so nothing of this cell in the slice
            const std::size_t words = ReachSets::top_word(forward[0], lo, hi) + 1;
            Word* bits = union_bits_.data();
            std::fill_n(bits, words, Word{0});
            for (int i = 0; i < 4 && forward[i] > sinks && forward[i] >= lo; ++i) {
                const Word* more = reach_->row(forward[i]);
                const std::size_t more_words = ReachSets::top_word(forward[i], lo, hi) + 1;
                for (std::size_t w = 0; w < more_words; ++w)
                    bits[w] |= more[w];
            }
            std::int64_t cells = reach_->cells_in(bits, words, lo, size);
            for (int i = 0; i < 4; ++i) {
                const std::int32_t g = forward[i];
                if (g != 0 && g <= sinks && g >= lo && g < hi && (i == 0 || g != forward[i - 1]) &&
                    !ReachSets::in_row(bits, g, lo))
                    cells += size[g];
            }
            vicinity[k] += static_cast<std::int32_t>(cells);
        }
    }
}
} // namespace rcplan::cost
