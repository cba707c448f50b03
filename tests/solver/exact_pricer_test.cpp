#include "solver/exact_pricer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

#include "core/cost/layout_cost.h"
#include "core/network_file.h"
#include "solver/exact_search.h"
#include "tests/support/temporary_folder.h"

namespace rcplan::solver {
namespace {

// The cost LayoutCost gives a mask.
double layout_cost_of(const Network& network, LayoutMask layout)
{
    // LayoutCost is built on a counter, which is declared first so that it outlives the object
    // using it.
    std::atomic<std::int64_t> count{0};
    LayoutCost cost(count);
    return cost.layout_cost(network, mask_layout(layout, network.cell_count()));
}

// Each call seeds its own source, so a network depends on its size and seed and not on the tests
// run before.
Network generated(std::int32_t size, std::uint32_t seed)
{
    RandomSource random;
    random.seed = seed;
    return generate_network(size, random);
}

// The hand-worked 4 x 4 layout: the reporting cell (3, 1) reaches (2, 0) by the
// up-left move, which cannot move back and takes the 4 of (1, 1).
TEST(MaskPricer, WorkedFourByFourExample)
{
    Network network(4);
    const std::vector<std::int32_t> flags = {1, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 0};
    const std::vector<std::int32_t> vicinity = {3, 3, 3, 6, 4, 4, 6, 6, 4, 3, 5, 7, 3, 7, 7, 7};
    LayoutMask layout = 0;
    std::int64_t expected = 0;
    for (std::int32_t p = 0; p < 16; ++p) {
        // The weights vary from cell to cell, so a vicinity credited to the wrong cell is likely
        // to change the sum.
        network[p] = Cell{flags[static_cast<std::size_t>(p)], 10 + p, 1 + p % 7};
        if (flags[static_cast<std::size_t>(p)] == 1) {
            layout |= LayoutMask{1} << p;
            expected += 10 * (10 + p);
        }
        // Reporting and ordinary cells both pay for calls. Cell 13 reports and adds 10 * 23 + 7 *
        // 7 = 279; cell 3 does not and adds only 6 * 4 = 24.
        expected += static_cast<std::int64_t>(vicinity[static_cast<std::size_t>(p)]) * (1 + p % 7);
    }
    EXPECT_EQ(MaskPricer(network).total(layout), expected);
}

// Weights a loaded file may hold: negative ones are priced like any other.
TEST(MaskPricer, NegativeWeightsPricedAsLayoutCostDoes)
{
    Network network = generated(5, 3);
    network[3].call_weight = -40;
    network[7].update_weight = -500;
    // The call weight was changed after generation, so the stored total has to be summed again
    // before either side prices.
    network.compute_total_call_weight();
    const MaskPricer pricer(network);
    EXPECT_FALSE(pricer.weights_non_negative());
    // 0x88 sets bits 3 and 7, the two cells with negative weights. Cell 7 has to report for its
    // update weight to count.
    for (const LayoutMask layout : {LayoutMask{0}, LayoutMask{0x88}, LayoutMask{0x1f0f0f}, pricer.all_cells()})
        EXPECT_EQ(pricer.cost(pricer.total(layout)), layout_cost_of(network, layout));
}

TEST(MaskPricer, RefusesWhatItCannotPrice)
{
    struct Case {
        const char* name;
        Network network;
        const char* message;
    };
    Network zero_calls(3);
    Case cases[] = {
        {"too large", Network(9), "the exact solvers take networks of 1 x 1 to 8 x 8 cells, not 9 x 9"},
        {"no calls", zero_calls, "total call weight is 0: the layouts of this network have no cost"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither network has any calls, so the first case also requires that the size is checked
        // before the total.
        c.network.compute_total_call_weight();
        try {
            MaskPricer pricer(c.network);
            ADD_FAILURE() << "no error";
        } catch (const ExactSolverError& error) {
            // The whole message is compared; the command puts its own "rcplan exact: " in front of
            // the size message.
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// The part of a layout priced on its own never exceeds what the same cells add
// in the whole network, whatever the other cells are.
TEST(MaskPricer, RegionBoundStaysBelowTheCellsShareOfTheTotal)
{
    const Network network = generated(5, 11);
    const MaskPricer pricer(network);
    std::mt19937_64 draw(3);
    for (int k = 0; k < 2000; ++k) {
        // ANDing two draws leaves about a quarter of the cells reporting. Empty layouts are
        // skipped, as in the region check above.
        const LayoutMask layout = draw() & draw() & pricer.all_cells();
        if (layout == 0)
            continue;
        const LayoutMask region = draw() & pricer.all_cells();
        const LayoutMask rest = pricer.all_cells() & ~region;
        // The region and the rest share no cell and together cover the network, so their bounds
        // may be added. A search that drops layouts by such a bound could lose an optimum if the
        // sum ever exceeded the total.
        EXPECT_LE(pricer.region_bound(region, layout) + pricer.region_bound(rest, layout), pricer.total(layout))
            << mask_layout_text(layout, 25) << " " << mask_layout_text(region, 25);
    }
}

// The generated network is the one a run's first preparation draws and writes.
TEST(GenerateNetwork, SameDrawsAsTheRunsPreparation)
{
    rcplan::testing::TemporaryFolder folder;
    for (const std::uint32_t seed : {1u, 77u}) {
        // Each path has its own source with the same seed, so neither sees the other's draws.
        RandomSource run_random;
        run_random.seed = seed;
        Network prepared(6);
        bool generate_weights = true;
        prepare_network(prepared, run_random, generate_weights, true, folder.path() / "net.txt");
        RandomSource random;
        random.seed = seed;
        const Network network = generate_network(6, random);
        EXPECT_EQ(network, prepared);
        EXPECT_EQ(network.total_call_weight, prepared.total_call_weight);
        // Both paths must also leave the seed at the same value, so that draws made afterwards
        // would agree.
        EXPECT_EQ(random.seed, run_random.seed);
    }
}

} // namespace
} // namespace rcplan::solver
