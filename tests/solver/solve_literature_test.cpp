// The solver under the literature's cost model: its flips and pairs price as the
// model's own class does, and it finds the published 4 x 4 optima. Its mask
// pricing is checked with the own model's in search_state_test.cpp.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/cost/cost_model.h"
#include "core/cost/literature_cost.h"
#include "core/cost/cell_mask_cost.h"
#include "solver/search_state.h"
#include "solver/solve.h"
#include "tests/solver/random_networks.h"

namespace rcplan::solver {
namespace {

using testing::random_network;

// The literature's exact total and vicinities of a layout.
struct Priced {
    std::int64_t total;
    std::vector<std::int32_t> vicinity;
};

Priced literature_pricing(Network network, const std::vector<std::int32_t>& layout)
{
    network.set_layout(layout);
    std::atomic<std::int64_t> count{0};
    LiteratureCost cost(count);
    Priced priced{static_cast<std::int64_t>(cost.layout_total(network)), {}};
    const std::span<const std::int32_t> vicinity = cost.vicinity_grid();
    priced.vicinity.assign(vicinity.begin(), vicinity.end());
    return priced;
}

// Random walks of flips (and pairs where priced) on mask-priced and larger
// networks: every price is the model's total of the flipped layout, commits keep
// the vicinities, undo restores them. Above 10 x 10 flips are priced by change on
// layouts of small areas and whole on sparse ones, and a walk passes from one to
// the other; flips taken back in the middle of a walk leave the state priced
// either way as before.
TEST(LiteratureSearchState, FlipsAndPairsPriceAsTheModel)
{
    struct Case {
        std::int32_t size;
        double share;
    };
    const Case cases[] = {{1, 0.6}, {3, 0.6}, {4, 0.6}, {7, 0.6}, {10, 0.6}, {13, 0.6}, {12, 0.1}, {24, 0.85}};
    std::mt19937 random(4242);
    for (const Case& tc : cases) {
        SCOPED_TRACE("size " + std::to_string(tc.size) + " share " + std::to_string(tc.share));
        const Network network = random_network(tc.size, tc.share, tc.size == 7, random);
        SearchState state(network, CostModel::literature);
        std::uniform_int_distribution<std::int32_t> cell(0, network.cell_count() - 1);
        const std::size_t start = state.journal_mark();
        const std::vector<std::int32_t> first_layout = state.layout();
        const std::int64_t first_score = state.score();
        std::int64_t priced_moves = 0;
        // The sparse walk turns cells reporting more often than back, so that its
        // areas break up on the way.
        std::bernoulli_distribution to_reporting(tc.share < 0.5 ? 0.8 : 0.5);
        for (int step = 0; step < 150; ++step) {
            std::vector<std::int32_t> flipped = state.layout();
            std::int32_t p = cell(random);
            if (tc.share < 0.5 && to_reporting(random))
                for (int tries = 0; tries < 20 && flipped[static_cast<std::size_t>(p)] == 1; ++tries)
                    p = cell(random);
            flipped[static_cast<std::size_t>(p)] ^= 1;
            std::int64_t priced = 0;
            if (state.prices_pairs() && network.cell_count() > 1 && step % 2 == 1) {
                const std::int32_t q = (p + 1 + cell(random) % (network.cell_count() - 1)) % network.cell_count();
                flipped[static_cast<std::size_t>(q)] ^= 1;
                priced = state.price_pair(p, q);
            } else {
                priced = state.price_flip(p);
            }
            ++priced_moves;
            const Priced expected = literature_pricing(network, flipped);
            ASSERT_EQ(priced * (network.total_call_weight < 0 ? -1 : 1), expected.total) << "step " << step;
            if (step % 3 != 2) {
                state.commit();
                ASSERT_EQ(state.numerator(), expected.total);
                for (std::int32_t c = 0; c < network.cell_count(); ++c)
                    ASSERT_EQ(state.vicinity(c), expected.vicinity[static_cast<std::size_t>(c)]) << "cell " << c;
            }
            if (step % 10 == 9) {
                const std::size_t mark = state.journal_mark();
                const std::vector<std::int32_t> before = state.layout();
                const std::int64_t score = state.score();
                state.flip(cell(random));
                state.flip(cell(random));
                priced_moves += 2;
                state.undo_to(mark);
                ASSERT_EQ(state.layout(), before);
                ASSERT_EQ(state.score(), score);
            }
        }
        EXPECT_EQ(state.evaluations(), priced_moves);
        if (tc.size > CellMaskCost::largest_size) {
            // Priced by change, and the sparse layouts whole.
            EXPECT_LT(state.whole_pricings(), priced_moves);
            if (tc.share < 0.5) {
                EXPECT_GT(state.whole_pricings(), 0);
            }
        }
        state.undo_to(start);
        EXPECT_EQ(state.layout(), first_layout);
        EXPECT_EQ(state.score(), first_score);
    }
}

// The published 4 x 4 networks, weights "update/call" row by row (their source is
// named with the published table in tests/core/literature_cost_test.cpp), and
// their proven optimal totals.
struct FourByFour {
    const char* name;
    std::int64_t total;
    const char* weights;
};

const FourByFour four_by_four[] = {
    {"TN1", 98535,
     "452/484 767/377 360/284 548/518 591/365 1451/1355 816/438 574/415 "
     "647/366 989/435 1105/510 736/501 529/470 423/376 1058/569 434/361"},
    {"TN2", 97156,
     "280/353 762/438 686/599 617/503 447/403 978/560 1349/648 562/431 "
     "608/412 1305/681 966/508 466/408 664/503 710/530 746/473 282/336"},
    {"TN3", 95038,
     "488/455 765/290 271/201 626/475 550/247 1572/1479 1010/377 635/300 "
     "526/240 962/422 1643/1545 642/274 570/485 249/196 842/354 516/488"},
};

Network weights_network(const char* weights)
{
    Network network(4);
    std::istringstream text(weights);
    for (Cell& cell : network.cells()) {
        char slash = 0;
        text >> cell.update_weight >> slash >> cell.call_weight;
        cell.reporting = 0;
    }
    network.compute_total_call_weight();
    return network;
}

// Every seed reaches the optimum, and the reported cost is the model's price of
// the reported layout, bit for bit.
TEST(LiteratureSolve, ReachesThePublishedFourByFourOptima)
{
    for (const FourByFour& net : four_by_four) {
        SCOPED_TRACE(net.name);
        const Network network = weights_network(net.weights);
        for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
            SolveSettings settings;
            settings.cost_model = CostModel::literature;
            settings.seed = seed;
            settings.evaluations = 20000;
            const SolveResult result = solve(network, settings);
            std::atomic<std::int64_t> count{0};
            CostFunction cost(count, CostModel::literature);
            EXPECT_EQ(result.cost, cost.layout_cost(network, result.layout)) << "seed " << seed;
            EXPECT_EQ(cost.literature_model().layout_total(network, result.layout), net.total) << "seed " << seed;
        }
    }
}

} // namespace
} // namespace rcplan::solver
