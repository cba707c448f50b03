#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/random_source.h"

namespace rcplan::tabu {

// The neighbourhood operator: flipping one cell or an ordered pair of cells.
enum class NeighbourhoodKind { single_moves, pair_moves };

// The neighbourhood size: every move in every step, or a random set of moves
// whose size adapts from step to step.
enum class NeighbourhoodSize { whole, random_set };

// The texts the main window's lists, the records and the messages show:
// "1 komórka" and "2 komórki"; "calosc" and "zbior".
constexpr std::string_view neighbourhood_kind_text(NeighbourhoodKind kind) noexcept
{
    return kind == NeighbourhoodKind::pair_moves ? "2 komórki" : "1 komórka";
}
constexpr std::string_view neighbourhood_size_text(NeighbourhoodSize size) noexcept
{
    return size == NeighbourhoodSize::random_set ? "zbior" : "calosc";
}

// The cells a move flips. A single move uses only `first` (`second` is
// no_position); a pair move flips two different cells, and (a, b) and (b, a) are
// different moves.
struct PositionPair {
    static constexpr std::int32_t no_position = -1;
    std::int32_t first = 0;
    std::int32_t second = no_position;

    friend bool operator==(const PositionPair&, const PositionPair&) = default;
};

// A neighbour's cost and its construction index (0-based).
struct CostEntry {
    double cost = 0;
    std::int32_t index = 0;
};

// cell_count * (cell_count - 1) / 2, the number of unordered pairs of positions.
std::int64_t pair_count(std::int32_t cell_count) noexcept;

// The largest set size of a neighbourhood: cell_count for single moves, the pair
// count for pair moves.
std::int64_t largest_set_size(NeighbourhoodKind kind, std::int32_t cell_count) noexcept;

// A flipped cell: 0 becomes 1, every other value 0.
constexpr std::int32_t flipped(std::int32_t value) noexcept { return value == 0 ? 1 : 0; }

// The state of one run. The neighbourhood of a step is kept as its moves and
// costs only; a neighbour's layout is built where it is needed (neighbour_layout).
struct TabuState {
    NeighbourhoodKind kind = NeighbourhoodKind::single_moves;
    bool random_set = false;  // "zbior": a random set of moves; otherwise the whole neighbourhood
    std::int32_t cell_count = 0;

    std::vector<std::int32_t> current_layout;
    double current_cost = 0;
    double best_cost_so_far = 0;

    std::int32_t set_size = 0;
    std::int32_t min_set_size = 0;
    std::int32_t max_set_size = 0;

    // One counter per position (single moves) or per ordered pair, indexed
    // first * cell_count + second (pair moves). A move is tabu while its counter is
    // above 0. active_counters lists the counters above 0, at most one per taken
    // move still tabu, so the expiry does not walk cell_count^2 counters.
    std::vector<std::int32_t> tabu_memory;
    std::vector<std::int64_t> active_counters;

    // The step's neighbourhood: moves and improvements in construction order,
    // neighbour_costs reordered by the sort (cheapest first).
    std::vector<PositionPair> moves;
    std::vector<CostEntry> neighbour_costs;
    std::vector<double> improvements;  // current_cost - neighbour cost, by construction index

    // Sets up the memory and the set size for a run; `initial_set_size` is used
    // only with a random set. Leaves the layout and the costs alone.
    void start(NeighbourhoodKind neighbourhood, bool random, std::int32_t cells, std::int32_t initial_set_size);

    std::int64_t memory_index(const PositionPair& move) const noexcept
    {
        return kind == NeighbourhoodKind::pair_moves
                   ? static_cast<std::int64_t>(move.first) * cell_count + move.second
                   : move.first;
    }
    std::int32_t counter(const PositionPair& move) const noexcept
    {
        return tabu_memory[static_cast<std::size_t>(memory_index(move))];
    }

    // The move of sorted entry i.
    const PositionPair& sorted_move(std::int32_t i) const noexcept
    {
        return moves[static_cast<std::size_t>(neighbour_costs[static_cast<std::size_t>(i)].index)];
    }
};

// The step's moves into state.moves (set_size of them). A whole neighbourhood
// takes every position in order, or every pair (0,1), (0,2), ..., (n-2,n-1); a
// random set draws positions (or a, then b) below cell_count again until the
// value (the ordered pair, with a != b) is new to the step.
void draw_moves(TabuState& state, RandomSource& random);

// `layout` with the cells of `move` flipped.
void apply_move(std::span<std::int32_t> layout, const PositionPair& move) noexcept;
std::vector<std::int32_t> neighbour_layout(const TabuState& state, const PositionPair& move);

// From the costs of the neighbours in construction order: neighbour_costs
// (cost, k) and improvements current_cost - cost.
void record_costs(TabuState& state, std::span<const double> costs);

// Orders neighbour_costs by decreasing improvement; equal improvements keep their
// construction order. Increasing cost, except that costs whose differences from
// current_cost round to the same double count as equal.
void sort_neighbourhood(TabuState& state);

// The first sorted entry whose move is not tabu or whose cost is strictly below
// current_cost (aspiration). When every entry is tabu and none is cheaper, which
// only a random set can give, the result is entry 0, the cheapest neighbour, as
// if aspiration applied.
std::int32_t choose_move(const TabuState& state) noexcept;

// Start of a step: every counter above 0 goes down by 1.
void expire_tabu_memory(TabuState& state);
// After a move: its counter becomes the tenure (only the pair in its own order).
void make_tabu(TabuState& state, const PositionPair& move, std::int32_t tabu_interval);

// End of a step: a random set shrinks by one after an improving move (not below
// min_set_size) and grows by one otherwise (not above max_set_size). A whole
// neighbourhood keeps its size.
void adapt_set_size(TabuState& state, bool improved) noexcept;

// Highest cost (starting from 0) and mean cost of the step's neighbours, the
// costs added as doubles in sorted order and divided by set_size.
struct StepStatistics {
    double maximum = 0;
    double average = 0;
};
StepStatistics step_statistics(const TabuState& state) noexcept;

// The counters as the trace shows them: one line of all counters for single
// moves, cell_count lines (line a: pairs (a, 0) .. (a, cell_count - 1)) for pairs.
std::vector<std::string> tabu_memory_lines(const TabuState& state);

} // namespace rcplan::tabu
