#pragma once

#include <cstdint>

#include "ga/ga_run.h"

namespace rcplan::ga {

// Statistics of cost_table entries 0 .. P-1 (unsorted, right after evaluation):
// the first cost replaced only by a strictly smaller (larger) one; the costs added
// in order and divided by P.
double generation_minimum(const GaRun& run);
double generation_maximum(const GaRun& run);
double generation_average(const GaRun& run);

// One generation g (shown as g + 1), from its trace header to its cost-pane line.
void run_generation(GaRun& run, eksperyment& record, std::int32_t g);

// The record's result fields after the last generation, in their fixed order.
void fill_record(GaRun& run, eksperyment& record);

} // namespace rcplan::ga
