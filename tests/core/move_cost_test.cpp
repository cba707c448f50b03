#include "core/cost/move_cost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/cost/layout_cost.h"
#include "core/network.h"

namespace rcplan {
namespace {

using Grid = std::vector<std::int32_t>;

enum class Kind { dense, sparse, half, planned, single, none, odd_flags };

const char* kind_name(Kind kind)
{
    switch (kind) {
    case Kind::dense: return "dense";
    case Kind::sparse: return "sparse";
    case Kind::half: return "half";
    case Kind::planned: return "planned";
    case Kind::single: return "single";
    case Kind::none: return "none";
    case Kind::odd_flags: return "odd flags";
    }
    return "";
}

Network weighted_network(std::mt19937& random, std::int32_t size)
{
    std::uniform_int_distribution<std::int32_t> call(0, 99);
    std::uniform_int_distribution<std::int32_t> update(0, 199);
    Network network(size);
    for (Cell& cell : network.cells()) {
        cell.call_weight = call(random);
        cell.update_weight = update(random);
    }
    network[0].call_weight += 1;  // never a zero total
    network.compute_total_call_weight();
    return network;
}

Grid layout_of(std::mt19937& random, std::int32_t size, Kind kind)
{
    std::uniform_real_distribution<double> real(0.0, 1.0);
    Grid layout(static_cast<std::size_t>(size * size), 0);
    const std::int32_t period = 3 + static_cast<std::int32_t>(random() % 4);
    for (std::int32_t r = 0; r < size; ++r)
        for (std::int32_t c = 0; c < size; ++c) {
            std::int32_t& flag = layout[static_cast<std::size_t>(r * size + c)];
            switch (kind) {
            case Kind::dense: flag = real(random) < 0.8 ? 1 : 0; break;
            case Kind::sparse: flag = real(random) < 0.15 ? 1 : 0; break;
            case Kind::half: flag = real(random) < 0.5 ? 1 : 0; break;
            case Kind::planned: flag = (r % period == 0 || c % period == 0) && real(random) < 0.95 ? 1 : 0; break;
            case Kind::single: flag = 0; break;
            case Kind::none: flag = 0; break;
            case Kind::odd_flags: {
                const double draw = real(random);
                flag = draw < 0.4 ? 1 : draw < 0.6 ? 0 : draw < 0.8 ? 2 : -3;
                break;
            }
            }
        }
    if (kind == Kind::single)
        layout[random() % layout.size()] = 1;
    return layout;
}

// Cells near the edges and the 64-bit word boundaries of the rows, or anywhere.
std::int32_t pick_cell(std::mt19937& random, std::int32_t size)
{
    const std::int32_t near[] = {0, 1, size - 2, size - 1, 62, 63, 64, 65};
    const auto coordinate = [&] {
        if (random() % 2 == 0) {
            const std::int32_t v = near[random() % 8];
            if (v >= 0 && v < size)
                return v;
        }
        return static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(size));
    };
    const std::int32_t r = coordinate();
    return r * size + coordinate();
}

// The cost of a change priced by its reach against a full pricing of the changed
// layout, for one-cell and two-cell changes of every kind of layout, sizes 1 to
// 100, flags other than 0 and 1 given and replaced. Every change is tried by its
// reach with a generous budget (some 30 steps a cell), then again with one most
// changes pass, which are then priced in full.
class MoveCostProperty : public testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(Budgets, MoveCostProperty, testing::Values(true, false));

TEST_P(MoveCostProperty, SameAsFullPricingOnRandomLayoutsAndMoves)
{
    std::mt19937 random(2024);
    std::atomic<std::int64_t> full_count{0};
    std::atomic<std::int64_t> move_count{0};
    LayoutCost full(full_count);
    MoveCost moves(move_count);
    const bool generous = GetParam();
    const Kind kinds[] = {Kind::dense, Kind::sparse, Kind::half, Kind::planned, Kind::single, Kind::none,
                          Kind::odd_flags};
    const std::int32_t sizes[] = {1, 2, 3, 4, 5, 7, 10, 16, 30, 63, 64, 65, 66, 100};
    int failures = 0;
    std::int64_t priced = 0;
    for (const std::int32_t size : sizes)
        for (const Kind kind : kinds) {
            const Network network = weighted_network(random, size);
            const Grid layout = layout_of(random, size, kind);
            const int trials = size >= 63 ? 40 : 150;
            moves.set_step_budget(generous ? 30 * (size + 2) * (size + 2) : 200);
            moves.set_layout(network, layout);
            for (int t = 0; t < trials; ++t) {
                const std::int32_t p = pick_cell(random, size);
                std::int32_t q = pick_cell(random, size);
                const bool pair = size > 1 && t % 2 == 1;
                if (pair && q == p)
                    q = (p + 1) % (size * size);
                const std::int32_t value = t % 7 == 3 ? 2 : MoveCost::flipped(layout[static_cast<std::size_t>(p)]);
                const std::int32_t q_value = MoveCost::flipped(layout[static_cast<std::size_t>(q)]);
                Grid changed = layout;
                changed[static_cast<std::size_t>(p)] = value;
                if (pair)
                    changed[static_cast<std::size_t>(q)] = q_value;
                const double expected = full.layout_cost(network, changed);
                const double got = pair ? moves.cost_with(p, value, q, q_value) : moves.cost_with(p, value);
                ++priced;
                if (got != expected && ++failures <= 5)
                    ADD_FAILURE() << kind_name(kind) << " size " << size << (pair ? " pair " : " cell ") << p
                                  << "," << q << ": " << got << " against " << expected << " on "
                                  << layout_text(layout);
            }
            EXPECT_EQ(Grid(moves.layout().begin(), moves.layout().end()), layout) << "the layout set is kept";
        }
    EXPECT_EQ(failures, 0);
    // Only the changes from or to a layout without reporting cells, and those
    // past a small budget, are priced otherwise than by their reach: the ones
    // past the budget on the components of the layout set.
    const MoveCost::Statistics& statistics = moves.statistics();
    const std::int64_t past_budget = statistics.full_pricings + statistics.component_pricings;
    if (generous) {
        EXPECT_LT(past_budget * 2, statistics.changes);
    } else {
        EXPECT_GT(past_budget * 4, statistics.changes);
        EXPECT_GT(statistics.component_pricings * 5, statistics.changes);
    }
    EXPECT_LT(past_budget, statistics.changes);
    EXPECT_EQ(move_count.load(), priced);  // one evaluation per change, none for set_layout
}

TEST(MoveCost, AppliedMovesKeepTheCostOfAFullPricing)
{
    std::mt19937 random(7);
    std::atomic<std::int64_t> count{0};
    LayoutCost full(count);
    MoveCost moves(count);
    const Network network = weighted_network(random, 20);
    Grid layout = layout_of(random, 20, Kind::planned);
    moves.set_layout(network, layout);
    for (int step = 0; step < 200; ++step) {
        const std::int32_t p = pick_cell(random, 20);
        const double predicted = moves.flip_cost(p);
        layout[static_cast<std::size_t>(p)] = MoveCost::flipped(layout[static_cast<std::size_t>(p)]);
        moves.apply(p, layout[static_cast<std::size_t>(p)]);
        ASSERT_EQ(moves.cost(), predicted);
        ASSERT_EQ(moves.cost(), full.layout_cost(network, layout));
        const std::span<const std::int32_t> grid = full.vicinity_grid();
        ASSERT_TRUE(std::equal(grid.begin(), grid.end(), moves.vicinity_grid().begin()));
    }
}

// Layouts drawn as rows ('#' a reporting cell) whose changes join or split
// ordinary areas, cut or make the one-way diagonal steps between them, or sit
// on an area's border, at the grid's edge and at its corners. Every single
// change and every pair of cells is priced with the reach of the layout's
// groups at hand and, with reach sets too small for one slice, without it.
TEST(MoveCost, EveryChangeOfDrawnLayoutsCostsWhatAFullPricingGives)
{
    const std::vector<std::vector<std::string>> drawings = {
        {"........",  // a wall with one gap: its flip joins or splits two areas
         "........",
         "####.###",
         "........",
         "..#.....",
         "........",
         "......#.",
         "........"},
        {"#.#.#.#.",  // diagonal chains: steps one way between single cells
         ".#.#.#.#",
         "#.#.#.#.",
         ".#.#.#.#",
         "#.#.#.#.",
         ".#.#.#.#",
         "#.#.#.#.",
         ".#.#.#.#"},
        {"..#..#..",  // closed rooms and rooms that open one way into each other
         "..#..#..",
         "###.####",
         "..#..#..",
         "..##.#..",
         "####.###",
         "...#....",
         "...#...."},
        {"........",  // two areas that step into each other both ways: (1,1) -> (2,0), (2,6) -> (1,5)
         "#.###.##",
         ".#####.#",
         "........",
         "########",
         "........",
         "...#....",
         "........"},
        {"#......#",  // one large area around a few reporting cells
         "........",
         "...##...",
         "...#....",
         "........",
         ".#......",
         "........",
         "#......#"},
    };
    std::mt19937 random(11);
    std::atomic<std::int64_t> count{0};
    LayoutCost full(count);
    int failures = 0;
    for (const auto& rows : drawings) {
        const auto size = static_cast<std::int32_t>(rows.size());
        const Network network = weighted_network(random, size);
        Grid layout;
        for (const std::string& row : rows)
            for (const char c : row)
                layout.push_back(c == '#' ? 1 : 0);
        // By the reach with the groups' reach at hand and without it, and past
        // the budget every time: on the components, the pairs that share their
        // first cell on the layout with that cell flipped.
        for (const char* way : {"with the groups' reach", "without the groups' reach", "on the components"}) {
            const bool whole_reach = way[1] == 'i' && way[2] == 't';
            const bool on_components = way[0] == 'o';
            MoveCost moves(count);
            moves.set_step_budget(on_components ? 1 : 1 << 30);
            if (!whole_reach && !on_components)
                moves.set_reach_budget_words(1);
            moves.set_layout(network, layout);
            for (std::int32_t p = 0; p < size * size; ++p)
                for (std::int32_t q = p; q < size * size; ++q) {
                    Grid changed = layout;
                    changed[static_cast<std::size_t>(p)] = MoveCost::flipped(changed[static_cast<std::size_t>(p)]);
                    if (q != p)
                        changed[static_cast<std::size_t>(q)] = MoveCost::flipped(changed[static_cast<std::size_t>(q)]);
                    const double got = q == p ? moves.flip_cost(p) : moves.pair_cost(p, q);
                    if (got != full.layout_cost(network, changed) && ++failures <= 5)
                        ADD_FAILURE() << way << ", cells " << p << "," << q << " of " << layout_text(layout);
                }
            EXPECT_EQ(moves.statistics().full_pricings, 0) << way;
            if (on_components) {
                EXPECT_GT(moves.statistics().component_pricings, size * size * size * size / 4) << way;
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// Flags other than 0 and 1 are ordinary: a change between two of them changes
// nothing, and a change to 1 makes a reporting cell.
TEST(MoveCost, ChangesBetweenOrdinaryFlagsCostTheSame)
{
    std::mt19937 random(3);
    std::atomic<std::int64_t> count{0};
    MoveCost moves(count);
    const Network network = weighted_network(random, 6);
    Grid layout = layout_of(random, 6, Kind::odd_flags);
    layout[7] = 2;
    const double cost = moves.set_layout(network, layout);
    EXPECT_EQ(moves.cost_with(7, 0), cost);
    EXPECT_EQ(moves.cost_with(7, -5), cost);
    EXPECT_EQ(count.load(), 2);
    layout[7] = 1;
    std::atomic<std::int64_t> other{0};
    LayoutCost full(other);
    EXPECT_EQ(moves.cost_with(7, 1), full.layout_cost(network, layout));
}

} // namespace
} // namespace rcplan
