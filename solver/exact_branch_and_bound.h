#pragma once

#include <cstdint>
#include <vector>

#include "solver/exact_pricer.h"
#include "solver/exact_search.h"

namespace rcplan::solver {

// What the branch and bound did besides its result.
struct BranchAndBoundReport {
    std::int64_t descent_total = 0;  // the first upper bound, from the descent
    // When the search was stopped: a total no layout goes below, for the gap.
    std::int64_t lower_bound = 0;
    // The nodes bounded for each suffix problem, the whole network (cells 0 on) first.
    std::vector<std::int64_t> nodes_by_stage;
};

// The optimum by branch and bound over the cells in position order, in the way of
// a Russian doll search: the problems of the cells from q on, priced on their own
// (MaskPricer::region_bound), are solved from the last cell back to the first, and
// the optimum of each bounds what the cells after any prefix still add. A node
// with the cells from p to q - 1 fixed is bounded by the fixed cells priced on their
// own plus the optimum of the cells from q on; it is cut off once that exceeds the
// best total found (reaches it, where ties need not be counted). The first upper
// bound comes from a first-improvement descent with restarts.
//
// Needs weights of 0 or more (throws ExactSolverError otherwise).
ExactResult branch_and_bound(const MaskPricer& pricer, const ExactOptions& options,
                             BranchAndBoundReport* report = nullptr);

// A first-improvement descent over single-cell flips from a few starts, each
// layout priced whole; returns the best layout found, never the empty one.
LayoutMask descent_layout(const MaskPricer& pricer, int restarts);

} // namespace rcplan::solver
