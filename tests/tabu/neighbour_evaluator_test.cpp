#include "tabu/neighbour_evaluator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/cost/cost_model.h"
#include "core/network.h"
#include "tabu/tabu_state.h"

namespace rcplan::tabu {
namespace {

// A network with drawn weights and a layout of the given kind: planned (every
// fourth row and column reporting: small areas, priced by change), sparse (a
// tenth reporting: one large area, priced whole), or drawn half and half with
// a few flags other than 0 and 1.
enum class Layout { planned, sparse, drawn };

Network network_of(std::int32_t size, Layout kind, std::mt19937& random)
{
    std::uniform_int_distribution<std::int32_t> weight(0, 99);
    std::uniform_int_distribution<std::int32_t> draw(0, 19);
    Network network(size);
    for (std::int32_t r = 0; r < size; ++r)
        for (std::int32_t c = 0; c < size; ++c) {
            Cell& cell = network.at(r, c);
            cell.call_weight = weight(random);
            cell.update_weight = weight(random);
            const std::int32_t d = draw(random);
            switch (kind) {
            case Layout::planned: cell.reporting = r % 4 == 0 || c % 4 == 0 ? 1 : 0; break;
            case Layout::sparse: cell.reporting = d < 2 ? 1 : 0; break;
            case Layout::drawn: cell.reporting = d == 0 ? 2 : d < 10 ? 1 : 0; break;
            }
        }
    network[0].call_weight += 1;  // never a total of 0
    network.compute_total_call_weight();
    return network;
}

// Every neighbour's cost is the cost function's price of the layout with the
// move's cells flipped as a move flips them (0 becomes 1, every other flag 0),
// each counts two evaluations, and any thread count gives the same costs: on
// masks (up to 10 x 10), by change and whole.
class NeighbourEvaluatorTest : public ::testing::TestWithParam<CostModel> {};

TEST_P(NeighbourEvaluatorTest, CostsAsTheCostFunctionPricesTheFlippedLayouts)
{
    struct Case {
        std::int32_t size;
        Layout layout;
    };
    const Case cases[] = {{7, Layout::drawn}, {10, Layout::planned}, {17, Layout::planned},
                          {17, Layout::sparse}, {24, Layout::drawn}, {32, Layout::planned}};
    std::mt19937 random(31);
    for (const Case& tc : cases) {
        SCOPED_TRACE("size " + std::to_string(tc.size) + " layout " + std::to_string(static_cast<int>(tc.layout)));
        const Network network = network_of(tc.size, tc.layout, random);
        const std::vector<std::int32_t> layout = network.layout();
        std::uniform_int_distribution<std::int32_t> cell(0, network.cell_count() - 1);
        std::vector<PositionPair> singles;
        for (std::int32_t p = 0; p < network.cell_count(); ++p)
            singles.push_back({p, PositionPair::no_position});
        std::vector<PositionPair> pairs;
        for (int k = 0; k < 300; ++k) {
            const std::int32_t p = cell(random);
            pairs.push_back({p, (p + 1 + cell(random) % (network.cell_count() - 1)) % network.cell_count()});
        }
        std::atomic<std::int64_t> uncounted{0};
        CostFunction expected_cost(uncounted, GetParam());
        for (const std::vector<PositionPair>& moves : {singles, pairs}) {
            std::vector<double> expected;
            for (const PositionPair& move : moves) {
                std::vector<std::int32_t> flipped = layout;
                for (const std::int32_t p : {move.first, move.second})
                    if (p != PositionPair::no_position)
                        flipped[static_cast<std::size_t>(p)] = flipped[static_cast<std::size_t>(p)] == 0 ? 1 : 0;
                expected.push_back(expected_cost.layout_cost(network, flipped));
            }
            for (const unsigned threads : {1u, 3u}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(moves.size()) + " moves");
                std::atomic<std::int64_t> count{0};
                CostFunction run_cost(count, GetParam());
                NeighbourEvaluator evaluator(network, count, run_cost, threads);
                std::vector<double> costs(moves.size());
                // Twice: the second step reuses what the first one set up.
                for (int step = 0; step < 2; ++step) {
                    ASSERT_TRUE(evaluator.evaluate(layout, moves, costs));
                    EXPECT_EQ(costs, expected);
                }
                EXPECT_EQ(count.load(), 2 * 2 * static_cast<std::int64_t>(moves.size()));
            }
        }
    }
}

std::string model_name(const ::testing::TestParamInfo<CostModel>& model)
{
    return std::string(cost_model_name(model.param));
}

INSTANTIATE_TEST_SUITE_P(EachModel, NeighbourEvaluatorTest,
                         ::testing::Values(CostModel::rcplan, CostModel::literature), model_name);

} // namespace
} // namespace rcplan::tabu
