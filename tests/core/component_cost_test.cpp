#include "core/cost/component_cost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <vector>

#include "core/cost/layout_cost.h"
#include "core/network.h"

namespace rcplan::cost {
namespace {

using Grid = std::vector<std::int32_t>;

// Changes of one and two cells priced on the components of a layout against a
// full pricing of the changed layout. The sizes pass 64 groups (rows of
// several words) and 64 columns; the layouts run from nearly all reporting to
// nearly none, some with flags other than 0 and 1 (ordinary cells), so that
// flips join and split components, make and remove components of one cell,
// and change the groups that reach each other.
TEST(ComponentPricer, ChangesCostWhatAFullPricingGives)
{
    struct Case {
        std::int32_t size;
        double reporting;  // share of reporting cells
        bool odd_flags;
    };
    const Case cases[] = {
        {1, 1.0, false}, {2, 0.5, false}, {5, 0.3, true},  {9, 0.5, false},  {16, 0.7, false},
        {24, 0.6, false}, {24, 0.8, true}, {30, 0.5, false}, {40, 0.15, false}, {70, 0.5, false},
    };
    std::mt19937 random(23);
    std::atomic<std::int64_t> count{0};
    LayoutCost full(count);
    ComponentPricer pricer;
    int failures = 0;
    for (const Case& test : cases) {
        const std::int32_t cells = test.size * test.size;
        std::uniform_int_distribution<std::int32_t> weight(0, 99);
        Network network(test.size);
        for (Cell& cell : network.cells()) {
            cell.call_weight = weight(random);
            cell.update_weight = 2 * weight(random);
        }
        network[0].call_weight += 1;
        network.compute_total_call_weight();
        std::uniform_real_distribution<double> real(0.0, 1.0);
        for (int layout_number = 0; layout_number < 4; ++layout_number) {
            Grid layout(static_cast<std::size_t>(cells));
            for (std::int32_t& flag : layout)
                flag = real(random) < test.reporting ? 1 : test.odd_flags && real(random) < 0.3 ? 2 : 0;
            layout[random() % layout.size()] = 1;
            full.layout_cost(network, layout);
            const auto vicinity = full.vicinity_grid();
            pricer.set_layout(network, layout, Grid(vicinity.begin(), vicinity.end()));
            for (int k = 0; k < 150; ++k) {
                std::vector<std::int32_t> flipped = {static_cast<std::int32_t>(random() % static_cast<unsigned>(cells))};
                const auto q = static_cast<std::int32_t>(random() % static_cast<unsigned>(cells));
                if (k % 2 == 1 && q != flipped[0])
                    flipped.push_back(q);
                Grid changed = layout;
                for (const std::int32_t p : flipped)
                    changed[static_cast<std::size_t>(p)] = changed[static_cast<std::size_t>(p)] == 1 ? 0 : 1;
                std::int64_t updates = 0;
                bool any = false;
                for (std::int32_t p = 0; p < cells; ++p)
                    if (changed[static_cast<std::size_t>(p)] == 1) {
                        updates += network[p].update_weight;
                        any = true;
                    }
                if (!any)
                    continue;  // the pricer needs a reporting cell
                PagingSum paging = 0;
                ASSERT_TRUE(pricer.paging_with(flipped, paging));
                const double got = cost_from_sums(paging, updates, network.total_call_weight);
                if (got != full.layout_cost(network, changed) && ++failures <= 5)
                    ADD_FAILURE() << "size " << test.size << ", share " << test.reporting << ", cells " << flipped[0]
                                  << (flipped.size() > 1 ? "," + std::to_string(flipped[1]) : std::string());
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// Groups that do not fit the budget's one slice are not priced, and the
// pricer says so instead of giving a cost.
TEST(ComponentPricer, RefusesReachThatDoesNotFitOneSlice)
{
    std::mt19937 random(5);
    std::atomic<std::int64_t> count{0};
    LayoutCost full(count);
    Network network(40);
    for (Cell& cell : network.cells())
        cell.call_weight = 1 + static_cast<std::int32_t>(random() % 50);
    network.compute_total_call_weight();
    Grid layout(1600);
    for (std::int32_t& flag : layout)
        flag = random() % 2 == 0 ? 1 : 0;
    full.layout_cost(network, layout);
    const auto vicinity = full.vicinity_grid();
    ComponentPricer pricer;
    pricer.set_budget_words(1);
    pricer.set_layout(network, layout, Grid(vicinity.begin(), vicinity.end()));
    const std::int32_t flipped[] = {41};
    PagingSum paging = 0;
    EXPECT_FALSE(pricer.paging_with(flipped, paging));
}

} // namespace
} // namespace rcplan::cost
