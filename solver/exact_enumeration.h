#pragma once

#include <cstdint>

#include "solver/exact_pricer.h"
#include "solver/exact_search.h"

namespace rcplan::solver {

// Largest network the complete enumeration takes: 2^cells layouts.
inline constexpr std::int32_t largest_enumerated_cell_count = 36;

// Prices every layout of the network, the empty one included, in Gray-code order
// (consecutive layouts differ in one cell), the sequence cut into contiguous
// blocks that the threads take in turn, each starting from its first layout.
// Throws ExactSolverError above largest_enumerated_cell_count cells.
ExactResult enumerate_layouts(const MaskPricer& pricer, const ExactOptions& options);

// Seconds the enumeration is likely to take on `threads` threads, from timing a
// few thousand layouts on this one.
double enumeration_seconds_estimate(const MaskPricer& pricer, unsigned threads);

} // namespace rcplan::solver
