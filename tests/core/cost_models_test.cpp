// The cases both cost models share, run for each model through CostFunction
// against the model's literal definition. What only one model has (the own
// model's reach slices and 128-bit sums, the literature's totals and published
// layouts) is in layout_cost_test.cpp and literature_cost_test.cpp.

#include "core/cost/cell_mask_cost.h"
#include "core/cost/cost_model.h"
#include "core/cost/layout_cost.h"
#include "core/cost/literature_cost.h"
#include "core/network.h"
#include "tests/core/cost_networks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace rcplan {
namespace {

using testing::cost_of;
using testing::Grid;
using testing::network_of;
using testing::RandomWeights;
using testing::total_of;
using testing::vicinity_of;

struct SizeShare {
    std::int32_t size;
    double share;
};

// A layout worked by hand.
struct Worked {
    std::int32_t size;
    Grid flags;
    Grid vicinity;
};

// What differs between the models in the shared cases.
struct ModelCases {
    CostModel model;
    // A 4 x 4 layout worked by hand, and its vicinities.
    Grid worked_flags;
    Grid worked_vicinity;
    // More layouts worked by hand.
    std::vector<Worked> more_worked;
    // Cells of that layout given flags other than 0 and 1, and cells given a
    // large update weight (reporting ones among them).
    std::vector<std::pair<std::int32_t, std::int32_t>> odd_flags;
    std::vector<std::int32_t> heavy_updates;
    // The random grids against the literal definition.
    std::uint32_t small_seed;
    bool negative_weights_every_fifth;  // else the total call weight is never 0
    std::uint32_t larger_seed;
    std::vector<SizeShare> larger;
    bool odd_flags_on_odd_sizes;
    RandomWeights larger_weights;
};

const ModelCases& cases_of(CostModel model)
{
    // The own model: the reporting cell (3, 1) reaches (2, 0) by the up-left move
    // and (1, 0) from there, so its vicinity is 7, but (2, 0) cannot move back to
    // it and takes 4, the vicinity of (1, 1).
    static const ModelCases own{
        CostModel::rcplan,
        {
            1, 1, 1, 0,  //
            0, 1, 0, 1,  //
            0, 1, 1, 0,  //
            1, 1, 0, 0,  //
        },
        {
            3, 3, 3, 6,  //
            4, 4, 6, 6,  //
            4, 3, 5, 7,  //
            3, 7, 7, 7,  //
        },
        // Border cells and the one-way diagonal. Ordinary components: A = {(0,0),
        // (0,1)}, B = {(1,2), (2,2)}, C = {(2,0)}; B steps up-left into A, nothing
        // steps back.
        //   . . R        6 6 5
        //   R R .        4 6 6
        //   . R .        6 6 6
        {{3, {0, 0, 1, 1, 1, 0, 0, 1, 0}, {6, 6, 5, 4, 6, 6, 6, 6, 6}}},
        {{3, 2}, {4, -1}, {14, 7}},
        {3, 4},
        12345,
        false,
        777,
        {{30, 0.5}, {30, 0.3}, {45, 0.7}, {61, 0.5}, {62, 0.45}, {63, 0.55}, {64, 0.6}, {65, 0.5}, {100, 0.5},
         {100, 0.7}, {100, 0.9}, {64, 0.97}, {100, 0.98}},
        false,
        {.never_zero_total = true},
    };
    // The literature's; R reporting, A and B its two ordinary areas.
    //   R A R A      10 11 10 11
    //   A R A A      11 10 11 11
    //   R A A R      10 11 11 11
    //   A A R B      11 11 11 11
    // (3, 3) is alone: its neighbours (2, 3) and (3, 2) report, and with the odd
    // column shifted down nothing else touches it. Those two touch A (9 cells) and
    // B, so 11; every other reporting cell only A, so 10, although (2, 0) touches A
    // along two stretches of its ring ((1, 0) above, (2, 1) and (3, 0) on the other
    // side of the reporting (1, 1)). Both areas take 11. The literal cost grows
    // with the square of an area's size, so the sparse layouts of the larger
    // grids, whose one area covers nearly the grid, are the smaller ones.
    static const ModelCases literature{
        CostModel::literature,
        {
            1, 0, 1, 0,  //
            0, 1, 0, 0,  //
            1, 0, 0, 1,  //
            0, 0, 1, 0,  //
        },
        {
            10, 11, 10, 11,  //
            11, 10, 11, 11,  //
            10, 11, 11, 11,  //
            11, 11, 11, 11,  //
        },
        // The same 3 x 3 layout: (1, 2) touches (0, 1) through its upper-left
        // neighbour, so the ordinary cells but (2, 0) are one area A of four; (2, 0)
        // is an area of its own. (0, 2) touches only A, the other reporting cells
        // both.
        //   A A R        6 6 5
        //   R R A        6 6 6
        //   B R A        6 6 6
        {{3, {0, 0, 1, 1, 1, 0, 0, 1, 0}, {6, 6, 5, 6, 6, 6, 6, 6, 6}}},
        {{1, 2}, {4, -1}, {15, 7}},
        {1, 15},
        2718,
        true,
        31415,
        {{13, 0.5}, {20, 0.02}, {30, 0.5}, {30, 0.3}, {45, 0.7}, {50, 0.01}, {61, 0.55}, {62, 0.45}, {63, 0.55},
         {64, 0.6}, {65, 0.6}, {99, 0.6}, {100, 0.5}, {100, 0.7}, {100, 0.98}, {129, 0.65}},
        true,
        {},
    };
    return model == CostModel::literature ? literature : own;
}

// The model's literal definition: the vicinities into `vicinity`, the exact total returned.
CostTotal literal_total(CostModel model, const Network& network, Grid* vicinity)
{
    if (model == CostModel::literature)
        return reference_literature_total(network, vicinity);
    reference_layout_cost(network, vicinity);
    return total_of(network, *vicinity);
}

class CostModels : public ::testing::TestWithParam<CostModel> {
protected:
    CostModel model() const { return GetParam(); }
    const ModelCases& cases() const { return cases_of(GetParam()); }

    // The fast and the literal pricing of one network, and that both give `expected`.
    void expect_vicinity(const Network& network, const Grid& expected)
    {
        std::atomic<std::int64_t> count{0};
        CostFunction cost(count, model());
        EXPECT_EQ(cost.layout_cost(network), cost_of(network, expected));
        EXPECT_EQ(vicinity_of(cost), expected);
        if (model() == CostModel::literature) {
            EXPECT_EQ(cost.literature_model().layout_total(network), total_of(network, expected));
        }
        Grid literal;
        EXPECT_EQ(literal_total(model(), network, &literal), total_of(network, expected));
        EXPECT_EQ(literal, expected);
    }

    // One cost function across all sizes, so its reused work arrays are checked too.
    void expect_same_as_literal(CostFunction& cost, const Network& network, int& failures)
    {
        Grid literal;
        const CostTotal expected = literal_total(model(), network, &literal);
        // Only the literature's total has no divisor: where the call weights add
        // up to 0 the total is compared instead of the cost.
        const bool same = network.total_call_weight != 0
                              ? cost.layout_cost(network) == cost_of(network, literal)
                              : cost.literature_model().layout_total(network) == expected;
        if ((!same || vicinity_of(cost) != literal) && ++failures <= 3)
            ADD_FAILURE() << "differs from the literal cost on the layout " << layout_text(network) << " of size "
                          << network.size() << ": literal total " << cost_total_text(expected);
    }
};

TEST_P(CostModels, WorkedFourByFourExample)
{
    expect_vicinity(network_of(4, cases().worked_flags), cases().worked_vicinity);
}

TEST_P(CostModels, MoreLayoutsWorkedByHand)
{
    for (const Worked& worked : cases().more_worked) {
        SCOPED_TRACE(layout_text(network_of(worked.size, worked.flags)));
        expect_vicinity(network_of(worked.size, worked.flags), worked.vicinity);
    }
}

TEST_P(CostModels, FlagsOtherThanOneAreOrdinaryAndAddNoUpdateWeight)
{
    Grid flags = cases().worked_flags;
    for (const auto& [p, flag] : cases().odd_flags)
        flags[static_cast<std::size_t>(p)] = flag;
    Network network = network_of(4, flags);
    for (const std::int32_t p : cases().heavy_updates)
        network[p].update_weight = 1'000'000;
    expect_vicinity(network, cases().worked_vicinity);
    std::atomic<std::int64_t> count{0};
    CostFunction cost(count, model());
    const double priced = cost.layout_cost(network);
    EXPECT_EQ(cost.layout_cost(network, flags), priced);
    network.set_layout(cases().worked_flags);
    EXPECT_EQ(cost.layout_cost(network), priced);
}

// With every cell reporting each pages itself; with one, the grid stays connected
// around it (by the straight moves, or by the hexagonal neighbourhood), so it
// pages every cell and they take its vicinity; with none a call pages the whole
// network, the cost exactly the number of cells. Flags other than 1 count as ordinary.
TEST_P(CostModels, LayoutsOfNoneOneOrAllReportingCells)
{
    struct Case {
        std::int32_t size;
        std::int32_t reporting_at;  // -1: none, -2: all
        std::int32_t other_flag;
    };
    const Case cases[] = {
        {1, -1, 0}, {1, -2, 0}, {1, 0, 0},  {2, 1, 0},  {4, -1, 0}, {4, -1, 2}, {4, 0, 0},    {4, 15, 0},
        {5, 4, 0},  {5, 10, 0}, {5, 12, -1}, {5, -2, 0}, {6, -1, 2}, {6, -2, 0}, {6, 26, 0},  {6, 29, 0},
        {7, 6, 5},  {7, 24, 0}, {10, -1, -1}, {10, 55, 0}, {10, -2, 0},
    };
    std::atomic<std::int64_t> count{0};
    CostFunction cost(count, model());
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::to_string(tc.size) + " at " + std::to_string(tc.reporting_at) + ", others " +
                     std::to_string(tc.other_flag));
        const std::int32_t cells = tc.size * tc.size;
        Grid flags(static_cast<std::size_t>(cells), tc.reporting_at == -2 ? 1 : tc.other_flag);
        if (tc.reporting_at >= 0)
            flags[static_cast<std::size_t>(tc.reporting_at)] = 1;
        const Network network = network_of(tc.size, flags);
        std::int64_t updates = 0;
        for (const Cell& cell : network.cells())
            updates += cell.reporting == 1 ? cell.update_weight : 0;
        const std::int32_t every = tc.reporting_at == -2 ? 1 : cells;
        expect_vicinity(network, Grid(static_cast<std::size_t>(cells), every));
        EXPECT_EQ(cost.layout_cost(network), static_cast<double>(every * network.total_call_weight + 10 * updates) /
                                                 static_cast<double>(network.total_call_weight));
        if (tc.reporting_at == -1) {
            EXPECT_EQ(cost.layout_cost(network), static_cast<double>(cells));
        }
    }
}

TEST_P(CostModels, GivenLayoutIsPricedOnTheNetworksWeights)
{
    Network network = network_of(4, Grid(16, 0));  // flags in the network itself are ignored
    std::atomic<std::int64_t> count{0};
    CostFunction cost(count, model());
    const double priced = cost.layout_cost(network, cases().worked_flags);
    EXPECT_EQ(vicinity_of(cost), cases().worked_vicinity);
    network.set_layout(cases().worked_flags);
    EXPECT_EQ(priced, cost_of(network, cases().worked_vicinity));
    EXPECT_EQ(cost.layout_cost(network), priced);
    if (model() == CostModel::literature) {
        EXPECT_EQ(cost.literature_model().layout_total(network, cases().worked_flags),
                  total_of(network, cases().worked_vicinity));
        EXPECT_EQ(cost.literature_model().layout_total(network), total_of(network, cases().worked_vicinity));
    }
}

TEST_P(CostModels, EveryPricingCountsOneEvaluation)
{
    const Network network = network_of(4, cases().worked_flags);
    const Network empty = network_of(4, Grid(16, 0));
    std::atomic<std::int64_t> count{5};
    CostFunction cost(count, model());
    cost.layout_cost(network);
    EXPECT_EQ(count.load(), 6);
    cost.layout_cost(empty);
    cost.layout_cost(network, cases().worked_flags);
    cost.vicinity_grid();  // no evaluation of its own
    EXPECT_EQ(count.load(), 8);
    cost.count_repeated_evaluation();
    EXPECT_EQ(count.load(), 9);
    Grid literal;
    literal_total(model(), network, &literal);  // the literal definition counts nothing
    EXPECT_EQ(count.load(), 9);
    if (model() == CostModel::literature) {
        LiteratureCost& literature = cost.literature_model();
        literature.layout_total(network);
        literature.layout_total(network, cases().worked_flags);
        EXPECT_EQ(count.load(), 11);
        reference_literature_cost(network);
        EXPECT_EQ(count.load(), 11);
    }
}

// The cost has no divisor; the literature's total needs none.
TEST_P(CostModels, ZeroTotalCallWeightThrowsAndCountsNothing)
{
    Network network(3);
    network[4] = Cell{1, 7, 0};
    network.compute_total_call_weight();
    ASSERT_EQ(network.total_call_weight, 0);
    std::atomic<std::int64_t> count{0};
    CostFunction cost(count, model());
    EXPECT_THROW(cost.layout_cost(network), ZeroCallWeightError);
    EXPECT_THROW(cost.layout_cost(network, Grid(9, 0)), ZeroCallWeightError);
    if (model() == CostModel::literature) {
        EXPECT_THROW(reference_literature_cost(network), ZeroCallWeightError);
    } else {
        EXPECT_THROW(reference_layout_cost(network), ZeroCallWeightError);
    }
    EXPECT_EQ(count.load(), 0);
    try {
        cost.layout_cost(network);
    } catch (const ZeroCallWeightError& error) {
        EXPECT_STREQ(error.what(), "total call weight is 0");
    }
    if (model() == CostModel::literature) {
        EXPECT_EQ(cost.literature_model().layout_total(network), 70);
        EXPECT_EQ(count.load(), 1);
    }
}

TEST_P(CostModels, LayoutOfWrongLengthIsRejected)
{
    const Network network = network_of(4, cases().worked_flags);
    std::atomic<std::int64_t> count{0};
    CostFunction cost(count, model());
    for (const Grid& layout : {Grid(15, 0), Grid(17, 1), Grid{}}) {
        SCOPED_TRACE(layout.size());
        const std::string message = "layout of " + std::to_string(layout.size()) + " cells for a network of 16 cells";
        try {
            cost.layout_cost(network, layout);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), message);
        }
        if (model() == CostModel::literature) {
            try {
                cost.literature_model().layout_total(network, layout);
                ADD_FAILURE() << "no exception";
            } catch (const std::invalid_argument& error) {
                EXPECT_EQ(error.what(), message);
            }
        }
    }
    EXPECT_EQ(count.load(), 0);
}

TEST_P(CostModels, SameAsLiteralOnSmallRandomGrids)
{
    std::mt19937 random(cases().small_seed);
    std::atomic<std::int64_t> count{0};
    CostFunction cost(count, model());
    int failures = 0;
    for (int i = 0; i < 12'000; ++i) {
        const std::int32_t size = 1 + i % 12;
        const double share = static_cast<double>((i / 12) % 21) / 20.0;  // 0, 0.05 ... 1
        const RandomWeights weights = cases().negative_weights_every_fifth ? RandomWeights{.negative = i % 5 == 4}
                                                                            : RandomWeights{.never_zero_total = true};
        expect_same_as_literal(cost, testing::random_network(random, size, share, i % 4 == 3, weights), failures);
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(count.load(), 12'000);
}

// Sizes around the 64-bit words of the bit rows, up to the largest run network
// and past it.
TEST_P(CostModels, SameAsLiteralOnLargerGrids)
{
    std::mt19937 random(cases().larger_seed);
    std::atomic<std::int64_t> count{0};
    CostFunction cost(count, model());
    int failures = 0;
    for (const SizeShare& tc : cases().larger) {
        SCOPED_TRACE(std::to_string(tc.size) + " " + std::to_string(tc.share));
        const bool odd_flags = cases().odd_flags_on_odd_sizes && tc.size % 2 == 1;
        expect_same_as_literal(cost, testing::random_network(random, tc.size, tc.share, odd_flags, cases().larger_weights),
                               failures);
    }
    EXPECT_EQ(failures, 0);
}

// The mask pricer of networks up to 10 x 10 (64-bit masks up to 7 x 7, 128-bit
// ones above): the model's costs and vicinities bit for bit, and a region bound
// of the whole network that is the numerator itself.
TEST_P(CostModels, MasksGiveTheModelsCostsAndVicinities)
{
    std::mt19937 random(cases().small_seed + 1);
    std::atomic<std::int64_t> count{0};
    CostFunction cost(count, model());
    int failures = 0;
    for (std::int32_t size = 1; size <= CellMaskCost::largest_size; ++size) {
        for (int i = 0; i < 60; ++i) {
            const double share = i < 2 ? i : static_cast<double>(i % 10) / 10.0;  // none, all, then 0 ... 0.9
            const Network network = testing::random_network(random, size, share, i % 7 == 6, {.never_zero_total = true});
            const CellMaskCost masks(network, model());
            const CellMask reporting = masks.mask_of(network.layout());
            const double expected = cost.layout_cost(network);
            Grid vicinity(static_cast<std::size_t>(network.cell_count()));
            const std::int64_t numerator = masks.numerator(reporting, vicinity);
            const bool same = masks.cost(reporting) == expected && vicinity == vicinity_of(cost) &&
                              numerator == static_cast<std::int64_t>(total_of(network, vicinity)) &&
                              (reporting == 0 || masks.region_bound(masks.all_cells(), reporting) == numerator);
            if (!same && ++failures <= 3)
                ADD_FAILURE() << "masks differ on the layout " << layout_text(network) << " of size " << size;
        }
    }
    EXPECT_EQ(failures, 0);
}

std::string model_name(const ::testing::TestParamInfo<CostModel>& model)
{
    return std::string(cost_model_name(model.param));
}

INSTANTIATE_TEST_SUITE_P(EachModel, CostModels, ::testing::Values(CostModel::rcplan, CostModel::literature),
                         model_name);

} // namespace
} // namespace rcplan
