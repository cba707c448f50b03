#include "solver/search_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/cost/cell_mask_cost.h"
#include "core/cost/cost_model.h"
#include "tests/solver/random_networks.h"

namespace rcplan::solver {
namespace {

using testing::random_network;

// What a whole pricing gives for the state's layout.
void expect_whole_pricing(const SearchState& state, Network network, const std::string& where)
{
    SCOPED_TRACE(where);
    network.set_layout(state.layout());
    std::atomic<std::int64_t> count{0};
    LayoutCost cost(count);
    EXPECT_EQ(state.cost(), cost.layout_cost(network));
    for (std::int32_t p = 0; p < network.cell_count(); ++p)
        ASSERT_EQ(state.vicinity(p), cost.vicinity_grid()[static_cast<std::size_t>(p)]) << "cell " << p;
}

// Mask pricing against the model's cost function on every size it takes: random
// layouts from empty to full (pieces that step into each other both ways among
// them), the checkerboard with the most pieces a network can have, the drawn
// layouts of networks of six reporting shares, odd sizes where the last column is
// even, and negative weights.
class SearchMasks : public ::testing::TestWithParam<CostModel> {};

TEST_P(SearchMasks, SameTotalsAndVicinitiesAsTheModel)
{
    std::atomic<std::int64_t> count{0};
    CostFunction cost(count, GetParam());
    std::vector<std::pair<Network, std::vector<std::vector<std::int32_t>>>> cases;
    std::mt19937 random(2718);
    for (std::int32_t size = 1; size <= CellMaskCost::largest_size; ++size) {
        Network network = random_network(size, 0.5, size % 4 == 3, random);
        std::vector<std::vector<std::int32_t>> layouts;
        for (const double share : {0.0, 0.05, 0.2, 0.35, 0.5, 0.65, 0.8, 1.0})
            for (int k = 0; k < 40; ++k) {
                std::bernoulli_distribution reporting(share);
                std::vector<std::int32_t> layout(static_cast<std::size_t>(network.cell_count()));
                for (std::int32_t& flag : layout)
                    flag = reporting(random) ? 1 : 0;
                layouts.push_back(layout);
            }
        std::vector<std::int32_t> checkerboard(static_cast<std::size_t>(network.cell_count()));
        for (std::int32_t p = 0; p < network.cell_count(); ++p)
            checkerboard[static_cast<std::size_t>(p)] = (p / size + p % size) % 2;
        layouts.push_back(checkerboard);
        cases.emplace_back(network, layouts);
    }
    std::mt19937 drawn(77);
    for (std::int32_t size = 1; size <= CellMaskCost::largest_size; ++size)
        for (const double share : {0.0, 0.1, 0.35, 0.6, 0.9, 1.0}) {
            const Network network = random_network(size, share, size % 3 == 0, drawn);
            cases.emplace_back(network, std::vector<std::vector<std::int32_t>>{network.layout()});
        }
    for (auto& [network, layouts] : cases) {
        const CellMaskCost masks(network, GetParam());
        std::vector<std::int32_t> vicinity(static_cast<std::size_t>(network.cell_count()));
        for (std::size_t k = 0; k < layouts.size(); ++k) {
            SCOPED_TRACE("size " + std::to_string(network.size()) + " layout " + std::to_string(k));
            network.set_layout(layouts[k]);
            const double expected = cost.layout_cost(network);
            const std::int64_t total = masks.numerator(masks.mask_of(layouts[k]));
            ASSERT_EQ(static_cast<double>(total) / static_cast<double>(network.total_call_weight), expected);
            if (GetParam() == CostModel::literature) {
                ASSERT_EQ(total, cost.literature_model().layout_total(network));
            }
            ASSERT_EQ(masks.numerator(masks.mask_of(layouts[k]), vicinity), total);
            const std::span<const std::int32_t> grid = cost.vicinity_grid();
            ASSERT_EQ(vicinity, std::vector<std::int32_t>(grid.begin(), grid.end()));
        }
    }
}

std::string model_name(const ::testing::TestParamInfo<CostModel>& model)
{
    return std::string(cost_model_name(model.param));
}

INSTANTIATE_TEST_SUITE_P(EachModel, SearchMasks, ::testing::Values(CostModel::rcplan, CostModel::literature),
                         model_name);

// Every priced flip, committed or not, equals a whole pricing of the flipped
// layout; commits keep the vicinities right and undo restores them. Random walks
// over sparse, half and dense layouts, with runs into and out of the layout
// without reporting cells, where every vicinity is the whole network.
TEST(SearchState, FlipsPriceExactlyAsWholePricing)
{
    struct Case {
        std::int32_t size;
        double reporting_share;
        bool negative_weights;
        int steps;
    };
    const Case cases[] = {
        {1, 0.5, false, 20},  {2, 0.5, false, 60},  {3, 0.4, false, 100}, {7, 0.5, true, 300}, {9, 0.6, false, 300},  {4, 0.5, false, 300}, {4, 0.05, false, 300},
        {6, 0.9, false, 300}, {10, 0.5, false, 400}, {10, 0.3, true, 300}, {10, 0.8, false, 400},
        {17, 0.6, false, 300}, {40, 0.55, false, 200}, {40, 0.1, false, 60},
    };
    std::mt19937 random(12345);
    for (const Case& c : cases) {
        const std::string name = "size " + std::to_string(c.size) + " share " + std::to_string(c.reporting_share);
        const Network network = random_network(c.size, c.reporting_share, c.negative_weights, random);
        SearchState state(network);
        expect_whole_pricing(state, network, name + " start");
        std::uniform_int_distribution<std::int32_t> cell(0, network.cell_count() - 1);
        std::atomic<std::int64_t> count{0};
        LayoutCost cost(count);
        for (int step = 0; step < c.steps; ++step) {
            const std::int32_t p = cell(random);
            const std::size_t mark = state.journal_mark();
            const std::int64_t before = state.score();
            const std::vector<std::int32_t> layout_before = state.layout();
            const std::int64_t priced = state.price_flip(p);
            std::vector<std::int32_t> flipped = layout_before;
            flipped[static_cast<std::size_t>(p)] ^= 1;
            Network priced_network = network;
            priced_network.set_layout(flipped);
            ASSERT_EQ(state.cost_of_score(priced), cost.layout_cost(priced_network)) << name << " step " << step;
            ASSERT_EQ(state.score(), before);
            state.commit();
            ASSERT_EQ(state.score(), priced);
            if (step % 5 == 0) {
                // Two more flips taken back.
                state.flip(cell(random));
                state.flip(cell(random));
                state.undo_to(mark + 0);
                state.undo_to(mark);
                ASSERT_EQ(state.layout(), layout_before);
                ASSERT_EQ(state.score(), before);
                expect_whole_pricing(state, network, name + " undone at step " + std::to_string(step));
                state.flip(p);
            }
            if (step % 25 == 0)
                expect_whole_pricing(state, network, name + " step " + std::to_string(step));
        }
        expect_whole_pricing(state, network, name + " end");
    }
}

// On small networks two cells flipped at once price as a whole pricing of that
// layout; committed pairs keep the vicinities right and undo restores them.
TEST(SearchState, PairsPriceExactlyOnSmallNetworks)
{
    std::mt19937 random(2024);
    for (const std::int32_t size : {2, 5, 8, 10}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const Network network = random_network(size, 0.6, size == 5, random);
        SearchState state(network);
        ASSERT_TRUE(state.prices_pairs());
        std::uniform_int_distribution<std::int32_t> cell(0, network.cell_count() - 1);
        std::atomic<std::int64_t> count{0};
        LayoutCost cost(count);
        const std::size_t start = state.journal_mark();
        const std::vector<std::int32_t> first_layout = state.layout();
        for (int step = 0; step < 200; ++step) {
            const std::int32_t p = cell(random);
            const std::int32_t q = (p + 1 + cell(random) % (network.cell_count() - 1)) % network.cell_count();
            std::vector<std::int32_t> flipped = state.layout();
            flipped[static_cast<std::size_t>(p)] ^= 1;
            flipped[static_cast<std::size_t>(q)] ^= 1;
            Network priced_network = network;
            priced_network.set_layout(flipped);
            ASSERT_EQ(state.cost_of_score(state.price_pair(p, q)), cost.layout_cost(priced_network)) << step;
            if (step % 3 == 0)
                state.commit();
        }
        expect_whole_pricing(state, network, "after pairs");
        state.undo_to(start);
        EXPECT_EQ(state.layout(), first_layout);
        expect_whole_pricing(state, network, "undone");
    }
    EXPECT_FALSE(SearchState(random_network(11, 0.5, false, random)).prices_pairs());
}

// Emptying a 3 x 3 layout cell by cell ends with every vicinity the whole network,
// and the first reporting cell again prices like a whole pricing.
TEST(SearchState, LayoutWithoutReportingCells)
{
    std::mt19937 random(7);
    const Network network = random_network(3, 1.0, false, random);
    SearchState state(network);
    for (std::int32_t p = 0; p < 9; ++p)
        state.flip(p);
    EXPECT_EQ(state.reporting_count(), 0);
    EXPECT_EQ(state.cost(), 9.0);
    state.flip(4);
    expect_whole_pricing(state, network, "one reporting cell");
}

// On a layout of small ordinary regions, as a search keeps, a flip is priced from
// the cells around it, not whole.
TEST(SearchState, DenseLayoutPricedLocally)
{
    std::mt19937 random(99);
    const Network network = random_network(30, 0.75, false, random);
    SearchState state(network);
    for (std::int32_t p = 0; p < network.cell_count(); ++p)
        state.price_flip(p);
    EXPECT_LT(state.whole_pricings(), network.cell_count() / 20);
}

TEST(SearchState, RefusesNetworkWithoutCallWeight)
{
    Network network(4);
    network.compute_total_call_weight();
    EXPECT_THROW(SearchState{network}, ZeroCallWeightError);
}

} // namespace
} // namespace rcplan::solver
