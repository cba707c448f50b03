/*
 * Checks the steps that create, price and sort a population, using small tables whose results can
 * be worked out by hand. Each test prepares a GaFixture for its parameters, runs one step through
 * a GaRun over the fixture's tables, and then reads the tables, trace and random seed back.
 * Comparing seeds shows how many draws a step took, not just what it produced.
 */
#include "ga/population.h"

#include <gtest/gtest.h>

#include "core/number_text.h"
#include "ga_fixture.h"

namespace rcplan::ga {
namespace {

using testing::GaFixture;
using testing::weighted_network;

// Network size 2 gives rows of four genes, short enough to write the expected layouts out in full.
GaParameters small(std::int32_t population)
{
    GaParameters p;
    p.network_size = 2;
    p.population_size = population;
    p.iteration_count = 1;
    return p;
}

TEST(SortPopulation, StableAndTracedByEvaluationNumber)
{
    GaFixture f;
    const GaParameters p = small(4);
    f.prepare(p);
    const std::vector<double> costs = {5, 3, 5, 3};
    for (std::int32_t r = 0; r < 4; ++r) {
        // Marks each row with its own number in the first gene, so that layout 3000 in the trace
        // is recognisably row 3.
        f.tables.population.row(r)[0] = r;
        f.tables.cost_table[static_cast<std::size_t>(r)] = {costs[static_cast<std::size_t>(r)], r};
    }
    GaRun run(f.context, p, f.tables);
    sort_population(run);
    std::vector<std::int32_t> order;
    for (std::int32_t i = 0; i < 4; ++i)
        order.push_back(f.tables.cost_table[static_cast<std::size_t>(i)].index);
    // Rows 1 and 3 share cost 3, rows 0 and 2 share cost 5; each pair has to keep its evaluation
    // order.
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 3, 0, 2}));
    EXPECT_EQ(run.sorted_row(0)[0], 1);
    EXPECT_EQ(f.display.trace_lines, (std::vector<std::string>{
                                         "-----------Sortowanie populacji:",
                                         "Chromosom 2:", "1000       Total Cost=3",
                                         "Chromosom 4:", "3000       Total Cost=3",
                                         "Chromosom 1:", "0000       Total Cost=5",
                                         "Chromosom 3:", "2000       Total Cost=5",
                                     }));
}

TEST(SortPopulation, SingleChromosome)
{
    GaFixture f;
    const GaParameters p = small(1);
    f.prepare(p);
    f.tables.cost_table[0] = {7.5, 0};
    GaRun run(f.context, p, f.tables);
    sort_population(run);
    EXPECT_EQ(f.tables.cost_table[0].index, 0);
    // The header, the chromosome number and the layout with its cost: a lone entry is traced even
    // though there is nothing to compare it with.
    EXPECT_EQ(f.display.trace_lines.size(), 3u);
}

// A loaded network is not drawn: every initial chromosome is the loaded layout,
// flags other than 0 and 1 included, and nothing is drawn.
TEST(InitialPopulation, LoadedNetworkCopiesItsLayout)
{
    GaFixture f;
    const GaParameters p = small(3);
    f.network = weighted_network(2, {1, 0, 12, -1});
    f.context.random_network = false;
    f.prepare(p);
    GaRun run(f.context, p, f.tables);
    generate_initial_population(run);
    // The fixture's source starts at seed 1, so an unchanged value proves that no draw was taken.
    EXPECT_EQ(f.random.seed, 1u);
    // The expected cost is read back from the first entry, so the trace check establishes that all
    // three rows carry the same cost, not what that cost should be.
    const double cost = f.tables.cost_table[0].cost;
    const std::string line = "1012-1       Total Cost=" + format_number(cost);
    EXPECT_EQ(f.display.trace_lines, (std::vector<std::string>{"-----------Genererowanie populacji poczatkowej",
                                                               "Chromosom 1:", line, "Chromosom 2:", line,
                                                               "Chromosom 3:", line}));
    EXPECT_EQ(f.tables.run_best_layout, "1012-1");
    EXPECT_EQ(f.tables.run_best_generation, 0);
    // Identical rows are still priced one by one.
    EXPECT_EQ(f.evaluation_count.load(), 3);
}

// A random network draws flags and weights for the first chromosome (three draws a
// cell) and flags only for the others (one draw a cell).
TEST(InitialPopulation, RandomNetworkDraws)
{
    GaFixture f;
    const GaParameters p = small(4);
    f.prepare(p);
    GaRun run(f.context, p, f.tables);
    generate_initial_population(run);
    RandomSource expected{1};
    // The first product is three draws for each of the 4 cells of the first chromosome; the second
    // is one draw a cell for the 3 remaining chromosomes. That makes 24 in total.
    for (int d = 0; d < 3 * 4 + 3 * 4; ++d)
        expected.advance();
    EXPECT_EQ(f.random.seed, expected.seed);
    // The flag is cleared once weights exist, which is why the later chromosomes draw flags only.
    EXPECT_FALSE(f.generate_weights);
    EXPECT_TRUE(std::filesystem::exists(f.folder.path() / "siec_wygenerowana.txt"));
}

// An equal cost never replaces the best of the run; a strictly lower one does.
TEST(EvaluatePopulation, BestOfRunOnStrictlyLowerCost)
{
    GaFixture f;
    const GaParameters p = small(3);
    f.network = weighted_network(2, {});
    f.prepare(p);
    const std::vector<std::vector<std::int32_t>> rows = {{1, 1, 1, 1}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    for (std::int32_t r = 0; r < 3; ++r)
        std::copy(rows[static_cast<std::size_t>(r)].begin(), rows[static_cast<std::size_t>(r)].end(),
                  f.tables.population.row(r).begin());
    // Prices the layout shared by rows 1 and 2 beforehand, so that both tie exactly with the best
    // cost set below.
    const double single = f.cost.layout_cost(f.network, rows[1]);
    f.tables.run_best_cost = single;
    f.tables.run_best_layout = "kept";
    f.tables.run_best_generation = 0;
    GaRun run(f.context, p, f.tables);
    evaluate_population(run, 4);
    EXPECT_EQ(f.tables.run_best_layout, "kept");
    EXPECT_EQ(f.tables.cost_table[1].cost, single);
    EXPECT_EQ(f.tables.cost_table[2].index, 2);
    EXPECT_EQ(f.network.layout(), rows[2]);  // the last row priced stays in the network

    // Raising the best by 1 makes row 1 strictly cheaper, so a replacement must now happen in
    // generation 5.
    f.tables.run_best_cost = single + 1;
    evaluate_population(run, 5);
    // Row 0 is evaluated first, so on a tie with row 1 its layout 1111 stays. Layout 1000 wins
    // only if it is strictly cheaper, and row 2, with the same cost as row 1, changes nothing.
    EXPECT_EQ(f.tables.run_best_layout, single < f.tables.cost_table[0].cost ? "1000" : "1111");
    EXPECT_EQ(f.tables.run_best_generation, 5);
}

} // namespace
} // namespace rcplan::ga
