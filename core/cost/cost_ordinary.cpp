/*
 * Turns each group's largest vicinity into a value for every cell and into the two sums of the
 * price. price_ordinary_cells takes `largest` as final, so pass_largest_down has to be run on it
 * beforehand. Runs are filled first and reporting cells written after them, so the reporting
 * values stand whatever the filling left at their positions.
 */
#include "core/cost/cost_ordinary.h"

namespace rcplan::cost {

void pass_largest_down(const Groups& groups, std::int32_t* largest)
{
    const std::int32_t* start = groups.edge_start();
    const std::int32_t* edges = groups.edges();
    const std::int32_t count = groups.count();
    // Ascending order makes one pass enough. If groups 1, 2 and 3 start with 7, 4 and 5 and group
    // 3 steps to both others, it becomes 7, and a group 4 stepping to 3 then sees that 7.
    for (std::int32_t s = 1; s < count; ++s) {
        std::int32_t value = largest[s];
        for (std::int32_t e = start[s]; e < start[s + 1]; ++e)
            value = std::max(value, largest[edges[e]]);
        largest[s] = value;
    }
}

// A row's part of the paging sum fits 64 bits (at most a thousand cells, each
// below 2^51 in size), so it is summed in 64 bits and added to the wide total
// once per row.
PriceSums price_ordinary_cells(const Network& network, const CellRows& rows, const Runs& runs, const Groups& groups,
                               const std::int32_t* largest, const ReportingPricing& reporting,
                               std::int32_t* vicinity)
{
    const std::int64_t* suffix = rows.call_suffix();
    const std::int32_t* run_group = groups.of_run();
    const std::int32_t* run_start = runs.start();
    const std::int32_t* run_length = runs.length();
    const std::int32_t n = rows.size();
    const std::int32_t cells = n * n;
    const std::int32_t run_count = runs.count();
    PriceSums sums;
    std::int32_t k = 0;
    for (std::int32_t r = 0; r < n; ++r) {
        // Each row has n + 1 suffix entries but n positions. For n = 10 and r = 2 the offset is 22
        // - 20 = 2, so position 23 reads entry 25, column 3 of that row.
        const std::int64_t* row_suffix = suffix + at(r) * at(n + 1) - r * n;  // indexed by position
        const std::int32_t row_end = (r + 1) * n;
        std::int64_t row_paging = 0;
        // k carries on from row to row, which relies on runs being sorted by start and none
        // crossing a row's end.
        for (; k < run_count && run_start[k] < row_end; ++k) {
            const std::int32_t value = largest[run_group[k]];
            const std::int32_t begin = run_start[k];
            const std::int32_t length = run_length[k];
            // The difference of two suffix sums is the run's call weight. Weights 2, 5, 1, 4 have
            // suffixes 12, 10, 5, 4, 0, so a run of 2 from column 1 gives 10 - 4 = 6.
            row_paging += static_cast<std::int64_t>(value) * (row_suffix[begin] - row_suffix[begin + length]);
            fill_run(vicinity, cells, begin, length, value);
        }
        sums.paging += row_paging;
    }
    const Cell* cell = network.cells().data();
    const std::int32_t* reporting_at = reporting.listed_at();
    const std::int32_t* reporting_vicinity = reporting.listed_vicinity();
    std::int64_t updates = 0;
    for (std::int32_t i = 0; i < reporting.listed_count(); ++i) {
        const std::int32_t p = reporting_at[i];
        const std::int32_t value = reporting_vicinity[i];
        vicinity[p] = value;
        sums.paging += static_cast<std::int64_t>(value) * cell[p].call_weight;
        updates += cell[p].update_weight;
    }
    const std::int32_t* isolated = reporting.isolated_at();
    for (std::int32_t i = 0; i < reporting.isolated_count(); ++i) {
        // An isolated reporting cell has vicinity 1, itself alone, so its call weight is added
        // without a product.
        const std::int32_t p = isolated[i];
        vicinity[p] = 1;
        sums.paging += cell[p].call_weight;
        updates += cell[p].update_weight;
    }
    sums.update_sum = updates;
    return sums;
}

} // namespace rcplan::cost
