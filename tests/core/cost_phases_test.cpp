// Each phase of the fast cost function on its own, on grids and graphs small
// enough to draw.

#include "core/cost/cost_components.h"
#include "core/cost/cost_groups.h"
#include "core/cost/cost_ordinary.h"
#include "core/cost/cost_reach.h"
#include "core/cost/cost_reach_tree.h"
#include "core/cost/cost_reporting.h"
#include "core/cost/cost_rows.h"
#include "core/network.h"
#include "tests/core/cost_networks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace rcplan::cost {
namespace {

using Ints = std::vector<std::int32_t>;

// A network from rows of '.' (ordinary) and 'R' (reporting); call weight 1 + c.
Network drawn(const std::vector<std::string>& rows)
{
    const auto n = static_cast<std::int32_t>(rows.size());
    Network network(n);
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c)
            network.at(r, c) = Cell{rows[at(r)][at(c)] == 'R' ? 1 : 0, 0, 1 + c};
    network.compute_total_call_weight();
    return network;
}

// Everything up to the groups, as LayoutCost runs it.
struct Built {
    CellRows rows;
    Runs runs;
    Components components;
    DiagonalSteps steps;
    Groups groups;
    Ints run_at;

    explicit Built(const Network& network)
    {
        run_at.assign(at(network.cell_count()), -1);
        rows.read(network, nullptr);
        runs.find(rows, run_at.data());
        components.label(runs);
        steps.find(rows, run_at.data(), components);
        groups.find(components.count(), steps.adjacency_start(), steps.adjacency(), components.size());
        groups.label_runs(components.of_run(), runs.count());
        groups.link(steps.from(), steps.to());
    }

    std::int32_t component_at(std::int32_t p) const { return components.of_run()[run_at[at(p)]]; }
};

TEST(CellRows, BitsWithABorderAndCallSumsFromEachColumn)
{
    // 66 columns: the rows spill into a second and third word.
    std::vector<std::string> rows(66, std::string(66, 'R'));
    rows[0][0] = '.';
    rows[0][62] = '.';
    rows[0][63] = '.';
    rows[65][65] = '.';
    const Network network = drawn(rows);
    CellRows bits;
    bits.read(network, nullptr);
    EXPECT_EQ(bits.scan_words(), 2u);
    EXPECT_EQ(bits.row_words(), 3u);
    for (std::int32_t padded : {0, 67})
        for (std::size_t w = 0; w < bits.row_words(); ++w)
            EXPECT_EQ(bits.row(padded)[w], 0u);
    EXPECT_EQ(bits.row(1)[0], (Word{1} << 1) | (Word{1} << 63));  // columns 0 and 62
    EXPECT_EQ(bits.row(1)[1], Word{1});                           // column 63
    EXPECT_EQ(bits.row(66)[1], Word{1} << 2);                     // column 65
    // Row 0: call weights 1 .. 66 summed from column c to the end.
    const std::int64_t* suffix = bits.call_suffix();
    EXPECT_EQ(suffix[0], 66 * 67 / 2);
    EXPECT_EQ(suffix[65], 66);
    EXPECT_EQ(suffix[66], 0);
    // A given layout is read in place of the network's flags; flags other than 1 are ordinary.
    Ints layout(66 * 66, 1);
    layout[1] = 5;
    bits.read(network, layout.data());
    EXPECT_EQ(bits.row(1)[0], Word{1} << 2);
}

// The grid of the next tests: components A = {(0,0), (0,1), (1,1)},
// B = {(0,3)} and C = {(2,2), (2,3), (3,0), (3,1), (3,2)}; C steps up-left from
// (2,2) into A, between the reporting cells (1,2) and (2,1).
const std::vector<std::string> small_grid = {
    "..R.",
    "R.RR",
    "RR..",
    "...R",
};

TEST(Runs, StretchesOfARowJoinedWithTheRowAbove)
{
    const Built built(drawn(small_grid));
    const Runs& runs = built.runs;
    ASSERT_EQ(runs.count(), 5);
    EXPECT_EQ(runs.ordinary_count(), 9);
    EXPECT_EQ(Ints(runs.start(), runs.start() + 5), (Ints{0, 3, 5, 10, 12}));
    EXPECT_EQ(Ints(runs.length(), runs.length() + 5), (Ints{2, 1, 1, 2, 3}));
    const Ints ordinary_runs = {0, 0, -1, 1, -1, 2, -1, -1, -1, -1, 3, 3, 4, 4, 4, -1};
    for (std::int32_t p = 0; p < 16; ++p) {
        if (ordinary_runs[at(p)] >= 0) {
            EXPECT_EQ(built.run_at[at(p)], ordinary_runs[at(p)]) << "at " << p;
        }
    }
}

TEST(Components, NumberedByFirstRunWithTheirSizesAndOneWaySteps)
{
    const Built built(drawn(small_grid));
    EXPECT_EQ(built.components.count(), 3);
    EXPECT_EQ(Ints(built.components.of_run(), built.components.of_run() + 5), (Ints{0, 1, 0, 2, 2}));
    EXPECT_EQ(Ints(built.components.size(), built.components.size() + 3), (Ints{3, 1, 5}));
    // Only C -> A: (3,1) moves up-left into (2,0), a reporting cell, and the
    // other diagonals lead to cells of the same component.
    EXPECT_EQ(built.steps.from(), Ints{2});
    EXPECT_EQ(built.steps.to(), Ints{0});
    EXPECT_EQ(Ints(built.steps.adjacency_start(), built.steps.adjacency_start() + 4), (Ints{0, 0, 0, 1}));
}

// A hand-drawn graph: 0 <-> 1 and 3 <-> 4 are cycles, 1 -> 2, 4 -> 1, 4 -> 0;
// nodes 2 and 5 have no step.
TEST(Groups, SinksFirstThenEachGroupAfterEveryGroupItReaches)
{
    const Ints start = {0, 1, 3, 3, 4, 7, 7};
    const Ints adjacency = {1, 0, 2, 4, 3, 1, 0};
    const Ints size = {1, 2, 3, 4, 5, 6};
    Groups groups;
    groups.find(6, start.data(), adjacency.data(), size.data());
    EXPECT_EQ(groups.count(), 5);  // the placeholder and four groups
    EXPECT_EQ(groups.sink_count(), 2);
    EXPECT_EQ(Ints(groups.of_component(), groups.of_component() + 6), (Ints{3, 3, 1, 4, 4, 2}));
    EXPECT_EQ(Ints(groups.size(), groups.size() + 5), (Ints{0, 3, 6, 3, 9}));
    // Steps inside a group vanish, repeated pairs are kept once.
    groups.link({0, 1, 1, 3, 4, 4, 4}, {1, 0, 2, 4, 3, 1, 0});
    EXPECT_EQ(Ints(groups.edge_start(), groups.edge_start() + 6), (Ints{0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(Ints(groups.edges(), groups.edges() + 2), (Ints{1, 3}));
    // Runs take their components' groups; the run past the last is the placeholder's.
    const Ints component_of_run = {5, 0, 3};
    groups.label_runs(component_of_run.data(), 3);
    EXPECT_EQ(Ints(groups.of_run(), groups.of_run() + 4), (Ints{2, 3, 4, 0}));
}

// A diamond: d steps to b and c, which both step to a; e steps to d and a.
// Node sizes 1, 2, 4, 8, 16 make every sum of a set of them distinct.
Groups diamond()
{
    const Ints start = {0, 0, 1, 2, 4, 6};
    const Ints adjacency = {0, 0, 1, 2, 3, 0};
    const Ints size = {1, 2, 4, 8, 16};
    Groups groups;
    groups.find(5, start.data(), adjacency.data(), size.data());
    groups.link({1, 2, 3, 3, 4, 4}, {0, 0, 1, 2, 3, 0});
    return groups;
}

TEST(ReachSets, CellsReachedCountEachGroupOnce)
{
    const Groups groups = diamond();
    ASSERT_EQ(Ints(groups.of_component(), groups.of_component() + 5), (Ints{1, 2, 3, 4, 5}));
    for (const std::size_t budget : {std::size_t{1}, ReachSets::default_budget_words}) {
        SCOPED_TRACE(budget);
        ReachSets reach;
        ASSERT_TRUE(reach.single_slice(groups, budget));
        reach.build(groups, 0);
        reach.count(groups);
        EXPECT_EQ(Ints(reach.reach_count(), reach.reach_count() + 6), (Ints{0, 1, 3, 5, 15, 31}));
        EXPECT_EQ(reach.row(4)[0], Word{0b11110});  // d reaches a, b, c and itself
        EXPECT_EQ(reach.row(1)[0], Word{0});        // a sink has the empty row
        EXPECT_EQ(reach.cells_in(reach.row(5), 1, 0, groups.size()), 31);
    }
}

// The same diamond on the tree: c hangs below a, d below c (it reaches more
// than b), and b is d's part; e hangs below d.
TEST(ReachTree, CountsAndReachOnTheDiamond)
{
    const Groups groups = diamond();
    ReachTree tree;
    ASSERT_TRUE(tree.build(groups, 1000));
    for (std::int32_t s = 1; s <= 5; ++s)
        EXPECT_EQ(tree.count(s), (Ints{0, 1, 3, 5, 15, 31})[at(s)]) << s;
    EXPECT_TRUE(tree.reaches(4, 2));   // d reaches b, in its part
    EXPECT_TRUE(tree.reaches(5, 2));   // and so does e, through d
    EXPECT_FALSE(tree.reaches(3, 2));  // c and b reach only a
    EXPECT_FALSE(tree.reaches(2, 3));
    EXPECT_FALSE(tree.reaches(1, 0));
    const std::int32_t b_and_c[4] = {2, 3, 0, 3};
    EXPECT_EQ(tree.cells_reached(b_and_c), 7);
    const std::int32_t d_and_b[4] = {4, 2, 1, 0};
    EXPECT_EQ(tree.cells_reached(d_and_b), 15);
    EXPECT_FALSE(tree.build(groups, 0));  // past the limit
}

// The tree against a plain search of the groups' steps, on the groups of
// random layouts: every group's count, whether one group reaches another, and
// the cells reached from four groups (with repeats and blanks), for layouts
// from one group to several hundred.
TEST(ReachTree, SameAsASearchOnRandomLayouts)
{
    struct Case {
        std::int32_t size;
        double share;
    };
    const Case cases[] = {{1, 0.5}, {3, 0.4}, {8, 0.5}, {20, 0.45}, {40, 0.5}, {40, 0.6}, {70, 0.5}, {70, 0.3}, {100, 0.5}};
    std::mt19937 random(5151);
    ReachTree tree;
    int failures = 0;
    const auto fail = [&failures](const std::string& what) {
        if (++failures <= 5)
            ADD_FAILURE() << what;
    };
    for (const Case& tc : cases)
        for (int i = 0; i < 3; ++i) {
            const Network network = testing::random_network(random, tc.size, tc.share, i == 2);
            const Built built(network);
            const Groups& groups = built.groups;
            const std::int32_t n = groups.count();
            // reached[s]: the groups s reaches, by a search of the steps.
            std::vector<std::vector<bool>> reached(at(n), std::vector<bool>(at(n), false));
            for (std::int32_t s = 1; s < n; ++s) {
                Ints stack = {s};
                while (!stack.empty()) {
                    const std::int32_t t = stack.back();
                    stack.pop_back();
                    if (reached[at(s)][at(t)])
                        continue;
                    reached[at(s)][at(t)] = true;
                    for (std::int32_t e = groups.edge_start()[t]; e < groups.edge_start()[t + 1]; ++e)
                        stack.push_back(groups.edges()[e]);
                }
            }
            const auto cells_of = [&](const std::vector<bool>& in) {
                std::int32_t cells = 0;
                for (std::int32_t x = 1; x < n; ++x)
                    cells += in[at(x)] ? groups.size()[x] : 0;
                return cells;
            };
            ASSERT_TRUE(tree.build(groups, std::int64_t{1} << 40));
            const std::string layout = std::to_string(tc.size) + " " + std::to_string(tc.share) + " #" +
                                       std::to_string(i) + " (" + std::to_string(n) + " groups): ";
            for (std::int32_t s = 1; s < n; ++s) {
                if (tree.count(s) != cells_of(reached[at(s)]))
                    fail(layout + "count of group " + std::to_string(s));
                for (std::int32_t x = 0; x < n; ++x)
                    if (tree.reaches(s, x) != (x > 0 && reached[at(s)][at(x)]))
                        fail(layout + std::to_string(s) + " reaching " + std::to_string(x));
            }
            std::uniform_int_distribution<std::int32_t> group(0, n - 1);
            // Four groups as a reporting cell meets them: often groups whose
            // reach overlaps (a group and those it steps to, or two steps of one
            // group), repeats and blanks.
            const auto step_of = [&](std::int32_t s) {
                const std::int32_t steps = groups.edge_start()[s + 1] - groups.edge_start()[s];
                return steps == 0 ? s : groups.edges()[groups.edge_start()[s] + static_cast<std::int32_t>(random() % at(steps))];
            };
            for (int q = 0; q < 300; ++q) {
                std::int32_t forward[4];
                forward[0] = group(random);
                for (int k = 1; k < 4; ++k) {
                    switch (random() % 5) {
                    case 0: forward[k] = 0; break;
                    case 1: forward[k] = forward[k - 1]; break;
                    case 2: forward[k] = step_of(forward[0]); break;
                    case 3: forward[k] = step_of(step_of(forward[k - 1])); break;
                    default: forward[k] = group(random); break;
                    }
                }
                std::vector<bool> any(at(n), false);
                for (const std::int32_t f : forward)
                    for (std::int32_t x = 1; f != 0 && x < n; ++x)
                        any[at(x)] = any[at(x)] || reached[at(f)][at(x)];
                if (tree.cells_reached(forward) != cells_of(any))
                    fail(layout + "cells reached from " + std::to_string(forward[0]) + " " +
                         std::to_string(forward[1]) + " " + std::to_string(forward[2]) + " " +
                         std::to_string(forward[3]));
            }
        }
    EXPECT_EQ(failures, 0);
}

TEST(ReportingAndOrdinaryPricing, VicinitiesLargestAndSums)
{
    Network network = drawn(small_grid);
    for (std::int32_t p = 0; p < 16; ++p)
        network[p].update_weight = network[p].reporting == 1 ? 1 + p / 4 : 1000;
    Built built(network);
    ReachSets reach;
    ReportingPricing reporting;
    reporting.price(built.rows, built.run_at.data(), built.groups, reach, 7);
    ASSERT_EQ(reporting.listed_count(), 7);
    EXPECT_EQ(reporting.isolated_count(), 0);
    EXPECT_EQ(Ints(reporting.listed_at(), reporting.listed_at() + 7), (Ints{2, 4, 6, 7, 8, 9, 15}));
    EXPECT_EQ(Ints(reporting.listed_vicinity(), reporting.listed_vicinity() + 7), (Ints{5, 4, 9, 10, 9, 9, 9}));
    // Groups: 1 = A, 2 = B (the sinks), 3 = C; each credited with the largest
    // vicinity among the reporting cells it moves into, then C takes A's too
    // (no larger here). The placeholder's slot takes what unused arcs give.
    std::int32_t* largest = reporting.largest();
    EXPECT_EQ(Ints(largest + 1, largest + 4), (Ints{9, 10, 10}));
    pass_largest_down(built.groups, largest);
    EXPECT_EQ(Ints(largest + 1, largest + 4), (Ints{9, 10, 10}));
    const PriceSums sums = price_ordinary_cells(network, built.rows, built.runs, built.groups, largest, reporting,
                                                built.run_at.data());
    EXPECT_EQ(built.run_at, (Ints{9, 9, 5, 10, 4, 9, 9, 10, 9, 9, 10, 10, 10, 10, 10, 9}));
    EXPECT_EQ(sums.paging, PagingSum{364});  // vicinity x (1 + column)
    EXPECT_EQ(sums.update_sum, 17);          // reporting cells only
}

// A reporting cell with no ordinary cell among the eight around it is listed
// apart with vicinity 1. (2, 1) has ordinary cells around it but moves into
// none: it is listed, with vicinity 1.
TEST(ReportingPricing, CellsWithOnlyReportingCellsAroundAreListedApart)
{
    const Network network = drawn({
        "RRRR",
        "RRRR",
        "RRRR",
        "RR..",
    });
    Built built(network);
    ReachSets reach;
    ReportingPricing reporting;
    reporting.price(built.rows, built.run_at.data(), built.groups, reach, 14);
    EXPECT_EQ(Ints(reporting.isolated_at(), reporting.isolated_at() + reporting.isolated_count()),
              (Ints{0, 1, 2, 3, 4, 5, 6, 7, 8, 12}));
    EXPECT_EQ(Ints(reporting.listed_at(), reporting.listed_at() + reporting.listed_count()), (Ints{9, 10, 11, 13}));
    EXPECT_EQ(Ints(reporting.listed_vicinity(), reporting.listed_vicinity() + reporting.listed_count()),
              (Ints{1, 3, 3, 3}));
}

} // namespace
} // namespace rcplan::cost
