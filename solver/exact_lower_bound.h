#pragma once

#include <cstdint>
#include <vector>

#include "core/cost/cell_mask_cost.h"
#include "solver/exact_branch_and_bound.h"
#include "solver/exact_search.h"

namespace rcplan::solver {

// One band of rows and what its search gave.
struct BandBound {
    std::int32_t first_row = 0;
    std::int32_t rows = 0;
    RegionOptimum optimum;
};

// A proven lower bound on the total of every layout of a network.
struct LowerBound {
    std::int64_t total = 0;
    std::vector<BandBound> bands;
    std::int64_t nodes = 0;
    bool complete = false;  // every band's optimum proven (no band was stopped)
};

// The rows of a network of up to 10 x 10 cells cut into bands of `band_rows` rows
// (the last band takes what is left), each band's optimum priced on its own
// (region_optimum). Every cell's term in a layout of the whole network with a
// reporting cell is at least its term in its band's pricing of the band's part of
// that layout, so the bands' optima add up to a total below every such layout's;
// the empty layout is priced apart and the smaller of the two is the bound. The
// bands share `seconds` (0: no limit), each getting an equal share of what is left
// when it starts; a band stopped by its share or by options.stop gives its
// stopped bound (each cell fixed before its stopped stage at its cheapest). The
// search's threads are options.threads; its progress and stage callbacks are not
// used.
LowerBound banded_lower_bound(const CellMaskCost& cost, std::int32_t band_rows, double seconds,
                              const ExactOptions& options);

// region_optimum stopped after `seconds` (0: never) or by options.stop.
RegionOptimum timed_region_optimum(const CellMaskCost& cost, const std::vector<std::int32_t>& positions,
                                   double seconds, const ExactOptions& options);

// The rows per band banded_lower_bound takes by default for a network size: the
// most that keeps a band's search within minutes.
std::int32_t default_band_rows(std::int32_t size) noexcept;

} // namespace rcplan::solver
