/*
 * Checks that CostFunction passes each pricing on to the cost model chosen at the time, and that
 * model names convert both ways. The same networks are priced through CostFunction and directly
 * through LayoutCost and LiteratureCost, and costs, vicinities and evaluation counts have to
 * agree. The two sides count in separate counters, so the totals can be compared at the end.
 */
#include "core/cost/cost_model.h"
#include "core/network.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace rcplan {
namespace {

TEST(CostModel, NamesBothWays)
{
    struct Case {
        CostModel model;
        const char* name;
    };
    for (const Case& tc : {Case{CostModel::rcplan, "rcplan"}, Case{CostModel::literature, "literature"}}) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(cost_model_name(tc.model), tc.name);
        EXPECT_EQ(cost_model_from_name(tc.name), tc.model);
    }
    // Names match exactly: another case or a trailing space gives nullopt and no nearest guess.
    for (const char* other : {"", "Literature", "rcplan ", "own", "literatura"})
        EXPECT_EQ(cost_model_from_name(other), std::nullopt) << other;
}

// Weights start at 1, so the total call weight, which the cost divides by, cannot be 0. The total
// is stored in the network and has to be computed again after the cells change.
Network random_network(std::mt19937& random, std::int32_t size)
{
    std::uniform_int_distribution<std::int32_t> flag(0, 1);
    std::uniform_int_distribution<std::int32_t> weight(1, 99);
    Network network(size);
    for (Cell& cell : network.cells())
        cell = Cell{flag(random), weight(random), weight(random)};
    network.compute_total_call_weight();
    return network;
}

// Each model gives what its own class gives, through both entries, and counts
// in the one shared counter.
TEST(CostFunction, PricesWithTheChosenModel)
{
    std::mt19937 random(5);
    std::atomic<std::int64_t> shared{0};
    std::atomic<std::int64_t> apart{0};
    CostFunction cost(shared);
    EXPECT_EQ(cost.model(), CostModel::rcplan);
    LayoutCost own(apart);
    LiteratureCost literature(apart);
    for (const std::int32_t size : {1, 4, 10, 33}) {
        SCOPED_TRACE(size);
        const Network network = random_network(random, size);
        // Only the flags of this second network are used; the weights stay those of the first.
        const std::vector<std::int32_t> layout = random_network(random, size).layout();

        cost.set_model(CostModel::rcplan);
        EXPECT_EQ(cost.layout_cost(network), own.layout_cost(network));
        // Copied into a vector because spans have no equality operator. It has to be read before
        // the next pricing, which replaces the vicinities.
        const std::vector<std::int32_t> own_vicinity(own.vicinity_grid().begin(), own.vicinity_grid().end());
        EXPECT_EQ(std::vector<std::int32_t>(cost.vicinity_grid().begin(), cost.vicinity_grid().end()), own_vicinity);
        EXPECT_EQ(cost.layout_cost(network, layout), own.layout_cost(network, layout));

        cost.set_model(CostModel::literature);
        EXPECT_EQ(cost.layout_cost(network), literature.layout_cost(network));
        const std::span<const std::int32_t> grid = literature.vicinity_grid();
        const std::vector<std::int32_t> literature_vicinity(grid.begin(), grid.end());
        EXPECT_EQ(std::vector<std::int32_t>(cost.vicinity_grid().begin(), cost.vicinity_grid().end()),
                  literature_vicinity);
        EXPECT_EQ(cost.layout_cost(network, layout), literature.layout_cost(network, layout));
        // A grid of one cell has no neighbours to differ in, so small sizes are left out.
        if (size > 4) {
            EXPECT_NE(own_vicinity, literature_vicinity);  // the two neighbourhoods differ
        }
    }
    // Four sizes with four pricings each make 16 on both sides.
    EXPECT_EQ(shared.load(), apart.load());
    cost.count_repeated_evaluation();
    EXPECT_EQ(shared.load(), apart.load() + 1);
}

TEST(CostFunction, ErrorsOfEitherModel)
{
    // Call weights are left at 0, so there is no divisor.
    Network network(3);
    network.compute_total_call_weight();
    std::atomic<std::int64_t> count{0};
    for (const CostModel model : {CostModel::rcplan, CostModel::literature}) {
        SCOPED_TRACE(std::string(cost_model_name(model)));
        CostFunction cost(count, model);
        EXPECT_THROW(cost.layout_cost(network), ZeroCallWeightError);
        // Eight flags for nine cells.
        EXPECT_THROW(cost.layout_cost(network, std::vector<std::int32_t>(8, 0)), std::invalid_argument);
    }
    // Refused pricings are not counted under either model.
    EXPECT_EQ(count.load(), 0);
}

} // namespace
} // namespace rcplan
