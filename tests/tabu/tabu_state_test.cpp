/*
 * Runs the parts of a tabu search step on small hand-made states and checks what each leaves
 * behind. The functions pass one TabuState along: starting sizes the counters and the set, drawing
 * fills the moves, recording turns costs into improvements, sorting ranks them, and choosing picks
 * a rank by looking at counters and costs. A test fills in by hand what earlier calls would have
 * left and then calls only what it needs. The current cost must be set before costs are recorded,
 * and expiry comes before the choice in each later step. Doubles are compared exactly, because
 * ties and rounding decide the order.
 */
#include "tabu/tabu_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace rcplan::tabu {
namespace {

using Moves = std::vector<PositionPair>;

// A single move keeps its position first and no_position second, so one type carries the moves of
// both neighbourhoods.
PositionPair single(std::int32_t p) { return {p, PositionPair::no_position}; }

// The default initial of 0 serves whole neighbourhoods, whose set size follows from the number of
// cells. With random_set on, initial is the size of the first set.
TabuState started(NeighbourhoodKind kind, bool random_set, std::int32_t cells, std::int32_t initial = 0)
{
    TabuState state;
    state.start(kind, random_set, cells, initial);
    return state;
}

TEST(TabuStateStart, SizesMemoryAndSet)
{
    struct Case {
        const char* name;
        NeighbourhoodKind kind;
        bool random_set;
        std::int32_t cells;
        std::int32_t initial;
        std::size_t counters;
        std::int32_t set_size, min_set_size, max_set_size;
    };
    // Pairs have one counter for each ordered pair, 16 x 16 = 256, but the whole neighbourhood
    // holds unordered pairs, 16 x 15 / 2 = 120. The whole rows ignore the initial 7 and get a
    // minimum of 0; the random rows use initial both as the size and as the lower limit.
    const Case cases[] = {
        {"single whole", NeighbourhoodKind::single_moves, false, 16, 7, 16, 16, 0, 16},
        {"pair whole", NeighbourhoodKind::pair_moves, false, 16, 7, 256, 120, 0, 120},
        {"single set", NeighbourhoodKind::single_moves, true, 36, 5, 36, 5, 5, 36},
        {"pair set", NeighbourhoodKind::pair_moves, true, 100, 12, 10000, 12, 12, 4950},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TabuState state = started(c.kind, c.random_set, c.cells, c.initial);
        EXPECT_EQ(state.tabu_memory.size(), c.counters);
        // The size alone would not show that the counters are cleared: a counter left nonzero
        // would make its move tabu before the first step.
        EXPECT_EQ(std::count(state.tabu_memory.begin(), state.tabu_memory.end(), 0),
                  static_cast<std::ptrdiff_t>(c.counters));
        EXPECT_EQ(state.set_size, c.set_size);
        EXPECT_EQ(state.min_set_size, c.min_set_size);
        EXPECT_EQ(state.max_set_size, c.max_set_size);
    }
}

TEST(DrawMoves, WholeNeighbourhoodsTakeEveryMoveInOrderAndDrawNothing)
{
    RandomSource random;
    random.seed = 99;

    TabuState singles = started(NeighbourhoodKind::single_moves, false, 16);
    draw_moves(singles, random);
    ASSERT_EQ(singles.moves.size(), 16u);
    for (std::int32_t k = 0; k < 16; ++k)
        EXPECT_EQ(singles.moves[static_cast<std::size_t>(k)], single(k));

    TabuState pairs = started(NeighbourhoodKind::pair_moves, false, 16);
    draw_moves(pairs, random);
    ASSERT_EQ(pairs.moves.size(), 120u);
    // The first position changes slowest: 15 pairs begin with 0 and fill indices 0 to 14, so (1,
    // 2) stands at 15 and (14, 15) ends the list at 119.
    EXPECT_EQ(pairs.moves[0], (PositionPair{0, 1}));
    EXPECT_EQ(pairs.moves[1], (PositionPair{0, 2}));
    EXPECT_EQ(pairs.moves[14], (PositionPair{0, 15}));
    EXPECT_EQ(pairs.moves[15], (PositionPair{1, 2}));
    EXPECT_EQ(pairs.moves[119], (PositionPair{14, 15}));
    // The same pairs in every step, whatever the step before did.
    pairs.moves[3] = {9, 4};
    // The list now has 119 pairs and a wrong fourth one. Keeping it because it is already filled,
    // or only topping it up to 120, would fail the checks on index 3 or on the size.
    pairs.moves.pop_back();
    draw_moves(pairs, random);
    ASSERT_EQ(pairs.moves.size(), 120u);
    EXPECT_EQ(pairs.moves[3], (PositionPair{0, 4}));
    EXPECT_EQ(pairs.moves[119], (PositionPair{14, 15}));

    // A draw would move the seed on, so the unchanged 99 shows that neither kind of whole
    // neighbourhood used the random source.
    EXPECT_EQ(random.seed, 99u);
}

TEST(DrawMoves, RandomSetsRedrawRepeatsInDrawOrder)
{
    struct Case {
        const char* name;
        NeighbourhoodKind kind;
        std::int32_t cells;
        std::int32_t set_size;
        std::uint32_t seed;
        Moves expected;
        std::uint32_t seed_after;  // shows how many draws were taken
    };
    // The expected moves and the seed afterwards both depend on the generator and on the number
    // and order of draws. Random pairs are ordered, so 4 cells give 4 x 3 = 12 different moves,
    // and the last row takes every one of them; a bigger set could never be filled without
    // repeats.
    const Case cases[] = {
        // draws 3 13 4 11 1 3 3 10: the repeated 3 is drawn again twice
        {"single", NeighbourhoodKind::single_moves, 16, 6, 7,
         {single(3), single(13), single(4), single(11), single(1), single(10)}, 2726856351u},
        // grown to every position: each exactly once, in the order drawn (78 draws)
        {"single, every position", NeighbourhoodKind::single_moves, 16, 16, 7,
         {single(3), single(13), single(4), single(11), single(1), single(10), single(0), single(7), single(5),
          single(14), single(15), single(2), single(12), single(9), single(8), single(6)},
         1802993817u},
        // a, then b; (0, 13) and (13, 0) are different moves
        {"pair", NeighbourhoodKind::pair_moves, 16, 8, 1,
         {{0, 13}, {3, 4}, {10, 5}, {2, 5}, {6, 1}, {7, 1}, {13, 0}, {4, 14}}, 3939707825u},
        // (3, 3) and (1, 1) are drawn again, and so is the repeated (1, 2)
        {"pair with repeats", NeighbourhoodKind::pair_moves, 4, 12, 3,
         {{0, 2}, {3, 1}, {1, 2}, {2, 1}, {3, 0}, {0, 1}, {1, 3}, {0, 3}, {1, 0}, {2, 3}, {2, 0}, {3, 2}},
         2583455257u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabuState state = started(c.kind, true, c.cells, c.set_size);
        RandomSource random;
        random.seed = c.seed;
        draw_moves(state, random);
        EXPECT_EQ(state.moves, c.expected);
        EXPECT_EQ(random.seed, c.seed_after);
    }
}

TEST(ApplyMove, FlipsZeroToOneAndEveryOtherValueToZero)
{
    // The 2 and the -1 tell this rule from 1 - x, which would turn them into -1 and 2 instead of
    // 0.
    std::vector<std::int32_t> layout{0, 1, 2, -1, 0};
    apply_move(layout, single(0));
    EXPECT_EQ(layout, (std::vector<std::int32_t>{1, 1, 2, -1, 0}));
    apply_move(layout, {2, 3});
    EXPECT_EQ(layout, (std::vector<std::int32_t>{1, 1, 0, 0, 0}));
    // Position 3 was set to 0 by the move before and now becomes 1, while position 1 goes from 1
    // to 0: the two halves of a pair are flipped independently.
    apply_move(layout, {3, 1});
    EXPECT_EQ(layout, (std::vector<std::int32_t>{1, 0, 0, 1, 0}));
}

// An entry's index is its place in construction order, so the result is the permutation that
// sorting produced.
std::vector<std::int32_t> sorted_indices(const TabuState& state)
{
    std::vector<std::int32_t> indices;
    for (const CostEntry& entry : state.neighbour_costs)
        indices.push_back(entry.index);
    return indices;
}

TEST(SortNeighbourhood, DecreasingImprovementEqualOnesInConstructionOrder)
{
    struct Case {
        const char* name;
        double current_cost;
        std::vector<double> costs;
        std::vector<std::int32_t> order;
    };
    const double big = 9007199254740992.0;  // 2^53: below it doubles are 1 apart, above 2
    // The improvement is the current cost minus the neighbour's cost. In the first row 12, 8, 15
    // and 9.5 give -2, 2, -5 and 0.5, hence the order 1, 3, 0, 2.
    const Case cases[] = {
        {"distinct", 10, {12, 8, 15, 9.5}, {1, 3, 0, 2}},
        {"ties keep their order", 10, {7, 5, 7, 5, 7}, {1, 3, 0, 2, 4}},
        {"all equal", 3, {4, 4, 4}, {0, 1, 2}},
        {"one neighbour", 3, {2}, {0}},
        // 2^53 - 0.5 and 2^53 - 0.25 both round to 2^53: equal improvements, so the
        // dearer neighbour built first stays first.
        {"improvements rounded equal", big, {0.5, 0.25, 3}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabuState state = started(NeighbourhoodKind::single_moves, true, 16, static_cast<std::int32_t>(c.costs.size()));
        state.current_cost = c.current_cost;
        // Positions start at 10 so that a move never equals its index or its rank; sorted_move
        // passes only if it goes from the rank to the entry's index and from there to the move.
        // Five costs reach position 14, still inside the 16 cells.
        for (std::size_t k = 0; k < c.costs.size(); ++k)
            state.moves.push_back(single(static_cast<std::int32_t>(k) + 10));
        record_costs(state, c.costs);
        ASSERT_EQ(state.improvements.size(), c.costs.size());
        EXPECT_EQ(state.improvements[0], c.current_cost - c.costs[0]);
        sort_neighbourhood(state);
        EXPECT_EQ(sorted_indices(state), c.order);
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            EXPECT_EQ(state.neighbour_costs[i].cost, c.costs[static_cast<std::size_t>(c.order[i])]);
            EXPECT_EQ(state.sorted_move(static_cast<std::int32_t>(i)), single(c.order[i] + 10));
        }
    }
}

TEST(SortNeighbourhood, LargeNeighbourhoodsInTheSameOrder)
{
    // Large neighbourhoods are sorted another way; the order must stay the same:
    // decreasing improvement, equal improvements by construction index.
    struct Case {
        const char* name;
        double current_cost;
        std::int32_t size;
        double (*cost)(std::int32_t k);
    };
    // Each cost depends on k alone, so the data is the same in every run. The first row has 13
    // different costs for 5000 entries, about 385 entries to a tie. The second runs from 10 to
    // 17.992, so improvements go from 5 down to -2.992. The largest product, 4949 x 104729, is
    // about 518 million and fits in 32 bits.
    const Case cases[] = {
        {"many ties", 20, 5000, [](std::int32_t k) { return 10 + (k * 7919 % 13) / 4.0; }},
        {"both signs of improvement", 15, 4950, [](std::int32_t k) { return 10 + (k * 104729 % 1000) / 125.0; }},
        // 2^53 minus costs below 1 rounds to a few values only
        {"improvements rounded equal", 9007199254740992.0, 300, [](std::int32_t k) { return (k % 17) / 16.0; }},
        {"zero improvements", 4, 1000, [](std::int32_t k) { return k % 3 == 0 ? 4.0 : 3.0 + k / 1000.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The moves stay empty here, since recording and sorting work from the costs and the
        // current cost. With 200 cells there are 19900 pairs, room enough for 5000 neighbours.
        TabuState state = started(NeighbourhoodKind::pair_moves, true, 200, c.size);
        state.current_cost = c.current_cost;
        std::vector<double> costs;
        for (std::int32_t k = 0; k < c.size; ++k)
            costs.push_back(c.cost(k));
        record_costs(state, costs);
        sort_neighbourhood(state);
        ASSERT_EQ(state.neighbour_costs.size(), costs.size());
        // Equal sizes together with no index met twice mean that each neighbour appears exactly
        // once.
        std::vector<bool> seen(costs.size(), false);
        for (std::size_t i = 0; i < costs.size(); ++i) {
            const CostEntry& entry = state.neighbour_costs[i];
            const auto k = static_cast<std::size_t>(entry.index);
            ASSERT_FALSE(seen[k]);
            seen[k] = true;
            EXPECT_EQ(entry.cost, costs[k]);
            if (i == 0)
                continue;
            const CostEntry& before = state.neighbour_costs[i - 1];
            // Sorting reorders neighbour_costs but not improvements, so improvements must be read
            // by construction index and never by rank i.
            const double a = state.improvements[static_cast<std::size_t>(before.index)];
            const double b = state.improvements[k];
            // Comparing neighbours in the list is enough for the whole order, because the relation
            // is transitive. The assertion ends the test at the first break instead of reporting
            // thousands of entries.
            ASSERT_TRUE(a > b || (a == b && before.index < entry.index)) << "entry " << i;
        }
    }
}

TEST(ChooseMove, FirstEntryNotTabuOrCheaperThanTheCurrentLayout)
{
    struct Case {
        const char* name;
        double current_cost;
        std::vector<double> costs;           // in sorted order, neighbour k flips position k
        std::vector<std::int32_t> counters;  // per position
        std::int32_t chosen;
    };
    // The first entry with a counter of 0 or a cost strictly below the current one is taken. At a
    // current cost of 10, a tabu entry costing 10 is passed over, while a tabu one costing 9.5 is
    // accepted even with a free entry behind it.
    const Case cases[] = {
        {"nothing tabu", 10, {8, 9, 12}, {0, 0, 0}, 0},
        {"tabu and cheaper: aspiration", 10, {8, 9, 12}, {3, 0, 0}, 0},
        {"tabu at the current cost is skipped", 10, {10, 11, 12}, {1, 0, 0}, 1},
        {"next free entry even when it raises the cost", 10, {10.5, 11, 12}, {2, 5, 0}, 2},
        {"tabu cheaper one further down", 10, {10, 9.5, 12}, {1, 1, 0}, 1},
        // only a counter of 0 frees a move; one below 0 (a negative tenure) never expires
        {"negative counter", 10, {11, 12}, {-3, 0}, 1},
        // only a random set can be all tabu: the cheapest neighbour is taken
        {"all tabu, none cheaper", 10, {10, 11, 12}, {1, 2, 9}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabuState state = started(NeighbourhoodKind::single_moves, true, 16, static_cast<std::int32_t>(c.costs.size()));
        state.current_cost = c.current_cost;
        for (std::size_t k = 0; k < c.costs.size(); ++k) {
            state.moves.push_back(single(static_cast<std::int32_t>(k)));
            state.tabu_memory[k] = c.counters[k];
        }
        // No sort follows, so entry k is still neighbour k and the returned rank can be checked
        // against the table directly.
        record_costs(state, c.costs);
        EXPECT_EQ(choose_move(state), c.chosen);
    }
}

TEST(ChooseMove, PairMemoryIsReadInTheMovesOwnOrder)
{
    TabuState state = started(NeighbourhoodKind::pair_moves, true, 16, 2);
    state.current_cost = 5;
    state.moves = {{2, 7}, {7, 2}};
    // Both costs of 6 lie above 5, so a low cost cannot free the tabu move. The counter sits at
    // first x cells + second: (2, 7) uses 39 and (7, 2) uses 114, which leaves the reversed pair
    // free to be chosen.
    make_tabu(state, {2, 7}, 4);
    record_costs(state, std::vector<double>{6, 6});
    EXPECT_EQ(choose_move(state), 1);
    EXPECT_EQ(state.tabu_memory[2 * 16 + 7], 4);
    EXPECT_EQ(state.tabu_memory[7 * 16 + 2], 0);
}

TEST(TabuMemory, MoveIsTabuForTenureMinusOneSteps)
{
    struct Case {
        NeighbourhoodKind kind;
        std::int32_t tenure;
        PositionPair move;
    };
    const Case cases[] = {
        {NeighbourhoodKind::single_moves, 2, single(5)},
        {NeighbourhoodKind::single_moves, 10, single(0)},
        {NeighbourhoodKind::pair_moves, 2, {3, 9}},
        {NeighbourhoodKind::pair_moves, 10, {9, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenure);
        TabuState state = started(c.kind, true, 16, 3);
        // Taken in step 1; each later step starts with the expiry.
        make_tabu(state, c.move, c.tenure);
        // After the expiry in step s the counter is tenure - (s - 1). Tenure 2 gives 1 in step 2
        // and 0 in step 3; tenure 10 reaches 0 in step 11. Steps 12 and 13 go beyond that, so a
        // counter that went on to -1 would spoil the count of zeros below.
        for (std::int32_t s = 2; s <= 13; ++s) {
            expire_tabu_memory(state);
            EXPECT_EQ(state.counter(c.move) > 0, s <= c.tenure) << "step " << s;
        }
        EXPECT_EQ(std::count(state.tabu_memory.begin(), state.tabu_memory.end(), 0),
                  static_cast<std::ptrdiff_t>(state.tabu_memory.size()));
        // A counter that has run out must also leave the active list, which would otherwise grow
        // with moves that are free again.
        EXPECT_TRUE(state.active_counters.empty());
    }
}

TEST(TabuMemory, RetakingAMoveRestartsItsTenure)
{
    TabuState state = started(NeighbourhoodKind::single_moves, true, 16, 3);
    make_tabu(state, single(4), 3);
    expire_tabu_memory(state);
    // The counter stands at 2 and goes back to 3 rather than up to 5. If taking the move twice
    // made each expiry count it down twice, it would read 1 after the next one instead of 2.
    make_tabu(state, single(4), 3);
    make_tabu(state, single(6), 2);
    expire_tabu_memory(state);
    EXPECT_EQ(state.tabu_memory[4], 2);
    EXPECT_EQ(state.tabu_memory[6], 1);
    expire_tabu_memory(state);
    expire_tabu_memory(state);
    EXPECT_EQ(state.tabu_memory[4], 0);
    EXPECT_EQ(state.tabu_memory[6], 0);
    EXPECT_TRUE(state.active_counters.empty());
}

TEST(AdaptSetSize, RandomSetShrinksAfterImprovementAndGrowsOtherwise)
{
    struct Case {
        const char* name;
        NeighbourhoodKind kind;
        bool random_set;
        std::int32_t initial;
        std::int32_t size_before;
        bool improved;
        std::int32_t size_after;
    };
    // The size moves by one and stays between initial and the number of moves, 16 singles or 120
    // pairs. The whole single row shows that random_set matters: its minimum is 0, so an
    // improvement would otherwise shrink 16 to 15.
    const Case cases[] = {
        {"improved shrinks", NeighbourhoodKind::single_moves, true, 5, 8, true, 7},
        {"not below the initial size", NeighbourhoodKind::single_moves, true, 5, 5, true, 5},
        {"not improved grows", NeighbourhoodKind::single_moves, true, 5, 5, false, 6},
        {"single set not above the cells", NeighbourhoodKind::single_moves, true, 5, 16, false, 16},
        {"pair set grows past the cells", NeighbourhoodKind::pair_moves, true, 5, 16, false, 17},
        {"pair set not above the pairs", NeighbourhoodKind::pair_moves, true, 5, 120, false, 120},
        {"whole single neighbourhood stays", NeighbourhoodKind::single_moves, false, 5, 16, true, 16},
        {"whole pair neighbourhood stays", NeighbourhoodKind::pair_moves, false, 5, 120, false, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabuState state = started(c.kind, c.random_set, 16, c.initial);
        // Stands in for earlier steps that changed the size; the limits remain those set by the
        // start.
        state.set_size = c.size_before;
        adapt_set_size(state, c.improved);
        EXPECT_EQ(state.set_size, c.size_after);
    }
}

TEST(StepStatistics, MaximumFromZeroAndMeanOverTheSetSize)
{
    struct Case {
        const char* name;
        std::vector<double> costs;
        double maximum;
        double average;
    };
    const Case cases[] = {
        {"plain", {12.5, 20, 16.25}, 20, 16.25},
        {"one neighbour", {3.5}, 3.5, 3.5},
        // added in sorted order, (0.3 + 0.4) + 0.5 = 1.2; in construction order the
        // sum would be 1.2000000000000002
        {"sum in sorted order", {0.3, 0.5, 0.4}, 0.5, (0.3 + 0.4 + 0.5) / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabuState state = started(NeighbourhoodKind::single_moves, true, 16, static_cast<std::int32_t>(c.costs.size()));
        state.current_cost = 100;
        for (std::size_t k = 0; k < c.costs.size(); ++k)
            state.moves.push_back(single(static_cast<std::int32_t>(k)));
        record_costs(state, c.costs);
        // The statistics add the entries as they stand, so without the sort the third row would be
        // summed in construction order.
        sort_neighbourhood(state);
        const StepStatistics statistics = step_statistics(state);
        EXPECT_EQ(statistics.maximum, c.maximum);
        EXPECT_EQ(statistics.average, c.average);
    }
}

TEST(TabuMemoryLines, SingleLineOrOneLinePerFirstPosition)
{
    TabuState singles = started(NeighbourhoodKind::single_moves, true, 16, 3);
    make_tabu(singles, single(1), 10);
    make_tabu(singles, single(15), 2);
    // Counters are joined without separators, so a 10 takes two characters: 0, 10, thirteen zeros
    // and 2 make 17 characters for 16 positions.
    EXPECT_EQ(tabu_memory_lines(singles), (std::vector<std::string>{"01000000000000002"}));

    TabuState pairs = started(NeighbourhoodKind::pair_moves, true, 4, 3);
    make_tabu(pairs, {1, 3}, 7);
    make_tabu(pairs, {3, 0}, 10);
    // The line is the first position and the place in it the second. (1, 3) puts 7 at the end of
    // the second line; (3, 0) starts the fourth with 10, followed by three zeros.
    EXPECT_EQ(tabu_memory_lines(pairs), (std::vector<std::string>{"0000", "0007", "0000", "10000"}));
}

TEST(PairCount, UnorderedPairsOfPositions)
{
    // The count is n x (n - 1) / 2. For 10000 the product before halving is 99990000, which still
    // fits in 32 bits.
    EXPECT_EQ(pair_count(16), 120);
    EXPECT_EQ(pair_count(100), 4950);
    EXPECT_EQ(pair_count(10000), 49995000);
}

} // namespace
} // namespace rcplan::tabu
