#include "core/cost/cost_sum.h"
#include "core/cost/layout_cost.h"
#include "core/network.h"
#include "tests/core/cost_networks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace rcplan {
namespace {

using testing::Grid;
using testing::network_of;
using testing::vicinity_of;
using testing::cost_of;

// Fast and literal cost of one network, and that both give `expected`.
void expect_vicinity(const Network& network, const Grid& expected)
{
    std::atomic<std::int64_t> count{0};
    LayoutCost cost(count);
    EXPECT_EQ(cost.layout_cost(network), cost_of(network, expected));
    EXPECT_EQ(vicinity_of(cost), expected);
    Grid literal;
    EXPECT_EQ(reference_layout_cost(network, &literal), cost_of(network, expected));
    EXPECT_EQ(literal, expected);
}

// The hand-worked 4 x 4 layout. The reporting cell (3, 1) reaches (2, 0) by the
// up-left move and (1, 0) from there, so its vicinity is 7, but (2, 0) cannot
// move back to it and takes 4, the vicinity of (1, 1).
const Grid worked_flags = {
    1, 1, 1, 0,  //
    0, 1, 0, 1,  //
    0, 1, 1, 0,  //
    1, 1, 0, 0,  //
};
const Grid worked_vicinity = {
    3, 3, 3, 6,  //
    4, 4, 6, 6,  //
    4, 3, 5, 7,  //
    3, 7, 7, 7,  //
};

TEST(LayoutCost, WorkedFourByFourExample)
{
    expect_vicinity(network_of(4, worked_flags), worked_vicinity);
}

TEST(LayoutCost, FlagsOtherThanOneAreOrdinaryAndAddNoUpdateWeight)
{
    Grid flags = worked_flags;
    flags[3] = 2;    // (0, 3)
    flags[4] = -1;   // (1, 0)
    flags[14] = 7;   // (3, 2)
    Network network = network_of(4, flags);
    network[3].update_weight = 1'000'000;
    network[4].update_weight = 1'000'000;
    expect_vicinity(network, worked_vicinity);
}

// Border cells and the one-way diagonal. Ordinary components: A = {(0,0), (0,1)},
// B = {(1,2), (2,2)}, C = {(2,0)}; B steps up-left into A, nothing steps back.
//   . . R        6 6 5
//   R R .        4 6 6
//   . R .        6 6 6
TEST(LayoutCost, BorderCellsAndOneWayStep)
{
    expect_vicinity(network_of(3, {0, 0, 1, 1, 1, 0, 0, 1, 0}), {6, 6, 5, 4, 6, 6, 6, 6, 6});
}

TEST(LayoutCost, EveryCellReportingGivesVicinityOne)
{
    const Network network = network_of(5, Grid(25, 1));
    expect_vicinity(network, Grid(25, 1));
    std::atomic<std::int64_t> count{0};
    LayoutCost cost(count);
    std::int64_t updates = 0;
    for (const Cell& cell : network.cells())
        updates += cell.update_weight;
    EXPECT_EQ(cost.layout_cost(network),
              static_cast<double>(network.total_call_weight + 10 * updates) / static_cast<double>(network.total_call_weight));
}

// The whole grid is connected by the straight moves, so one reporting cell pages
// everything and every ordinary cell takes that vicinity.
TEST(LayoutCost, SingleReportingCellAnywhere)
{
    struct Case {
        std::int32_t size, r, c;
    };
    const Case cases[] = {{1, 0, 0}, {2, 0, 1}, {4, 0, 0}, {4, 3, 3}, {5, 2, 0}, {5, 0, 4}, {6, 4, 2}, {7, 3, 3}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::to_string(tc.size) + " at " + std::to_string(tc.r) + "," + std::to_string(tc.c));
        const std::int32_t cells = tc.size * tc.size;
        Grid flags(static_cast<std::size_t>(cells), 0);
        flags[static_cast<std::size_t>(tc.r * tc.size + tc.c)] = 1;
        const Network network = network_of(tc.size, flags);
        expect_vicinity(network, Grid(static_cast<std::size_t>(cells), cells));
        std::atomic<std::int64_t> count{0};
        LayoutCost cost(count);
        const std::int64_t update = network.at(tc.r, tc.c).update_weight;
        EXPECT_EQ(cost.layout_cost(network),
                  static_cast<double>(cells * network.total_call_weight + 10 * update) /
                      static_cast<double>(network.total_call_weight));
    }
}

// Without any reporting cell nobody's position is known: a call pages the whole
// network, so the cost is exactly the number of cells. Flags other than 1 count
// as ordinary here too.
TEST(LayoutCost, NoReportingCellPagesTheWholeNetwork)
{
    struct Case {
        std::int32_t size;
        std::int32_t flag;
    };
    for (const Case& tc : {Case{1, 0}, Case{4, 0}, Case{6, 2}, Case{10, -1}}) {
        SCOPED_TRACE(tc.size);
        const std::int32_t cells = tc.size * tc.size;
        const Network network = network_of(tc.size, Grid(static_cast<std::size_t>(cells), tc.flag));
        expect_vicinity(network, Grid(static_cast<std::size_t>(cells), cells));
        std::atomic<std::int64_t> count{0};
        LayoutCost cost(count);
        EXPECT_EQ(cost.layout_cost(network), static_cast<double>(cells));
        EXPECT_EQ(reference_layout_cost(network), static_cast<double>(cells));
    }
}

TEST(LayoutCost, GivenLayoutIsPricedOnTheNetworksWeights)
{
    Network network = network_of(4, Grid(16, 0));  // flags in the network itself are ignored
    std::atomic<std::int64_t> count{0};
    LayoutCost cost(count);
    const double priced = cost.layout_cost(network, worked_flags);
    EXPECT_EQ(vicinity_of(cost), worked_vicinity);
    network.set_layout(worked_flags);
    EXPECT_EQ(priced, cost_of(network, worked_vicinity));
    EXPECT_EQ(cost.layout_cost(network), priced);
}

TEST(LayoutCost, EveryCallCountsOneEvaluation)
{
    const Network network = network_of(4, worked_flags);
    const Network empty = network_of(4, Grid(16, 0));
    std::atomic<std::int64_t> count{5};
    LayoutCost cost(count);
    cost.layout_cost(network);
    EXPECT_EQ(count.load(), 6);
    cost.layout_cost(empty);
    cost.layout_cost(network, worked_flags);
    EXPECT_EQ(count.load(), 8);
    cost.count_repeated_evaluation();
    EXPECT_EQ(count.load(), 9);
    reference_layout_cost(network);  // the literal definition counts nothing
    EXPECT_EQ(count.load(), 9);
}

TEST(LayoutCost, ZeroTotalCallWeightThrowsAndCountsNothing)
{
    Network network(3);
    network[4].reporting = 1;
    network.compute_total_call_weight();
    ASSERT_EQ(network.total_call_weight, 0);
    std::atomic<std::int64_t> count{0};
    LayoutCost cost(count);
    EXPECT_THROW(cost.layout_cost(network), ZeroCallWeightError);
    EXPECT_THROW(cost.layout_cost(network, Grid(9, 0)), ZeroCallWeightError);
    EXPECT_THROW(reference_layout_cost(network), ZeroCallWeightError);
    EXPECT_EQ(count.load(), 0);
    try {
        cost.layout_cost(network);
    } catch (const ZeroCallWeightError& error) {
        EXPECT_STREQ(error.what(), "total call weight is 0");
    }
}

TEST(LayoutCost, LayoutOfWrongLengthIsRejected)
{
    const Network network = network_of(4, worked_flags);
    std::atomic<std::int64_t> count{0};
    LayoutCost cost(count);
    try {
        cost.layout_cost(network, Grid(15, 0));
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "layout of 15 cells for a network of 16 cells");
    }
    EXPECT_EQ(count.load(), 0);
}

// Random networks whose total call weight is never 0.
Network random_network(std::mt19937& random, std::int32_t size, double reporting_share, bool odd_flags)
{
    return testing::random_network(random, size, reporting_share, odd_flags, {.never_zero_total = true});
}

// One LayoutCost across all sizes, so its reused work arrays are checked too.
void expect_same_as_literal(LayoutCost& cost, const Network& network, int& failures)
{
    Grid literal;
    const double expected = reference_layout_cost(network, &literal);
    const double fast = cost.layout_cost(network);
    if (fast != expected || vicinity_of(cost) != literal) {
        if (++failures <= 3)
            ADD_FAILURE() << "differs from the literal cost on the layout " << layout_text(network) << " of size "
                          << network.size() << ": " << fast << " against " << expected;
    }
}

TEST(LayoutCostProperty, SameAsLiteralOnSmallRandomGrids)
{
    std::mt19937 random(12345);
    std::atomic<std::int64_t> count{0};
    LayoutCost cost(count);
    int failures = 0;
    for (int i = 0; i < 12'000; ++i) {
        const std::int32_t size = 1 + i % 12;
        const double share = static_cast<double>((i / 12) % 21) / 20.0;  // 0, 0.05 ... 1
        expect_same_as_literal(cost, random_network(random, size, share, i % 4 == 3), failures);
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(count.load(), 12'000);
}

// Sizes around the 64-bit words of the bit rows, and the largest network.
TEST(LayoutCostProperty, SameAsLiteralOnLargerGrids)
{
    struct Case {
        std::int32_t size;
        double share;
    };
    const Case cases[] = {{30, 0.5}, {30, 0.3}, {45, 0.7}, {61, 0.5}, {62, 0.45}, {63, 0.55},
                          {64, 0.6}, {65, 0.5}, {100, 0.5}, {100, 0.7}, {100, 0.9}, {64, 0.97}, {100, 0.98}};
    std::mt19937 random(777);
    std::atomic<std::int64_t> count{0};
    LayoutCost cost(count);
    int failures = 0;
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::to_string(tc.size) + " " + std::to_string(tc.share));
        expect_same_as_literal(cost, random_network(random, tc.size, tc.share, false), failures);
    }
    EXPECT_EQ(failures, 0);
}

// So many components that their reach is taken in several slices: a checkerboard
// (every ordinary cell alone, each stepping diagonally to the next column) with
// a few cells changed, and below it rows of reporting cells only, which have no
// ordinary cell around them.
TEST(LayoutCostProperty, SameAsLiteralWhenReachIsSliced)
{
    std::mt19937 random(4242);
    const std::int32_t size = 146;
    Network network(size);
    std::uniform_int_distribution<std::int32_t> weight(0, 99);
    for (std::int32_t r = 0; r < size; ++r)
        for (std::int32_t c = 0; c < size; ++c) {
            Cell& cell = network.at(r, c);
            cell.reporting = r >= size - 6 || ((r + c) % 2 == 1 && random() % 50 != 0) ? 1 : 0;
            cell.call_weight = weight(random);
            cell.update_weight = weight(random);
        }
    network.compute_total_call_weight();
    std::atomic<std::int64_t> count{0};
    LayoutCost cost(count);
    int failures = 0;
    expect_same_as_literal(cost, network, failures);
    EXPECT_EQ(failures, 0);
}

// The same layouts with the reach sets held to a few words, so that they are
// taken in many slices, down to one word (64 groups) a slice: every kind of
// reporting cell (whose largest group reaches all its others, misses one that
// steps nowhere, or misses one that steps somewhere) meets slice edges. Each
// budget with the tree of groups never used, given up during its build or
// during the reporting cells (a few dozen steps), allowed its default, and
// never given up.
TEST(LayoutCostProperty, SameAsLiteralInAnyNumberOfSlices)
{
    struct Case {
        std::int32_t size;
        double share;
    };
    const Case cases[] = {{1, 0.5}, {2, 0.5}, {7, 0.4}, {13, 0.5}, {30, 0.5}, {30, 0.3}, {45, 0.6}, {65, 0.55}};
    std::mt19937 random(9090);
    std::atomic<std::int64_t> count{0};
    LayoutCost cost(count);
    int failures = 0;
    for (const Case& tc : cases)
        for (int i = 0; i < 2; ++i) {
            const Network network = random_network(random, tc.size, tc.share, i == 1);
            Grid literal;
            const double expected = reference_layout_cost(network, &literal);
            for (const std::size_t budget : {std::size_t{1}, std::size_t{40}, std::size_t{700}})
                for (const std::int64_t tree_steps : {std::int64_t{0}, std::int64_t{30}, std::int64_t{-1},
                                                      std::int64_t{1} << 40}) {
                    cost.set_reach_budget_words(budget);
                    cost.set_reach_tree_step_limit(tree_steps);
                    const double fast = cost.layout_cost(network);
                    if ((fast != expected || vicinity_of(cost) != literal) && ++failures <= 3)
                        ADD_FAILURE() << "differs from the literal cost with " << budget << " words and "
                                      << tree_steps << " tree steps on the layout " << layout_text(network)
                                      << " of size " << tc.size << ": " << fast << " against " << expected;
                }
        }
    EXPECT_EQ(failures, 0);
}

// A loaded network far larger than any run uses: no recursion, no overflow.
TEST(LayoutCost, ThousandByThousandNetwork)
{
    const std::int32_t size = 1000;
    Network network(size);
    for (std::int32_t p = 0; p < network.cell_count(); ++p)
        network[p] = Cell{0, 1, 99};
    network.at(500, 500).reporting = 1;
    network.compute_total_call_weight();
    std::atomic<std::int64_t> count{0};
    LayoutCost cost(count);
    const std::int64_t cells = network.cell_count();
    EXPECT_EQ(cost.layout_cost(network),
              static_cast<double>(cells * network.total_call_weight + 10) / static_cast<double>(network.total_call_weight));
    EXPECT_EQ(cost.vicinity_grid()[0], cells);
    // Every fifth row and column reporting: ordinary 4 x 4 blocks that reach
    // nothing else; a reporting cell between two blocks pages 33 cells.
    for (std::int32_t r = 0; r < size; ++r)
        for (std::int32_t c = 0; c < size; ++c)
            network.at(r, c).reporting = (r % 5 == 0 || c % 5 == 0) ? 1 : 0;
    cost.layout_cost(network);
    EXPECT_EQ(cost.vicinity_grid()[static_cast<std::size_t>(5 * size + 2)], 33);
    EXPECT_EQ(cost.vicinity_grid()[static_cast<std::size_t>(1 * size + 1)], 33);
}

// Sums at the largest values that load: a million cells, 32-bit weights,
// vicinities of a million. Call weight x vicinity summed over the grid passes 64
// bits; the cost is the exact sum divided once.
TEST(LayoutCost, SumsDoNotOverflowAtTheLargestValues)
{
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* name;
        std::int32_t size;
        int reporting;  // -1 none, 0 one cell in the middle, 1 a random sixth
        bool mixed_signs;
    };
    const Case cases[] = {
        {"300 x 300, no reporting cell", 300, -1, false},
        {"1000 x 1000, no reporting cell", 1000, -1, false},
        {"1000 x 1000, one reporting cell", 1000, 0, false},
        {"1000 x 1000, random, weights of both signs", 1000, 1, true},
    };
    std::mt19937 random(99);
    std::atomic<std::int64_t> count{0};
    LayoutCost cost(count);
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Network network(tc.size);
        for (std::int32_t r = 0; r < tc.size; ++r)
            for (std::int32_t c = 0; c < tc.size; ++c) {
                Cell& cell = network.at(r, c);
                cell.reporting = tc.reporting == 0   ? (r == tc.size / 2 && c == tc.size / 2)
                                 : tc.reporting == 1 ? (random() % 6 == 0)
                                                     : 0;
                const bool low = tc.mixed_signs && random() % 4 == 0;
                cell.call_weight = low ? least : most;
                cell.update_weight = low ? least : most;
            }
        network.compute_total_call_weight();
        const double priced = cost.layout_cost(network);
        const std::span<const std::int32_t> vicinity = cost.vicinity_grid();
        PagingSum exact = 0;
        for (std::int32_t p = 0; p < network.cell_count(); ++p) {
            exact += PagingSum{vicinity[static_cast<std::size_t>(p)]} * network[p].call_weight;
            if (network[p].reporting == 1)
                exact += PagingSum{10} * network[p].update_weight;
        }
        EXPECT_GT(exact, PagingSum{std::numeric_limits<std::int64_t>::max()});
        EXPECT_EQ(priced, static_cast<double>(exact) / static_cast<double>(network.total_call_weight));
        if (tc.reporting < 0) {
            EXPECT_EQ(priced, static_cast<double>(network.cell_count()));
        } else if (tc.reporting == 0) {
            EXPECT_DOUBLE_EQ(priced, 1e6 + 1e-5);  // (10^12 w + 10 w) / (10^6 w)
        }
    }
}

// Below 64 bits the sum is converted as it always was, so such costs keep every
// bit; past them the exact sum is rounded once.
TEST(LayoutCost, CostFromSumsRoundsTheExactSumOnce)
{
    const std::int64_t big = std::int64_t{1} << 62;
    EXPECT_EQ(cost_from_sums(PagingSum{big} + 1, 0, 3), static_cast<double>(big + 1) / 3.0);
    EXPECT_EQ(cost_from_sums(-7, 2, 4), static_cast<double>(13) / 4.0);
    const PagingSum past = PagingSum{big} * 8 + 4096;  // 2^65 + 2^12
    EXPECT_EQ(cost_from_sums(past, 0, 1), 36893488147419107328.0);
    EXPECT_EQ(cost_from_sums(0, big / 4, 1), static_cast<double>(PagingSum{10} * (big / 4)));
}

} // namespace
} // namespace rcplan
