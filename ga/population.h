#pragma once

#include <cstdint>

#include "ga/ga_run.h"

namespace rcplan::ga {

// Fills population rows 0 .. P-1 with fresh random preparations of the network
// (copies of the loaded layout for a loaded network), prices each, resets the best
// of the run with the first, and traces them. Draws what the preparation draws.
void generate_initial_population(GaRun& run);

// Prices every row into cost_table (entry k = (cost of row k, k)), lowers the best
// of the run on a strictly lower cost, and traces the rows with their costs.
// Leaves the last row's layout in the network's reporting flags.
void evaluate_population(GaRun& run, std::int32_t generation);

// Sorts cost_table entries 0 .. P-1 by cost, stable (the bubble sort of P full
// passes), and traces the sorted population numbered by evaluation row + 1.
void sort_population(GaRun& run);

} // namespace rcplan::ga
