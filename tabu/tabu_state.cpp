/*
 * Holds the parts of one tabu search step over 0/1 layouts, all working on a shared TabuState that
 * start must set up first. In a step draw_moves fills the moves, the caller prices each neighbour
 * in that order, record_costs stores the prices, sort_neighbourhood ranks them and choose_move
 * returns a rank, which sorted_move turns back into a move. expire_tabu_memory and make_tabu
 * change tabu_memory and active_counters together; a counter set without its list entry would
 * never run down. step_statistics must run before adapt_set_size changes the size it divides by.
 */
#include "tabu/tabu_state.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <unordered_set>

#include "core/cost/radix_sort.h"

namespace rcplan::tabu {

std::int64_t pair_count(std::int32_t cell_count) noexcept
{
    // Widened before multiplying: 65536 cells give a product of 4294901760, beyond 32 bits. One of
    // n and n - 1 is even, so the division is exact, and 0 or 1 cell gives 0.
    const std::int64_t n = cell_count;
    return n * (n - 1) / 2;
}

std::int64_t largest_set_size(NeighbourhoodKind kind, std::int32_t cell_count) noexcept
{
    return kind == NeighbourhoodKind::pair_moves ? pair_count(cell_count) : cell_count;
}

void TabuState::start(NeighbourhoodKind neighbourhood, bool random, std::int32_t cells,
                      std::int32_t initial_set_size)
{
    kind = neighbourhood;
    random_set = random;
    cell_count = cells;
    // Ordered pairs need the full square, 10000 counters for 100 cells, although a whole
    // neighbourhood uses only those with first below second.
    const std::size_t counters = kind == NeighbourhoodKind::pair_moves
                                     ? static_cast<std::size_t>(cells) * static_cast<std::size_t>(cells)
                                     : static_cast<std::size_t>(cells);
    tabu_memory.assign(counters, 0);
    active_counters.clear();
    // The pair count fits 32 bits up to 65536 cells (2147450880).
    max_set_size = static_cast<std::int32_t>(largest_set_size(kind, cells));
    // The initial size of a random set is also its floor. It must not exceed max_set_size: with
    // more single moves than cells, draw_positions would never find a free position.
    if (random_set) {
        set_size = initial_set_size;
        min_set_size = initial_set_size;
    } else {
        set_size = max_set_size;
        min_set_size = 0;
    }
    // draw_moves takes a list of the right length as already built, so the old one has to go: 3
    // cells have 3 single moves and also 3 pairs.
    moves.clear();
    neighbour_costs.clear();
    improvements.clear();
}

namespace {

void draw_positions(TabuState& state, RandomSource& random)
{
    std::vector<bool> drawn(static_cast<std::size_t>(state.cell_count), false);
    for (std::int32_t k = 0; k < state.set_size; ++k) {
        std::int32_t position = random.below(state.cell_count);
        while (drawn[static_cast<std::size_t>(position)])
            position = random.below(state.cell_count);
        drawn[static_cast<std::size_t>(position)] = true;
        state.moves.push_back({position, PositionPair::no_position});
    }
}

void draw_pairs(TabuState& state, RandomSource& random)
{
    // Keyed by memory_index, so no table of cell_count squared flags is needed. Up to
    // max_set_size, fewer than half the ordered pairs are taken before each draw, which keeps
    // repeats few.
    std::unordered_set<std::int64_t> drawn;
    drawn.reserve(static_cast<std::size_t>(state.set_size));
    for (std::int32_t k = 0; k < state.set_size; ++k) {
        PositionPair pair;
        // A refused pair redraws both cells. With 4 cells (2, 2) is refused, while (1, 2) and (2,
        // 1) have the indices 6 and 9 and may both be in one set.
        do {
            pair.first = random.below(state.cell_count);
            pair.second = random.below(state.cell_count);
        } while (pair.first == pair.second || drawn.contains(state.memory_index(pair)));
        drawn.insert(state.memory_index(pair));
        state.moves.push_back(pair);
    }
}

void whole_neighbourhood(TabuState& state)
{
    if (state.kind == NeighbourhoodKind::single_moves) {
        for (std::int32_t p = 0; p < state.cell_count; ++p)
            state.moves.push_back({p, PositionPair::no_position});
        return;
    }
    // Yields pair_count moves, 3 + 2 + 1 = 6 for 4 cells, the length draw_moves checks against
    // set_size.
    for (std::int32_t a = 0; a + 1 < state.cell_count; ++a)
        for (std::int32_t b = a + 1; b < state.cell_count; ++b)
            state.moves.push_back({a, b});
}

} // namespace

void draw_moves(TabuState& state, RandomSource& random)
{
    if (!state.random_set) {
        // The whole neighbourhood is the same in every step: built once.
        if (state.moves.size() != static_cast<std::size_t>(state.set_size)) {
            state.moves.clear();
            state.moves.reserve(static_cast<std::size_t>(state.set_size));
            whole_neighbourhood(state);
        }
        return;
    }
    state.moves.clear();
    state.moves.reserve(static_cast<std::size_t>(state.set_size));
    if (state.kind == NeighbourhoodKind::single_moves)
        draw_positions(state, random);
    else
        draw_pairs(state, random);
}

void apply_move(std::span<std::int32_t> layout, const PositionPair& move) noexcept
{
    layout[static_cast<std::size_t>(move.first)] = flipped(layout[static_cast<std::size_t>(move.first)]);
    if (move.second != PositionPair::no_position)
        layout[static_cast<std::size_t>(move.second)] = flipped(layout[static_cast<std::size_t>(move.second)]);
}

std::vector<std::int32_t> neighbour_layout(const TabuState& state, const PositionPair& move)
{
    std::vector<std::int32_t> layout = state.current_layout;
    apply_move(layout, move);
    return layout;
}

void record_costs(TabuState& state, std::span<const double> costs)
{
    state.neighbour_costs.resize(costs.size());
    state.improvements.resize(costs.size());
    for (std::size_t k = 0; k < costs.size(); ++k) {
        // k ties the cost to moves[k] and improvements[k], which the sort leaves in place. With a
        // current cost of 10, costs 12 and 7 give improvements -2 and 3; after sorting, entry 0 is
        // {7, 1}.
        state.neighbour_costs[k] = {costs[k], static_cast<std::int32_t>(k)};
        state.improvements[k] = state.current_cost - costs[k];
    }
}

namespace {

// Neighbourhoods smaller than this are sorted by comparison; larger ones by radix.
constexpr std::size_t radix_sort_threshold = 256;

// A key whose unsigned order is the order of decreasing improvement; 0 and -0
// share one key, as they compare equal.
std::uint64_t decreasing_key(double improvement) noexcept
{
    constexpr std::uint64_t sign = std::uint64_t{1} << 63;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(improvement == 0 ? 0.0 : improvement);
    // Setting the sign bit puts positives above negatives, and inverting a negative puts larger
    // magnitudes lower. The final inversion reverses this: 1.0 gets 0x400FFFFFFFFFFFFF and -1.0
    // gets 0xBFF0000000000000, so 1.0 sorts first.
    const std::uint64_t increasing = (bits & sign) ? ~bits : bits | sign;
    return ~increasing;
}

} // namespace

void sort_neighbourhood(TabuState& state)
{
    const std::vector<double>& improvement = state.improvements;
    std::vector<CostEntry>& costs = state.neighbour_costs;
    if (costs.size() < radix_sort_threshold) {
        std::stable_sort(costs.begin(), costs.end(), [&improvement](const CostEntry& a, const CostEntry& b) {
            return improvement[static_cast<std::size_t>(a.index)] > improvement[static_cast<std::size_t>(b.index)];
        });
        return;
    }
    std::vector<std::uint64_t> keys(costs.size());
    for (std::size_t i = 0; i < costs.size(); ++i)
        keys[i] = decreasing_key(improvement[static_cast<std::size_t>(costs[i].index)]);
    // Indices sorted by their keys, eleven bits a pass (six passes at most;
    // the counts stay in the first-level cache).
    std::vector<std::uint32_t> order(costs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    std::vector<std::uint32_t> buffer;
    radix_sort<11>(std::span<std::uint32_t>(order), buffer, [&keys](std::uint32_t i) { return keys[i]; });
    std::vector<CostEntry> sorted(costs.size());
    for (std::size_t i = 0; i < costs.size(); ++i)
        sorted[i] = costs[order[i]];
    costs.swap(sorted);
}

std::int32_t choose_move(const TabuState& state) noexcept
{
    const auto entries = static_cast<std::int32_t>(state.neighbour_costs.size());
    for (std::int32_t i = 0; i < entries; ++i) {
        // The entries must be sorted already, so that the first one allowed is also the cheapest
        // allowed. With no entries the result is still 0, so the caller needs at least one
        // neighbour.
        if (state.counter(state.sorted_move(i)) == 0 ||
            state.neighbour_costs[static_cast<std::size_t>(i)].cost < state.current_cost)
            return i;
    }
    // Every entry tabu and none cheaper than the current layout (a random set only):
    // the step takes the cheapest neighbour, as if aspiration applied.
    return 0;
}

void expire_tabu_memory(TabuState& state)
{
    // The predicate also counts down, once per listed index, so a duplicate in the list would make
    // a counter fall twice as fast. A tenure of 3 set after a move is 2, then 1, in the next two
    // steps, and leaves the list in the third.
    std::erase_if(state.active_counters, [&state](std::int64_t index) {
        std::int32_t& counter = state.tabu_memory[static_cast<std::size_t>(index)];
        if (counter > 0)
            --counter;
        return counter <= 0;
    });
}

void make_tabu(TabuState& state, const PositionPair& move, std::int32_t tabu_interval)
{
    const std::int64_t index = state.memory_index(move);
    state.tabu_memory[static_cast<std::size_t>(index)] = tabu_interval;
    // A move taken by aspiration may still be listed; its counter restarts but its index must not
    // be added again.
    if (std::find(state.active_counters.begin(), state.active_counters.end(), index) ==
        state.active_counters.end())
        state.active_counters.push_back(index);
}

void adapt_set_size(TabuState& state, bool improved) noexcept
{
    if (!state.random_set)
        return;
    if (improved) {
        if (state.set_size > state.min_set_size)
            --state.set_size;
    } else if (state.set_size < state.max_set_size) {
        ++state.set_size;
    }
}

StepStatistics step_statistics(const TabuState& state) noexcept
{
    StepStatistics statistics;
    double sum = 0;
    for (const CostEntry& entry : state.neighbour_costs) {
        if (entry.cost > statistics.maximum)
            statistics.maximum = entry.cost;
        sum += entry.cost;
    }
    // Costs 4 and 8 average 6 while set_size is 2, but would give 4 once it has grown to 3.
    statistics.average = sum / static_cast<double>(state.set_size);
    return statistics;
}

std::vector<std::string> tabu_memory_lines(const TabuState& state)
{
    // cell_count must be above 0, as it divides here. Single moves give one row, pairs of 4 cells
    // 16 / 4 = 4 rows.
    const std::size_t row_length = static_cast<std::size_t>(state.cell_count);
    const std::size_t rows = state.tabu_memory.size() / row_length;
    std::vector<std::string> lines(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        std::string& line = lines[row];
        line.reserve(row_length);
        for (std::size_t column = 0; column < row_length; ++column) {
            const std::int32_t counter = state.tabu_memory[row * row_length + column];
            if (counter >= 0 && counter <= 9)
                line += static_cast<char>('0' + counter);
            else
                line += std::to_string(counter);
        }
    }
    return lines;
}

} // namespace rcplan::tabu
