/*
 * Turns the sorted cost_table into a plan of parents, one for each population row, held in
 * run.breeding. Roulette and ranking build cumulative bounds and spin a wheel over them, while the
 * tournament compares drawn positions directly; both routes pass a chooser to fill_mating_pool,
 * which maps sorted positions to population rows. The draw functions stop at the plan, and the
 * selection operators also breed it into the population. cost_table must be sorted beforehand, and
 * in elite mode the excluded costs must be recorded too, because is_refused reads both.
 */
#include "ga/selection.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "ga/population.h"

namespace rcplan::ga {

namespace {

// Rows `first` .. P-1 of the mating pool chosen from the sorted population by
// `choose()` (a sorted position); rows before `first` keep their sorted entry.
// Only the plan is made: run.breeding names each row's parent.
template <typename Choose>
void fill_mating_pool(GaRun& run, std::int32_t first, Choose choose)
{
    const std::int32_t size = run.population_size();
    Breeding& plan = run.breeding;
    plan.reset(size, run.cell_count());
    for (std::int32_t row = 0; row < size; ++row) {
        // Protected rows never call choose(), so they use up no random draws.
        const std::int32_t source = row < first ? row : choose();
        // choose() gives a sorted position, not a population row; the entry's index makes the
        // translation.
        plan.parent[static_cast<std::size_t>(row)] = run.tables.cost_table[static_cast<std::size_t>(source)].index;
    }
}

bool elite_mode(const GaRun& run) { return run.parameters.selection_mode == SelectionMode::elite; }

std::int32_t pool_size(const GaRun& run) { return elite_mode(run) ? run.parameters.elite_size : run.population_size(); }

std::int32_t first_chosen_row(const GaRun& run)
{
    return elite_mode(run) ? 0 : elite_count(run.population_size(), run.parameters.elite_fraction());
}

std::span<const CostEntry> sorted_entries(const GaRun& run)
{
    return {run.tables.cost_table.data(), static_cast<std::size_t>(run.population_size())};
}

// Spins the wheel for every chosen row; in elite mode a refused choice is spun again.
void spin_mating_pool(GaRun& run, std::span<const double> bounds)
{
    RandomSource& random = run.context.random;
    const bool refusing = elite_mode(run);
    fill_mating_pool(run, first_chosen_row(run), [&] {
        for (;;) {
            // A refused spin has still used its draw, so refusals shift every later draw of the
            // run.
            const std::int32_t j = spin(bounds, random.real());
            if (!refusing || !is_refused(run.tables, run.tables.cost_table[static_cast<std::size_t>(j)].cost))
                return j;
        }
    });
}

} // namespace

std::int32_t elite_count(std::int32_t population_size, double elite_fraction)
{
    // The product rounded to a double, and the exact rounding error it left.
    const double p = static_cast<double>(population_size);
    const double product = p * elite_fraction;
    const double error = std::fma(p, elite_fraction, -product);
    double rounded = std::nearbyint(product);
    // Corrects a product that only rounding turned into a half. For 10 rows and a fraction of
    // 0.15, the double lies just below 0.15, so product is 1.5 but error is negative, and the
    // result is 1 where nearbyint gave 2. A true half, such as 10 x 0.25, has error 0 and keeps
    // the even 2.
    if (product - std::floor(product) == 0.5 && error != 0)
        rounded = error > 0 ? std::floor(product) + 1 : std::floor(product);
    return static_cast<std::int32_t>(rounded);
}

void record_excluded_costs(GaRun& run)
{
    GaTables& tables = run.tables;
    const std::int32_t size = run.population_size();
    // non_elite_count must not exceed the population size, or the index drops below 0.
    for (std::int32_t i = 0; i < tables.non_elite_count; ++i)
        tables.excluded_costs.add(tables.cost_table[static_cast<std::size_t>(size - 1 - i)].cost);
}

bool is_refused(const GaTables& tables, double cost)
{
    // Refusal goes by exact cost, so a pool entry that ties with an excluded one is refused too.
    // Exempting the best cost keeps entry 0 acceptable, which gives the redraw loops a way to end.
    return cost != tables.cost_table[0].cost && tables.excluded_costs.contains(cost);
}

std::vector<double> roulette_bounds(std::span<const CostEntry> pool, std::int32_t population_size)
{
    double largest = 0.0;
    for (const CostEntry& entry : pool)
        if (entry.cost > largest)
            largest = entry.cost;
    double total = 0;
    // The pool is sorted and not empty, so equal ends mean equal costs. Every difference below is
    // then 0, and this seed keeps the divisor nonzero for nonzero costs; all bounds become 1 and
    // entry 0 wins.
    if (pool.front().cost == pool.back().cost)
        total = population_size * pool.front().cost;
    std::vector<double> bounds(pool.size());
    for (std::size_t i = 0; i < pool.size(); ++i) {
        // Cheaper entries get wider slots. Costs 2, 4, 6 give widths 4, 2, 0 and running totals 4,
        // 6, 6, hence bounds 0.667, 1, 1.
        total += largest - pool[i].cost;
        bounds[i] = total;
    }
    if (total == 0) {
        // Every cost equal and zero: the all-equal rule, every spin takes entry 0.
        std::fill(bounds.begin(), bounds.end(), 1.0);
        return bounds;
    }
    for (double& bound : bounds)
        bound /= total;
    return bounds;
}

std::vector<double> ranking_bounds(std::int32_t pool_size, std::int32_t population_size)
{
    std::vector<double> weights(static_cast<std::size_t>(pool_size));
    double total = 0;
    for (std::int32_t i = 0; i < pool_size; ++i) {
        // The weight depends on rank alone and needs a population above 1. Five rows give 2, 1.5,
        // 1, 0.5, 0; a pool of the first three sums to 4.5, with bounds of about 0.444, 0.778, 1.
        weights[static_cast<std::size_t>(i)] =
            2.0 * static_cast<double>(population_size - 1 - i) / static_cast<double>(population_size - 1);
        total += weights[static_cast<std::size_t>(i)];
    }
    double running = 0;
    for (double& weight : weights) {
        running += weight / total;
        weight = running;
    }
    return weights;
}

std::int32_t spin(std::span<const double> bounds, double draw) noexcept
{
    // On equal bounds the earlier entry wins, so a zero-width slot after another is never chosen.
    for (std::size_t j = 0; j < bounds.size(); ++j)
        if (draw <= bounds[j])
            return static_cast<std::int32_t>(j);
    // Rounding can leave the last bound just under 1, and a draw above it lands here.
    return 0;
}

std::int32_t play_tournament(std::span<const CostEntry> sorted, std::int32_t pool_size, RandomSource& random)
{
    std::int32_t winner = 0;
    double winner_cost = 0;
    for (int heat = 0; heat < 3; ++heat) {
        std::int32_t heat_winner = 0;
        double heat_cost = 0;
        for (int candidate = 0; candidate < 3; ++candidate) {
            const std::int32_t position = random.below(pool_size);
            const double cost = sorted[static_cast<std::size_t>(position)].cost;
            // The first candidate must replace the placeholder cost of 0, which no positive cost
            // could beat.
            if (candidate == 0 || cost < heat_cost) {
                heat_winner = position;
                heat_cost = cost;
            }
        }
        if (heat == 0 || heat_cost < winner_cost) {
            winner = heat_winner;
            winner_cost = heat_cost;
        }
    }
    return winner;
}

void draw_roulette(GaRun& run)
{
    run.trace("-----------Kolo ruletki:");
    const std::span<const CostEntry> pool = sorted_entries(run).first(static_cast<std::size_t>(pool_size(run)));
    const std::vector<double> bounds = roulette_bounds(pool, run.population_size());
    if (run.tracing) {
        for (std::size_t i = 0; i < pool.size(); ++i) {
            run.line.assign("Przedzial ruletki dla chromosomu nr");
            run.line += std::to_string(pool[i].index + 1);
            run.line += ": ";
            run.line += format_number(bounds[i], run.context.decimal_separator);
            run.trace(run.line);
        }
    }
    spin_mating_pool(run, bounds);
}

void draw_ranking(GaRun& run)
{
    const std::vector<double> bounds = ranking_bounds(pool_size(run), run.population_size());
    spin_mating_pool(run, bounds);
}

void draw_tournament(GaRun& run)
{
    RandomSource& random = run.context.random;
    const std::span<const CostEntry> sorted = sorted_entries(run);
    const std::int32_t pool = pool_size(run);
    const bool refusing = elite_mode(run);
    fill_mating_pool(run, first_chosen_row(run), [&] {
        for (;;) {
            // A refusal replays the whole tournament, using nine more draws.
            const std::int32_t winner = play_tournament(sorted, pool, random);
            if (!refusing || !is_refused(run.tables, sorted[static_cast<std::size_t>(winner)].cost))
                return winner;
        }
    });
}

void roulette_selection(GaRun& run)
{
    draw_roulette(run);
    // Breeding replaces the rows but not cost_table, whose indices still refer to the rows before
    // selection.
    breed_in_place(run);
}

void ranking_selection(GaRun& run)
{
    draw_ranking(run);
    breed_in_place(run);
}

void tournament_selection(GaRun& run)
{
    draw_tournament(run);
    breed_in_place(run);
}

void select_mating_pool(GaRun& run)
{
    // Only the plan is filled, so crossover and mutation can add to it before the rows are bred.
    switch (run.parameters.selection_method) {
    case SelectionMethod::roulette:
        draw_roulette(run);
        break;
    case SelectionMethod::ranking:
        draw_ranking(run);
        break;
    case SelectionMethod::tournament:
        draw_tournament(run);
        break;
    }
}

} // namespace rcplan::ga
