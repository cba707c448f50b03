#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/random_source.h"
#include "ga/ga_run.h"

namespace rcplan::ga {

// The number of rows standard mode protects: population_size x elite_fraction
// taken exactly (the double's true value, not a rounded product), rounded to the
// nearest integer with an exact half to even.
std::int32_t elite_count(std::int32_t population_size, double elite_fraction);

// Elite mode, right after sort_population: appends the costs of the sorted entries
// P-1, P-2, ..., P-non_elite_count to excluded_costs.
void record_excluded_costs(GaRun& run);

// Elite mode: a chosen pool entry is refused when its cost differs from the
// generation's best cost and equals a recorded excluded cost.
bool is_refused(const GaTables& tables, double cost);

// The wheel's normalised bounds for the roulette and the ranking over the first
// `pool_size` sorted entries (exposed for tests).
std::vector<double> roulette_bounds(std::span<const CostEntry> pool, std::int32_t population_size);
std::vector<double> ranking_bounds(std::int32_t pool_size, std::int32_t population_size);
// The smallest j with draw <= bounds[j]; 0 if there is none.
std::int32_t spin(std::span<const double> bounds, double draw) noexcept;

// One tournament over pool positions below `pool_size`: three heats of three
// integer draws, the cheapest candidate of each heat (the earliest on a tie) and the
// cheapest heat winner (the earliest heat on a tie). Returns the pool position.
std::int32_t play_tournament(std::span<const CostEntry> sorted, std::int32_t pool_size, RandomSource& random);

// The three selection operators, each in the variant of the run's selection mode.
// On return `population` rows 0 .. P-1 hold the mating pool: in standard mode the
// elite_count cheapest chromosomes, then the chosen ones in the order drawn; in
// elite mode only chosen ones. cost_table is unchanged. Only the roulette traces.
void roulette_selection(GaRun& run);
void ranking_selection(GaRun& run);
void tournament_selection(GaRun& run);

// The draws of the three operators: the mating pool is only planned, run.breeding
// naming each row's parent; the population is unchanged.
void draw_roulette(GaRun& run);
void draw_ranking(GaRun& run);
void draw_tournament(GaRun& run);
// The draws of the run's selection method (the plan only, as above).
void select_mating_pool(GaRun& run);

} // namespace rcplan::ga
