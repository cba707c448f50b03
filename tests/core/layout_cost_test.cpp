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

// The cases both models share are in cost_models_test.cpp; here what only the
// own model has: reach sets in slices and the tree of groups, sums past 64 bits.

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
