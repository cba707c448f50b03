#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "core/random_source.h"

#include "ga/ga_run.h"

namespace rcplan::ga {

// The first row crossover and mutation may change: 0 in elite mode; in standard
// mode elite_count rounded up to an even number.
std::int32_t first_open_row(const GaParameters& parameters);

// "-----------Populacja po selekcji:" and the mating pool, two lines a row.
void trace_selected_population(GaRun& run);

// Pairs (first_open_row, +1), (+2, +3), ... while the second row exists: one real
// draw each; at most crossover_probability, one integer draw below cell_count is
// the cut and the genes from the cut on are exchanged. draw_crossover only plans
// the exchange in run.breeding (whose parents selection planned);
// one_point_crossover crosses the population's rows in place.
void draw_crossover(GaRun& run);
void one_point_crossover(GaRun& run);

// Rows first_open_row .. P-2: one real draw per gene in order; below
// mutation_probability the gene flips (1 becomes 0, every other value 1).
// draw_mutation plans the flips in run.breeding; `row_done`, when given, is
// called with i + 1 once row i's are drawn. mutation flips the population's
// genes in place.
void draw_mutation(GaRun& run, const std::function<void(std::int32_t)>& row_done = {});
void mutation(GaRun& run);

// One row's mutation: gene i takes the i-th next real draw of `random`.
void mutate_genes(std::span<std::int32_t> genes, RandomSource& random, double probability);

// "-----------Populacja po selekcji,krzyzowaniu i mutacji" and the new population.
void trace_new_population(GaRun& run);

} // namespace rcplan::ga
