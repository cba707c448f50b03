#pragma once

// The last phase of LayoutCost: the vicinity of every ordinary cell (the largest
// vicinity among the reporting cells its group reaches), the vicinity grid and
// the sums of the price.

#include <cstdint>

#include "core/cost/cost_components.h"
#include "core/cost/cost_groups.h"
#include "core/cost/cost_reporting.h"
#include "core/cost/cost_rows.h"
#include "core/cost/cost_sum.h"

namespace rcplan::cost {

// A group's largest vicinity includes that of every group it steps to; those
// have smaller numbers and are final when it comes. `largest` is per group.
void pass_largest_down(const Groups& groups, std::int32_t* largest);

struct PriceSums {
    PagingSum paging = 0;         // call weight x vicinity over every cell
    std::int64_t update_sum = 0;  // update weights of the reporting cells
};

// Fills the runs with their groups' largest vicinities (which ends the use of
// `vicinity` as the run of each cell), then puts back the reporting cells, and
// adds up both sums.
PriceSums price_ordinary_cells(const Network& network, const CellRows& rows, const Runs& runs, const Groups& groups,
                               const std::int32_t* largest, const ReportingPricing& reporting,
                               std::int32_t* vicinity);

} // namespace rcplan::cost
