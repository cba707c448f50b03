#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/cost/layout_cost.h"
#include "solver/exact_branch_and_bound.h"
#include "solver/exact_enumeration.h"
#include "core/network_file.h"
#include "solver/exact_pricer.h"

namespace rcplan::solver {
namespace {

Network generated(std::int32_t size, std::uint32_t seed)
{
    RandomSource random;
    random.seed = seed;
    return generate_network(size, random);
}

// A network of the given call and update weights, row by row.
Network network_of(std::int32_t size, const std::vector<std::int32_t>& calls, const std::vector<std::int32_t>& updates)
{
    Network network(size);
    for (std::int32_t p = 0; p < network.cell_count(); ++p)
        network[p] = Cell{0, updates[static_cast<std::size_t>(p)], calls[static_cast<std::size_t>(p)]};
    network.compute_total_call_weight();
    return network;
}

struct Optimum {
    double cost = 0;
    std::string layout;  // the first optimal one in layout text order
    std::int64_t count = 0;
};

// Every layout priced by the literal definition, one after the other.
Optimum literal_optimum(Network network)
{
    Optimum best;
    const std::int32_t cells = network.cell_count();
    for (std::uint64_t mask = 0; mask < (std::uint64_t{1} << cells); ++mask) {
        network.set_layout(mask_layout(mask, cells));
        const double cost = reference_layout_cost(network);
        const std::string text = mask_layout_text(mask, cells);
        if (best.count == 0 || cost < best.cost) {
            best = Optimum{cost, text, 1};
        } else if (cost == best.cost) {
            ++best.count;
            if (text < best.layout)
                best.layout = text;
        }
    }
    return best;
}

void expect_result(const ExactResult& result, const Optimum& expected, std::int32_t cells)
{
    EXPECT_TRUE(result.proven);
    EXPECT_EQ(result.cost, expected.cost);
    EXPECT_EQ(mask_layout_text(result.layout, cells), expected.layout);
    EXPECT_EQ(result.optimal_count, expected.count);
}

ExactOptions with_threads(unsigned threads)
{
    ExactOptions options;
    options.threads = threads;
    return options;
}

// Small hand-made networks whose optimum the literal cost function confirms
// layout by layout: both searches find it, its count and its first layout.
TEST(ExactSearch, HandMadeFourByFourOptimaOfTheLiteralCost)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> calls;
        std::vector<std::int32_t> updates;
    };
    const Case cases[] = {
        {"one busy cell in the middle",
         {1, 1, 1, 1, 1, 90, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         {50, 50, 50, 50, 50, 5, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}},
        // Reporting is free: every cell alone, and the zero-call cells either way.
        {"updates free, some cells never called",
         {5, 0, 5, 5, 0, 5, 5, 5, 5, 5, 0, 5, 5, 5, 5, 0},
         std::vector<std::int32_t>(16, 0)},
        {"two heavy corners", {99, 1, 1, 2, 1, 3, 1, 1, 2, 1, 1, 1, 1, 4, 1, 99},
         {10, 199, 150, 120, 199, 30, 60, 199, 20, 199, 199, 70, 199, 10, 40, 10}},
        // Reporting costs more than all paging saves: the empty layout (which
        // pages every cell) ties with the one cell whose update weight is 0.
        {"empty layout ties", std::vector<std::int32_t>(16, 1),
         {900, 900, 900, 900, 900, 900, 0, 900, 900, 900, 900, 900, 900, 900, 900, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Network network = network_of(4, c.calls, c.updates);
        const Optimum expected = literal_optimum(network);
        const MaskPricer pricer(network);
        expect_result(enumerate_layouts(pricer, with_threads(3)), expected, 16);
        expect_result(branch_and_bound(pricer, with_threads(3)), expected, 16);
    }
    const Optimum ties = literal_optimum(network_of(4, std::vector<std::int32_t>(16, 1),
                                                    {900, 900, 900, 900, 900, 900, 0, 900, 900, 900, 900, 900,
                                                     900, 900, 900, 900}));
    EXPECT_EQ(ties.count, 2);
    EXPECT_EQ(ties.layout, std::string(16, '0'));
}

// Many ties spread over the enumeration's blocks and the branch and bound's
// subtrees: the counts do not depend on how the work is shared.
TEST(ExactSearch, TiesCountedTheSameOnAnyNumberOfThreads)
{
    // One called cell (1, 1) and free updates: it and the six cells its moves
    // lead to report, the other nine cells either way.
    std::vector<std::int32_t> calls(16, 0);
    calls[5] = 7;
    const MaskPricer pricer(network_of(4, calls, std::vector<std::int32_t>(16, 0)));
    const ExactResult one = enumerate_layouts(pricer, with_threads(1));
    EXPECT_EQ(one.optimal_count, 512);
    EXPECT_EQ(one.cost, 1.0);
    for (const unsigned threads : {2u, 7u, 16u}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(enumerate_layouts(pricer, with_threads(threads)).optimal_count, one.optimal_count);
        EXPECT_EQ(branch_and_bound(pricer, with_threads(threads)).optimal_count, one.optimal_count);
    }
}

// A stop before the start: nothing is proven, and the layout is still a real one.
TEST(ExactSearch, StoppedSearchesProveNothing)
{
    const MaskPricer pricer(generated(5, 2));
    std::atomic<bool> stop{true};
    ExactOptions options;
    options.stop = &stop;
    const ExactResult enumerated = enumerate_layouts(pricer, options);
    EXPECT_FALSE(enumerated.proven);
    EXPECT_EQ(enumerated.optimal_count, 0);
    EXPECT_EQ(pricer.total(enumerated.layout), enumerated.total);
    BranchAndBoundReport report;
    const ExactResult bounded = branch_and_bound(pricer, options, &report);
    EXPECT_FALSE(bounded.proven);
    EXPECT_EQ(pricer.total(bounded.layout), bounded.total);
    EXPECT_LE(report.lower_bound, branch_and_bound(pricer, {}).total);
}

TEST(ExactSearch, BranchAndBoundRefusesNegativeWeights)
{
    Network network = generated(4, 1);
    network[2].update_weight = -1;
    const MaskPricer pricer(network);
    EXPECT_THROW(branch_and_bound(pricer, {}), ExactSolverError);
    EXPECT_TRUE(enumerate_layouts(pricer, {}).proven);
}

} // namespace
} // namespace rcplan::solver
