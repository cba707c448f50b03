// The exact solvers on the literature's cost model: the published 4 x 4 optima.
// Its totals against a literal pricing and the enumeration against the branch and
// bound are in exact_models_test.cpp, for both models.

#include <gtest/gtest.h>

#include <cstdint>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "solver/exact_branch_and_bound.h"
#include "solver/exact_enumeration.h"
#include "core/network_file.h"
#include "solver/exact_pricer.h"

namespace rcplan::solver {
namespace {

// Both lists must hold 16 values, in row order. The flag is set to 0 since the layouts to price
// come as masks.
Network network_of(const std::vector<std::int32_t>& calls, const std::vector<std::int32_t>& updates)
{
    Network network(4);
    for (std::int32_t p = 0; p < 16; ++p)
        network[p] = Cell{0, updates[static_cast<std::size_t>(p)], calls[static_cast<std::size_t>(p)]};
    // The cells were assigned directly, so the total is summed here, before a pricer is built on
    // the network.
    network.compute_total_call_weight();
    return network;
}

// The three published 4 x 4 networks: their totals are exact optima.
TEST(HexagonalExactSearch, PublishedFourByFourOptima)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> calls;
        std::vector<std::int32_t> updates;
        std::int64_t total;
    };
    const Case cases[] = {
        {"TN1",
         {484, 377, 284, 518, 365, 1355, 438, 415, 366, 435, 510, 501, 470, 376, 569, 361},
         {452, 767, 360, 548, 591, 1451, 816, 574, 647, 989, 1105, 736, 529, 423, 1058, 434},
         98535},
        {"TN2",
         {353, 438, 599, 503, 403, 560, 648, 431, 412, 681, 508, 408, 503, 530, 473, 336},
         {280, 762, 686, 617, 447, 978, 1349, 562, 608, 1305, 966, 466, 664, 710, 746, 282},
         97156},
        {"TN3",
         {455, 290, 201, 475, 247, 1479, 377, 300, 240, 422, 1545, 274, 485, 196, 354, 488},
         {488, 765, 271, 626, 550, 1572, 1010, 635, 526, 962, 1643, 642, 570, 249, 842, 516},
         95038},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MaskPricer pricer(network_of(c.calls, c.updates), MaskMoves::hexagonal);
        ExactOptions options;
        options.threads = 2;
        const ExactResult enumerated = enumerate_layouts(pricer, options);
        EXPECT_EQ(enumerated.total, c.total);
        const ExactResult bounded = branch_and_bound(pricer, options);
        EXPECT_EQ(bounded.total, c.total);
        // Equal totals would still allow two different optimal layouts, so this also demands that
        // both solvers settle ties alike, whatever order their threads finish in.
        EXPECT_EQ(bounded.layout, enumerated.layout);
        EXPECT_EQ(bounded.optimal_count, enumerated.optimal_count);
    }
}

} // namespace
} // namespace rcplan::solver
