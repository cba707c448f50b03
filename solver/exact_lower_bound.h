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

// The rows of a network of up to 10 x 10 cells cut into bands of the given
// heights from the top (they must add up to the network's size, each band at
// most 64 cells), each band's optimum priced on its own (region_optimum). Every
// cell's term in a layout of the whole network with a reporting cell is at least
// its term in its band's pricing of the band's part of that layout, so the
// bands' optima add up to a total below every such layout's; the empty layout is
// priced apart and the smaller of the two is the bound. The bands share `seconds`
// (0: no limit): a first pass over them, the lowest first, in half of it, each
// getting an equal share of what is left when it starts, then the bands it left
// unproven solved again, each with an equal share of the rest; a band stopped by
// its share or by options.stop gives its stopped bound (timed_region_optimum),
// the larger of its two passes'. Uses options.threads and options.stop only.
LowerBound banded_lower_bound(const CellMaskCost& cost, const std::vector<std::int32_t>& band_heights,
                              double seconds, const ExactOptions& options);
// The bands come out in the order of their rows, from the top.

// Bands of `rows` rows each, the last one taking what is left.
std::vector<std::int32_t> even_bands(std::int32_t size, std::int32_t rows);

// The bands banded_lower_bound takes by default for a network size: as many rows
// per band as keeps a band's search within a few minutes (8 cells x 4 rows
// proves in seconds, 10 x 4 in minutes).
std::vector<std::int32_t> default_bands(std::int32_t size);

// Other cuts of a network size into bands, tried after default_bands when time is
// left: each cut loses what crosses its own lines, so the best of several bounds
// closer (default_bands first).
std::vector<std::vector<std::int32_t>> band_cuts(std::int32_t size);

// banded_lower_bound of each cut in turn while `seconds` last (0: every cut,
// without a limit): the first gets all the time, each next one what is left; the
// largest bound is returned, with the index of its cut in `best_cut`.
LowerBound best_banded_lower_bound(const CellMaskCost& cost, const std::vector<std::vector<std::int32_t>>& cuts,
                                   double seconds, const ExactOptions& options, std::size_t* best_cut = nullptr);

// region_optimum stopped after `seconds` (0: never) or by options.stop. When
// stopped, the cells before its stopped stage, which its bound takes each at its
// cheapest, are priced together in a tenth of the time more (at least a second):
// the larger of the two bounds is kept.
RegionOptimum timed_region_optimum(const CellMaskCost& cost, const std::vector<std::int32_t>& positions,
                                   double seconds, const ExactOptions& options);

} // namespace rcplan::solver
