/*
 * Checks parent selection at two levels: the calculations behind it (protected count, wheel
 * bounds, spin, refusal, tournament) and whole selection steps run on a prepared, already sorted
 * population. Each row is filled with its own number, so the result shows which row every pick
 * came from. Where draws matter, the test repeats them on a second random source with the same
 * seed and works out the expected picks itself. Equal seeds at the end show that the step took the
 * same number of draws, redraws included.
 */
#include "ga/selection.h"

#include <gtest/gtest.h>

#include "ga_fixture.h"

namespace rcplan::ga {
namespace {

using testing::GaFixture;

TEST(EliteCount, ExactProductHalfToEven)
{
    struct Case {
        std::int32_t population;
        std::int32_t percent;
        std::int32_t expected;
    };
    // Which side of .5 a product falls on depends on the stored fraction: 0.05 is stored slightly
    // high, so 10 x 5% gives 1, while 0.03 is stored slightly low, so 50 x 3% gives 1 and not 2.
    const Case cases[] = {
        // The products ending in .5, decided by the stored value of percent / 100.
        {10, 5, 1}, {30, 5, 2}, {50, 1, 1}, {50, 3, 1}, {50, 5, 3}, {50, 7, 4}, {50, 9, 4}, {70, 5, 4}, {90, 5, 5},
        // Ordinary cases.
        {10, 0, 0}, {100, 10, 10}, {20, 5, 1}, {100, 5, 5}, {10, 100, 10}, {40, 3, 1}, {60, 7, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.population) + " x " + std::to_string(c.percent) + "%");
        EXPECT_EQ(elite_count(c.population, c.percent / 100.0), c.expected);
    }
}

TEST(RouletteBounds, Weights)
{
    struct Case {
        const char* name;
        std::vector<double> costs;
        std::vector<double> bounds;
    };
    // Each weight is the highest cost minus the entry's own. Costs 2, 3, 5 weigh 3, 2, 0, with
    // running sums 3, 5, 5 divided by 5. When all costs are equal, zero included, every bound has
    // to be 1, which hands each spin to entry 0.
    const Case cases[] = {
        {"2 3 5", {2, 3, 5}, {0.6, 1, 1}},
        {"all equal", {4, 4, 4, 4}, {1, 1, 1, 1}},
        {"all zero", {0, 0}, {1, 1}},
        {"one of two", {1, 3}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CostEntry> pool;
        for (std::size_t i = 0; i < c.costs.size(); ++i)
            pool.push_back({c.costs[i], static_cast<std::int32_t>(i)});
        // Compared without a tolerance, because 3 / 5 rounds to the same double as the literal
        // 0.6.
        EXPECT_EQ(roulette_bounds(pool, static_cast<std::int32_t>(pool.size())), c.bounds);
    }
}

TEST(RankingBounds, LinearRanking)
{
    // With the whole population of 10 in the pool the weights are 2 * (9 - i) / 9 and add up to
    // 10, so the first bound is 2 / 10 and the second adds 1.7778 / 10.
    const std::vector<double> ten = ranking_bounds(10, 10);
    const double expected_ten[] = {0.2, 0.3778, 0.5333, 0.6667, 0.7778, 0.8667, 0.9333, 0.9778, 1, 1};
    // Stops the test here on a wrong size, since the loop below indexes ten entries.
    ASSERT_EQ(ten.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_NEAR(ten[i], expected_ten[i], 5e-5) << i;
    EXPECT_EQ(ten[8], ten[9]);  // the worst entry has weight 0

    // An elite of 5 from a population of 20: weights 2, 36/19, 34/19, 32/19, 30/19.
    const std::vector<double> elite = ranking_bounds(5, 20);
    // The weights add up to about 8.947, so the first bound is 2 / 8.947 = 0.2235. The fifth entry
    // keeps a share because ranks are measured against the population of 20, not the pool of 5.
    const double expected_elite[] = {0.2235, 0.4353, 0.6353, 0.8235, 1};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(elite[i], expected_elite[i], 5e-5) << i;
    EXPECT_DOUBLE_EQ(elite[0], 2.0 / (2 + (36.0 + 34 + 32 + 30) / 19));
}

TEST(Spin, SmallestBoundNotBelowTheDraw)
{
    const std::vector<double> bounds = {0.6, 1, 1};
    struct Case {
        double draw;
        std::int32_t entry;
    };
    // A draw equal to a bound belongs to that entry, and anything above it to the next. Entry 2
    // has the same bound as entry 1, so no draw can reach it.
    const Case cases[] = {{0, 0}, {0.6, 0}, {0.6000001, 1}, {0.99999, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(spin(bounds, c.draw), c.entry) << c.draw;
}

// Fills the sorted population: row r has every gene r, cost entry i names row
// `rows[i]` with cost `costs[i]`.
void sorted_population(GaFixture& f, GaParameters& p, const std::vector<double>& costs,
                       const std::vector<std::int32_t>& rows)
{
    p.network_size = 2;
    p.population_size = static_cast<std::int32_t>(costs.size());
    p.iteration_count = 1;
    f.prepare(p);
    for (std::int32_t r = 0; r < p.population_size; ++r)
        for (std::int32_t& gene : f.tables.population.row(r))
            gene = r;
    // Entries are stored as given and not sorted here, so callers must pass costs in ascending
    // order.
    for (std::size_t i = 0; i < costs.size(); ++i)
        f.tables.cost_table[i] = {costs[i], rows[i]};
}

// Names the source of each row by its first gene, which is enough because sorted_population gives
// all genes of a row the same value.
std::vector<std::int32_t> pool_rows(const GaFixture& f, std::int32_t population)
{
    std::vector<std::int32_t> rows;
    for (std::int32_t r = 0; r < population; ++r)
        rows.push_back(f.tables.population.row(r)[0]);
    return rows;
}

TEST(RouletteSelection, StandardModeTraceAndSpins)
{
    GaFixture f;
    GaParameters p;
    p.selection_method = SelectionMethod::roulette;
    // Entry 0 names row 2, entry 1 row 0 and entry 2 row 1, so a mix-up of entry numbers and row
    // numbers would show in the result.
    sorted_population(f, p, {2, 3, 5}, {2, 0, 1});
    // Copied before the step runs, so that the test sees the same draws from the same starting
    // seed.
    RandomSource draws = f.random;
    std::vector<std::int32_t> expected;
    for (int row = 0; row < 3; ++row) {
        const double r = draws.real();
        // The bounds are 0.6, 1, 1: a draw up to 0.6 takes entry 0, which is row 2, and any other
        // takes entry 1, which is row 0.
        expected.push_back(r <= 0.6 ? 2 : 0);  // the third entry (row 1) has weight 0
    }
    GaRun run(f.context, p, f.tables);
    roulette_selection(run);
    // The wheel is traced in cost order, but each line carries the number of the evaluated row
    // plus one, hence 3, 1, 2.
    EXPECT_EQ(f.display.trace_lines,
              (std::vector<std::string>{"-----------Kolo ruletki:", "Przedzial ruletki dla chromosomu nr3: 0.6",
                                        "Przedzial ruletki dla chromosomu nr1: 1",
                                        "Przedzial ruletki dla chromosomu nr2: 1"}));
    EXPECT_EQ(pool_rows(f, 3), expected);
    EXPECT_EQ(f.random.seed, draws.seed);
}

TEST(RouletteSelection, ProtectedRowsAreNotSpun)
{
    GaFixture f;
    GaParameters p;
    p.elite_percent = 50;
    sorted_population(f, p, {1, 1, 1, 1}, {3, 2, 1, 0});
    const std::uint32_t seed = f.random.seed;
    GaRun run(f.context, p, f.tables);
    roulette_selection(run);
    // Two rows protected, two spun; every cost equal, so every spin takes entry 0.
    EXPECT_EQ(pool_rows(f, 4), (std::vector<std::int32_t>{3, 2, 3, 3}));
    // A spin uses up its draw even when equal costs leave one possible outcome, and the two
    // protected rows use none.
    RandomSource two_draws{seed};
    two_draws.real();
    two_draws.real();
    EXPECT_EQ(f.random.seed, two_draws.seed);
}

TEST(RouletteSelection, EverythingProtectedDrawsNothing)
{
    GaFixture f;
    GaParameters p;
    p.elite_percent = 100;
    sorted_population(f, p, {1, 2, 3}, {1, 2, 0});
    const std::uint32_t seed = f.random.seed;
    GaRun run(f.context, p, f.tables);
    // Goes through the ranking method. With all 3 rows protected, the rows come out in cost order
    // 1, 2, 0 and the seed stays as it was.
    ranking_selection(run);
    EXPECT_EQ(pool_rows(f, 3), (std::vector<std::int32_t>{1, 2, 0}));
    EXPECT_EQ(f.random.seed, seed);
}

TEST(EliteSelection, RefusalTest)
{
    GaFixture f;
    GaParameters p;
    p.selection_mode = SelectionMode::elite;
    sorted_population(f, p, {3, 4, 5, 6, 7}, {0, 1, 2, 3, 4});
    // Set by hand because the test calls the recording step alone. It makes the two worst costs, 7
    // and then 6, the excluded ones.
    f.tables.non_elite_count = 2;
    GaRun run(f.context, p, f.tables);
    record_excluded_costs(run);
    EXPECT_EQ(f.tables.excluded_costs.values, (std::vector<double>{7, 6}));
    // Adds the best cost, 3, to the list on purpose, to show that it is exempt although listed.
    // Cost 4 is listed too and has no such exemption.
    f.tables.excluded_costs.add(3);
    f.tables.excluded_costs.add(4);
    EXPECT_FALSE(is_refused(f.tables, 3));  // the generation's best cost is never refused
    EXPECT_TRUE(is_refused(f.tables, 4));
    EXPECT_TRUE(is_refused(f.tables, 7));
    EXPECT_FALSE(is_refused(f.tables, 5));
    // The match is exact, so a cost that differs only slightly from an excluded one is accepted.
    EXPECT_FALSE(is_refused(f.tables, 4.0000001));
}

// The elite tournament draws below elite_size and plays again, nine new draws, while
// the winner is refused.
TEST(EliteSelection, TournamentRedrawsARefusedWinner)
{
    GaFixture f;
    GaParameters p;
    p.selection_mode = SelectionMode::elite;
    p.selection_method = SelectionMethod::tournament;
    p.elite_size = 2;
    sorted_population(f, p, {1, 2, 9, 9}, {3, 2, 1, 0});
    f.tables.excluded_costs.add(2);  // entry 1 is always refused
    RandomSource draws = f.random;
    std::vector<std::int32_t> expected;
    // Replays the rounds one row at a time. Entry 0 wins a round if any of its nine draws hits it;
    // nine draws of entry 1 make a refused winner, and the whole round is repeated.
    for (int row = 0; row < 4; ++row) {
        for (;;) {
            bool drew_best = false;
            // All nine draws are taken even after entry 0 has turned up, because the tournament
            // does not stop early either.
            for (int d = 0; d < 9; ++d)
                drew_best |= draws.below(2) == 0;
            if (drew_best)  // entry 0 wins every heat it is drawn in
                break;
        }
        // Entry 0 names row 3, so every accepted pick is that row.
        expected.push_back(3);
    }
    GaRun run(f.context, p, f.tables);
    tournament_selection(run);
    EXPECT_EQ(pool_rows(f, 4), expected);
    EXPECT_EQ(f.random.seed, draws.seed);
}

TEST(Tournament, HeatsAndTies)
{
    struct Case {
        const char* name;
        std::vector<double> costs;
    };
    const Case cases[] = {{"distinct", {1, 2, 3, 4, 5, 6, 7}}, {"ties", {1, 1, 2, 2, 2, 3, 3}}, {"equal", {4, 4, 4, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CostEntry> sorted;
        for (std::size_t i = 0; i < c.costs.size(); ++i)
            sorted.push_back({c.costs[i], static_cast<std::int32_t>(i)});
        const auto size = static_cast<std::int32_t>(sorted.size());
        // Many seeds are tried so that ties and repeated candidates turn up in varied positions.
        for (std::uint32_t seed = 1; seed < 40; ++seed) {
            RandomSource random{seed};
            RandomSource draws{seed};
            // The expected winner: first drawn among the cheapest of each heat, then
            // the earliest heat among the cheapest heat winners.
            std::int32_t winner = -1;
            for (int heat = 0; heat < 3; ++heat) {
                std::int32_t heat_winner = -1;
                for (int k = 0; k < 3; ++k) {
                    const std::int32_t at = draws.below(size);
                    if (heat_winner < 0 || c.costs[static_cast<std::size_t>(at)] <
                                               c.costs[static_cast<std::size_t>(heat_winner)])
                        heat_winner = at;
                }
                if (winner < 0 ||
                    c.costs[static_cast<std::size_t>(heat_winner)] < c.costs[static_cast<std::size_t>(winner)])
                    winner = heat_winner;
            }
            // Compares entry numbers rather than costs, so with equal costs a wrong tie-break
            // still fails.
            EXPECT_EQ(play_tournament(sorted, size, random), winner) << seed;
            EXPECT_EQ(random.seed, draws.seed);
        }
    }
}

} // namespace
} // namespace rcplan::ga
