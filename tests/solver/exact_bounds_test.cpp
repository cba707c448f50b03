// The lower bounds of the branch and bound under both cost models, checked
// against exhaustive optima: the bound of every node of small networks against
// the best completion of its subtree, the regions' optima, the bands' bound, and
// the bound a stopped proof gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "core/cost/cell_mask_cost.h"
#include "core/cost/cost_model.h"
#include "core/network_file.h"
#include "solver/exact_branch_and_bound.h"
#include "solver/exact_lower_bound.h"
#include "solver/exact_pricer.h"
#include "solver/exact_search.h"
#include "tests/solver/random_networks.h"

namespace rcplan::solver {
namespace {

constexpr std::int64_t none = std::numeric_limits<std::int64_t>::max();

struct Case {
    CostModel model;
    std::int32_t size;
    std::uint32_t seed;
};

Network drawn(const Case& c)
{
    std::mt19937 random(c.seed);
    return testing::random_network(c.size, 0.0, false, random);
}

std::vector<std::int32_t> positions(std::int32_t from, std::int32_t to)
{
    std::vector<std::int32_t> cells;
    for (std::int32_t p = from; p < to; ++p)
        cells.push_back(p);
    return cells;
}

// best[q][prefix]: the least total of the layouts (not the empty one) whose cells
// 0..q-1 are `prefix`, over every completion.
std::vector<std::vector<std::int64_t>> subtree_optima(const MaskPricer& pricer)
{
    const std::int32_t cells = pricer.cell_count();
    std::vector<std::vector<std::int64_t>> best(static_cast<std::size_t>(cells) + 1);
    for (std::int32_t q = 0; q <= cells; ++q)
        best[static_cast<std::size_t>(q)].assign(std::size_t{1} << q, none);
    for (LayoutMask layout = 1; layout <= pricer.all_cells(); ++layout) {
        const std::int64_t total = pricer.total(layout);
        for (std::int32_t q = 0; q <= cells; ++q) {
            std::int64_t& at = best[static_cast<std::size_t>(q)][layout & ((LayoutMask{1} << q) - 1)];
            at = std::min(at, total);
        }
    }
    return best;
}

class ExactBounds : public ::testing::TestWithParam<Case> {};

// The whole network's stage bounds a node with cells 0..q-1 fixed by those cells
// priced on their own plus the optimum of the cells from q on: never above the
// best layout of its subtree, at every node of every depth.
TEST_P(ExactBounds, NodeBoundNeverAboveItsSubtreesOptimum)
{
    const Network network = drawn(GetParam());
    const MaskPricer pricer(network, mask_moves(GetParam().model));
    const std::int32_t cells = pricer.cell_count();
    const auto best = subtree_optima(pricer);
    for (std::int32_t q = 1; q <= cells; ++q) {
        const RegionOptimum rest = region_optimum(pricer.cells(), positions(q, cells), {});
        ASSERT_TRUE(rest.proven);
        const LayoutMask fixed = (LayoutMask{1} << q) - 1;
        for (LayoutMask prefix = 0; prefix <= fixed; ++prefix) {
            const std::int64_t subtree = best[static_cast<std::size_t>(q)][prefix];
            if (subtree == none)
                continue;  // only the empty layout, which the search prices apart
            EXPECT_LE(pricer.region_bound(fixed, prefix) + rest.total, subtree)
                << "q " << q << " prefix " << mask_layout_text(prefix, q);
        }
    }
}

// The least term of each of the cells after a prefix, against the prefix alone:
// never above that cell's term in any layout that extends the prefix; and the
// search's bound with those terms, the prefix priced on its own plus the next k
// cells' least terms plus the optimum of the cells after them, never above the
// best layout of the subtree, for every k, at every node.
TEST_P(ExactBounds, NextCellsTermsNeverAboveTheirTerms)
{
    const Network network = drawn(GetParam());
    const MaskPricer pricer(network, mask_moves(GetParam().model));
    const CellMaskCost& cost = pricer.cells();
    const std::int32_t cells = pricer.cell_count();
    const std::int32_t look = pricer.size() + 1;
    const auto best = subtree_optima(pricer);
    std::vector<std::int64_t> rest(static_cast<std::size_t>(cells) + 1, 0);
    for (std::int32_t q = 0; q < cells; ++q)
        rest[static_cast<std::size_t>(q)] = region_optimum(cost, positions(q, cells), {}).total;
    // Each cell's term in each whole layout.
    std::vector<std::int32_t> vicinity(static_cast<std::size_t>(cells));
    std::vector<std::vector<std::int64_t>> term(static_cast<std::size_t>(pricer.all_cells()) + 1);
    for (LayoutMask layout = 1; layout <= pricer.all_cells(); ++layout) {
        cost.numerator(pricer.cells_of(layout), vicinity);
        auto& terms = term[static_cast<std::size_t>(layout)];
        for (std::int32_t p = 0; p < cells; ++p)
            terms.push_back(pricer.call_weight(p) * static_cast<std::int64_t>(vicinity[static_cast<std::size_t>(p)]) +
                            ((layout >> p & 1u) != 0 ? update_factor * pricer.update_weight(p) : 0));
    }
    for (std::int32_t q = 1; q < cells; ++q) {
        const LayoutMask fixed = (LayoutMask{1} << q) - 1;
        const std::int32_t count = std::min(look, cells - q);
        std::vector<CellMask> next;
        for (std::int32_t j = 0; j < count; ++j)
            next.push_back(pricer.bit(q + j));
        for (LayoutMask prefix = 0; prefix <= fixed; ++prefix) {
            std::int64_t next_terms[16];
            const std::int64_t region = cost.region_bound(pricer.cells_of(fixed), pricer.cells_of(prefix), next,
                                                          next_terms);
            EXPECT_EQ(region, pricer.region_bound(fixed, prefix));
            for (LayoutMask rest_layout = 0; rest_layout < (LayoutMask{1} << (cells - q)); ++rest_layout) {
                const LayoutMask layout = prefix | rest_layout << q;
                if (layout == 0)
                    continue;
                for (std::int32_t j = 0; j < count; ++j)
                    ASSERT_LE(next_terms[j], term[static_cast<std::size_t>(layout)][static_cast<std::size_t>(q + j)])
                        << "cell " << q + j << " of " << mask_layout_text(layout, cells);
            }
            const std::int64_t subtree = best[static_cast<std::size_t>(q)][prefix];
            if (subtree == none)
                continue;
            std::int64_t sum = 0;
            for (std::int32_t k = 0; k <= count; ++k) {
                EXPECT_LE(region + sum + rest[static_cast<std::size_t>(q + k)], subtree)
                    << "q " << q << " k " << k << " prefix " << mask_layout_text(prefix, q);
                if (k < count)
                    sum += next_terms[k];
            }
        }
    }
}

// A region's optimum is the least of its layouts priced on their own, and no
// layout of the whole network pays less for the region's cells.
TEST_P(ExactBounds, RegionOptimumIsTheLeastRegionPricing)
{
    const Network network = drawn(GetParam());
    const MaskPricer pricer(network, mask_moves(GetParam().model));
    const std::int32_t cells = pricer.cell_count();
    std::mt19937_64 draw(GetParam().seed);
    for (int k = 0; k < 6; ++k) {
        const LayoutMask region = draw() & pricer.all_cells();
        std::vector<std::int32_t> cells_of_region;
        for (std::int32_t p = 0; p < cells; ++p)
            if ((region >> p & 1u) != 0)
                cells_of_region.push_back(p);
        std::int64_t least = none;
        for (LayoutMask layout = 1; layout <= pricer.all_cells(); ++layout)
            least = std::min(least, pricer.region_bound(region, layout));
        const RegionOptimum optimum = region_optimum(pricer.cells(), cells_of_region, {});
        EXPECT_TRUE(optimum.proven);
        EXPECT_EQ(optimum.total, least) << mask_layout_text(region, cells);
    }
}

// Bands of every height give a bound at or below the optimum; one band of the
// whole network is the optimum itself.
TEST_P(ExactBounds, BandsStayAtOrBelowTheOptimum)
{
    const Network network = drawn(GetParam());
    const MaskPricer pricer(network, mask_moves(GetParam().model));
    std::int64_t optimum = pricer.total(0);
    for (LayoutMask layout = 1; layout <= pricer.all_cells(); ++layout)
        optimum = std::min(optimum, pricer.total(layout));
    for (std::int32_t rows = 1; rows <= pricer.size(); ++rows) {
        const LowerBound bound = banded_lower_bound(pricer.cells(), even_bands(pricer.size(), rows), 0, {});
        EXPECT_TRUE(bound.complete);
        EXPECT_LE(bound.total, optimum) << rows << " rows";
        if (rows == pricer.size())
            EXPECT_EQ(bound.total, optimum);
    }
}

// A proof ended after any stage gives a lower bound at or below the optimum, its
// parts as reported, and the cells before the stopped stage priced together
// still stay below.
TEST_P(ExactBounds, StoppedProofBoundsStayBelowTheOptimum)
{
    const Network network = drawn(GetParam());
    const MaskPricer pricer(network, mask_moves(GetParam().model));
    const ExactResult proven = branch_and_bound(pricer, {});
    ASSERT_TRUE(proven.proven);
    const std::int32_t cells = pricer.cell_count();
    for (std::int32_t last = cells - 1; last >= 1; --last) {
        ExactOptions options;
        options.stage_finished = [last](std::int32_t first, double) { return first > last; };
        BranchAndBoundReport report;
        const ExactResult stopped = branch_and_bound(pricer, options, &report);
        EXPECT_FALSE(stopped.proven);
        EXPECT_LE(report.lower_bound, proven.total) << "stopped at " << last;
        EXPECT_GE(stopped.total, proven.total);
        ASSERT_EQ(report.stopped_stage, last);
        EXPECT_EQ(report.lower_bound, std::min(report.stage_lower_bound + report.cells_before_least, pricer.total(0)));
        const RegionOptimum before = region_optimum(pricer.cells(), positions(0, last), {});
        EXPECT_GE(before.total, report.cells_before_least);
        EXPECT_LE(report.stage_lower_bound + before.total, proven.total) << "stopped at " << last;
    }
}

INSTANTIATE_TEST_SUITE_P(SmallNetworks, ExactBounds,
                         ::testing::Values(Case{CostModel::rcplan, 3, 1}, Case{CostModel::rcplan, 4, 2},
                                           Case{CostModel::rcplan, 4, 3}, Case{CostModel::literature, 3, 4},
                                           Case{CostModel::literature, 4, 5}, Case{CostModel::literature, 4, 6}));

// On a 10 x 10 network, too large to enumerate, the bands' bound never goes
// above a layout's total: checked on random layouts of a few densities.
TEST(ExactBounds, TenByTenBandsBelowEveryLayoutTried)
{
    for (const CostModel model : {CostModel::rcplan, CostModel::literature}) {
        std::mt19937 random(7);
        const Network network = testing::random_network(10, 0.0, false, random);
        const CellMaskCost cost(network, describe(model).moves);
        const LowerBound bound = banded_lower_bound(cost, {2, 3, 2, 3}, 0, {});
        EXPECT_TRUE(bound.complete);
        EXPECT_EQ(bound.bands.size(), 4u);
        std::mt19937_64 draw(9);
        for (int k = 0; k < 3000; ++k) {
            CellMask layout = 0;
            for (std::int32_t p = 0; p < 100; ++p)
                if (draw() % (2 + k % 6) == 0)
                    layout |= cost.bit(p);
            EXPECT_LE(bound.total, cost.numerator(layout));
        }
    }
}

} // namespace
} // namespace rcplan::solver
