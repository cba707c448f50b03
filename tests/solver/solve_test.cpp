#include "solver/solve.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/cost/layout_cost.h"
#include "core/network_file.h"
#include "solver/search_state.h"

namespace rcplan::solver {
namespace {

// A network drawn as a run's first preparation draws it.
Network generated_network(std::int32_t size, std::uint32_t seed)
{
    RandomSource random;
    random.seed = seed;
    return generate_network(size, random);
}

double whole_cost(Network network, const std::vector<std::int32_t>& layout)
{
    network.set_layout(layout);
    std::atomic<std::int64_t> count{0};
    LayoutCost cost(count);
    return cost.layout_cost(network);
}

// The lowest cost of all 2^16 layouts of a 4 x 4 network, walked in Gray-code order
// one priced flip at a time.
double exhaustive_optimum(const Network& network)
{
    SearchState state(network);
    state.set_layout(std::vector<std::int32_t>(16, 0));
    std::int64_t best = state.score();
    for (std::uint32_t k = 1; k < (1u << 16); ++k) {
        const std::int32_t bit = std::countr_zero(k);
        best = std::min(best, state.flip(bit));
    }
    return state.cost_of_score(best);
}

// On 4 x 4 networks the search finds the proven optimum with a small budget, and
// reports the cost that a whole pricing gives for its layout.
TEST(Solve, FindsExhaustiveOptimumOfSmallNetworks)
{
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE("network seed " + std::to_string(seed));
        const Network network = generated_network(4, seed);
        const double optimum = exhaustive_optimum(network);
        for (const std::uint32_t search_seed : {1u, 2u, 3u}) {
            SolveSettings settings;
            settings.seed = search_seed;
            settings.evaluations = 20000;
            const SolveResult result = solve(network, settings);
            EXPECT_EQ(result.cost, optimum);
            EXPECT_EQ(result.cost, whole_cost(network, result.layout));
        }
    }
}

// With an evaluation budget the result depends only on the seed and the number
// of threads; the budget is spent exactly. An 8 x 8 network searches with the
// settings of small networks (escapes that recombine kept layouts), a 12 x 12 one
// with the default ones.
TEST(Solve, EvaluationBudgetRepeats)
{
    for (const std::int32_t size : {8, 12}) {
        const Network network = generated_network(size, 7);
        for (const unsigned threads : {1u, 3u}) {
            SCOPED_TRACE(std::to_string(size) + " x " + std::to_string(size) + ", " + std::to_string(threads) + " threads");
            SolveSettings settings;
            settings.seed = 11;
            settings.threads = threads;
            settings.evaluations = 120001;
            const SolveResult first = solve(network, settings);
            const SolveResult second = solve(network, settings);
            EXPECT_EQ(first.layout, second.layout);
            EXPECT_EQ(first.cost, second.cost);
            EXPECT_EQ(first.evaluations, 120001);
            EXPECT_EQ(first.cost, whole_cost(network, first.layout));
        }
    }
}

// Every reported best is lower than the one before and priced exactly; the last
// one is the result.
TEST(Solve, ReportsEachNewBest)
{
    const Network network = generated_network(20, 3);
    std::vector<double> costs;
    SolveSettings settings;
    settings.threads = 2;
    settings.evaluations = 100000;
    settings.on_best = [&](const SolveBest& best) {
        EXPECT_EQ(best.cost, whole_cost(network, std::vector<std::int32_t>(best.layout.begin(), best.layout.end())));
        if (!costs.empty()) {
            EXPECT_LT(best.cost, costs.back());
        }
        costs.push_back(best.cost);
    };
    const SolveResult result = solve(network, settings);
    ASSERT_FALSE(costs.empty());
    EXPECT_EQ(costs.back(), result.cost);
}

// A stop flag set before the start ends the search at once with a priced layout.
TEST(Solve, StopFlagEndsSearch)
{
    const Network network = generated_network(30, 5);
    std::atomic<bool> stop{true};
    SolveSettings settings;
    settings.threads = 2;
    settings.seconds = 600;
    settings.stop = &stop;
    const SolveResult result = solve(network, settings);
    EXPECT_TRUE(result.stopped);
    EXPECT_LT(result.elapsed_seconds, 60);
    EXPECT_EQ(result.cost, whole_cost(network, result.layout));
}

// A given start layout is never beaten by a worse result: the search keeps it
// when it is already optimal.
TEST(Solve, StartLayoutIsKeptWhenBest)
{
    const Network network = generated_network(4, 2);
    SolveSettings settings;
    settings.evaluations = 20000;
    const SolveResult optimal = solve(network, settings);
    settings.start_layout = optimal.layout;
    settings.evaluations = 1;
    const SolveResult again = solve(network, settings);
    EXPECT_EQ(again.cost, optimal.cost);
}

TEST(Solve, RefusesSettingsWithoutBudget)
{
    const Network network = generated_network(4, 1);
    SolveSettings settings;
    EXPECT_THROW(solve(network, settings), std::invalid_argument);
    settings.evaluations = 10;
    settings.threads = 0;
    EXPECT_THROW(solve(network, settings), std::invalid_argument);
}

} // namespace
} // namespace rcplan::solver
