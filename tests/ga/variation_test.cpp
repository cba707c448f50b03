/*
 * Checks crossover, mutation and the population traces around them, including which rows they may
 * touch and how many draws they take. Rows start out filled with their own number, so swapped
 * tails and untouched rows can be recognised in the result. The tests for crossover and
 * single-gene mutation redo the work on a second random source with the same seed, then compare
 * both the genes and the final seed.
 */
#include "ga/variation.h"

#include <gtest/gtest.h>

#include "ga_fixture.h"

namespace rcplan::ga {
namespace {

using testing::GaFixture;

TEST(FirstOpenRow, EliteCountRoundedUpToEven)
{
    struct Case {
        SelectionMode mode;
        std::int32_t population;
        std::int32_t percent;
        std::int32_t expected;
    };
    // Ten rows at 5 percent protect 1 row, rounded up to 2; fifty at 5 percent protect 3, rounded
    // up to 4; thirty at 5 percent protect 2, already even. Elite mode protects no rows, so its
    // first open row is 0 whatever the percentage.
    const Case cases[] = {
        {SelectionMode::standard, 10, 5, 2},  {SelectionMode::standard, 10, 0, 0},
        {SelectionMode::standard, 50, 5, 4},  {SelectionMode::standard, 100, 10, 10},
        {SelectionMode::standard, 30, 5, 2},  {SelectionMode::elite, 10, 5, 0},
    };
    for (const Case& c : cases) {
        GaParameters p;
        p.selection_mode = c.mode;
        p.population_size = c.population;
        p.elite_percent = c.percent;
        EXPECT_EQ(first_open_row(p), c.expected) << c.population << " " << c.percent;
    }
}

// Rows filled with their number, so the crossed tails show where they came from.
void numbered_rows(GaFixture& f, GaParameters& p, std::int32_t population, std::int32_t n)
{
    // The sizes are set before prepare receives the parameters, and the rows are filled after it.
    // Network size n gives n * n genes a row.
    p.population_size = population;
    p.network_size = n;
    p.iteration_count = 1;
    f.prepare(p);
    for (std::int32_t r = 0; r < population; ++r)
        for (std::int32_t& gene : f.tables.population.row(r))
            gene = r;
}

TEST(Crossover, DrawOrderTraceAndTails)
{
    GaFixture f;
    GaParameters p;
    p.elite_percent = 5;  // population 10: elite_count 1, first open row 2
    p.crossover_probability = 0.5;
    numbered_rows(f, p, 10, 3);
    RandomSource draws = f.random;
    std::vector<std::string> lines = {"-----------Krzyżowanie:"};
    std::vector<std::vector<std::int32_t>> expected(10, std::vector<std::int32_t>(9));
    for (std::int32_t r = 0; r < 10; ++r)
        std::fill(expected[static_cast<std::size_t>(r)].begin(), expected[static_cast<std::size_t>(r)].end(), r);
    // Covers the pairs (2,3), (4,5), (6,7) and (8,9); rows 0 and 1 must come out unchanged.
    for (std::int32_t i = 2; i < 9; i += 2) {
        // A pair that is skipped takes no cut draw, so drawing the cut before this test would put
        // every later pair out of step.
        if (draws.real() > 0.5)
            continue;
        const std::int32_t cut = draws.below(9);
        lines.push_back("Punkt krzyżowania dla chromosomów " + std::to_string(i + 1) + "," + std::to_string(i + 2) +
                        " :" + std::to_string(cut));
        for (std::int32_t g = cut; g < 9; ++g)
            std::swap(expected[static_cast<std::size_t>(i)][static_cast<std::size_t>(g)],
                      expected[static_cast<std::size_t>(i + 1)][static_cast<std::size_t>(g)]);
    }
    GaRun run(f.context, p, f.tables);
    one_point_crossover(run);
    EXPECT_EQ(f.display.trace_lines, lines);
    for (std::int32_t r = 0; r < 10; ++r) {
        const auto row = f.tables.population.row(r);
        EXPECT_EQ(std::vector<std::int32_t>(row.begin(), row.end()), expected[static_cast<std::size_t>(r)]) << r;
    }
    EXPECT_EQ(f.random.seed, draws.seed);
}

// Probability 1 crosses every pair; an odd population leaves its last row alone.
TEST(Crossover, EveryPairAndTheOddLastRow)
{
    GaFixture f;
    GaParameters p;
    // Elite mode opens the rows from 0, so five rows form the pairs (0,1) and (2,3) and leave row
    // 4 without a partner.
    p.selection_mode = SelectionMode::elite;
    p.crossover_probability = 1;
    numbered_rows(f, p, 5, 2);
    GaRun run(f.context, p, f.tables);
    one_point_crossover(run);
    // One header and one line for each of the two pairs; the later index accesses rely on this
    // size.
    ASSERT_EQ(f.display.trace_lines.size(), 3u);
    // Searching backwards from position 0 matches only at the start of the line, so the cut at its
    // end may be any value.
    EXPECT_EQ(f.display.trace_lines[1].rfind("Punkt krzyżowania dla chromosomów 1,2 :", 0), 0u);
    EXPECT_EQ(f.display.trace_lines[2].rfind("Punkt krzyżowania dla chromosomów 3,4 :", 0), 0u);
    for (std::int32_t gene : f.tables.population.row(4))
        EXPECT_EQ(gene, 4);
}

// Every gene gets its own draw in order, the same draws as one at a time.
TEST(Mutation, OneDrawPerGeneInOrder)
{
    for (const double probability : {1e-9, 0.01, 0.3, 0.5, 0.999, 1.0}) {
        // The sizes lie on and around 8, 16, 64 and 4096, with the empty row included, so a
        // mistake at the edge of a block of genes would show.
        for (std::size_t size : {0u, 1u, 7u, 8u, 9u, 16u, 17u, 63u, 64u, 65u, 100u, 127u, 1001u, 4095u, 4096u, 4159u, 10000u}) {
            std::vector<std::int32_t> genes(size), expected(size);
            // Mixes values so that both branches are met: 1 must become 0, while -1, 0 and 2 must
            // become 1.
            for (std::size_t g = 0; g < size; ++g)
                genes[g] = expected[g] = static_cast<std::int32_t>(g % 4) - 1;  // -1, 0, 1, 2
            RandomSource random{12345};
            RandomSource one_at_a_time{12345};
            // The reference takes one draw per gene in row order, whether or not the gene changes.
            for (std::int32_t& gene : expected)
                if (one_at_a_time.real() < probability)
                    gene = gene == 1 ? 0 : 1;
            mutate_genes(genes, random, probability);
            EXPECT_EQ(genes, expected) << probability << " " << size;
            EXPECT_EQ(random.seed, one_at_a_time.seed);
        }
    }
}

// Rows first_open_row .. P-2 are mutated; the protected rows and the last row never.
TEST(Mutation, OpenRowsOnly)
{
    GaFixture f;
    GaParameters p;
    p.elite_percent = 10;  // population 10: one protected row, rows 0 and 1 kept
    p.mutation_probability = 1;
    numbered_rows(f, p, 10, 2);
    f.tables.population.row(5)[0] = 2;  // any value but 1 becomes 1
    GaRun run(f.context, p, f.tables);
    mutation(run);
    EXPECT_EQ(f.tables.population.row(0)[0], 0);
    // Mutation would turn the ones of row 1 into 0 and the zeros of row 0 into 1, so both values
    // show that the kept rows were left alone.
    EXPECT_EQ(f.tables.population.row(1)[0], 1);
    EXPECT_EQ(f.tables.population.row(2)[0], 1);
    EXPECT_EQ(f.tables.population.row(5)[0], 1);
    EXPECT_EQ(f.tables.population.row(5)[1], 1);
    // The last row still holds its own number, which a mutation would have replaced by 1.
    EXPECT_EQ(f.tables.population.row(9)[3], 9);
    RandomSource expected{1};
    // Rows 2 to 8 are seven rows of 4 genes, so 28 draws; the kept rows and the last row take
    // none.
    for (int d = 0; d < 7 * 4; ++d)
        expected.advance();
    EXPECT_EQ(f.random.seed, expected.seed);
}

TEST(PopulationTraces, HeadersAndRows)
{
    GaFixture f;
    GaParameters p;
    numbered_rows(f, p, 2, 2);
    GaRun run(f.context, p, f.tables);
    trace_selected_population(run);
    trace_new_population(run);
    // Nothing changes the rows between the two calls, so both traces list the same layouts under
    // different headers, without costs.
    EXPECT_EQ(f.display.trace_lines,
              (std::vector<std::string>{"-----------Populacja po selekcji:", "Chromosom 1:", "0000", "Chromosom 2:",
                                        "1111", "-----------Populacja po selekcji,krzyzowaniu i mutacji",
                                        "Chromosom 1:", "0000", "Chromosom 2:", "1111"}));
}

} // namespace
} // namespace rcplan::ga
