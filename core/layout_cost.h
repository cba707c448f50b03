#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "core/network.h"

namespace rcplan {

// A network whose call weights add up to 0: its layouts have no price.
class ZeroCallWeightError : public std::runtime_error {
public:
    ZeroCallWeightError() : std::runtime_error("total call weight is 0") {}
};

// The cost of a layout: (sum of call_weight x vicinity + 10 x sum of the update
// weights of reporting cells) / total_call_weight. The vicinity of a reporting
// cell is 1 + the ordinary cells reachable from it through ordinary cells by the
// six moves (r-1,c) (r+1,c) (r,c-1) (r,c+1) (r-1,c-1) (r+1,c-1); that of an
// ordinary cell is the largest vicinity among the reporting cells it reaches that
// way, 0 when there is none. A layout with no reporting cell pages the whole
// network: every vicinity is cell_count.
//
// One object holds the work arrays of one thread and is reused between calls.
// Every call counts one evaluation in the shared counter.
class LayoutCost {
public:
    explicit LayoutCost(std::atomic<std::int64_t>& evaluation_count) : evaluation_count_(&evaluation_count) {}

    // Prices the layout in the network's reporting flags. Throws
    // ZeroCallWeightError, counting nothing, when total_call_weight is 0.
    double layout_cost(const Network& network);
    // Prices the given layout (position order) on the network's weights. Throws
    // std::invalid_argument, counting nothing, when it does not have cell_count values.
    double layout_cost(const Network& network, std::span<const std::int32_t> layout);
    // Counts a second evaluation of a layout whose cost is already known.
    void count_repeated_evaluation() noexcept { evaluation_count_->fetch_add(1, std::memory_order_relaxed); }

    // The vicinity of every cell after the last call, position order.
    std::span<const std::int32_t> vicinity_grid() const noexcept { return vicinity_; }

private:
    friend class CostEvaluation;

    // Work arrays of the fast algorithm, kept between calls so that pricing a layout
    // allocates nothing once the arrays have grown to the network's size.
    struct Work {
        std::vector<std::uint64_t> ordinary_rows;  // bit rows with a zero border: bit c + 1 of row r + 1 is cell (r, c)
        std::vector<std::int64_t> call_suffix;     // per row, the call weights of columns c .. n - 1
        std::vector<std::int32_t> run_start;       // a run: a row's maximal stretch of ordinary cells
        std::vector<std::int32_t> run_length;
        std::vector<std::int32_t> run_parent;      // union-find over runs
        std::vector<std::int32_t> run_group;       // component, later strongly connected group, of each run
        std::vector<std::int32_t> component_size;
        std::vector<std::int32_t> edge_from;       // one-way diagonal steps between components
        std::vector<std::int32_t> edge_to;
        std::vector<std::int32_t> adjacency_start;
        std::vector<std::int32_t> adjacency;
        std::vector<std::int32_t> dfs_index;
        std::vector<std::int32_t> dfs_low;
        std::vector<std::int32_t> dfs_stack;
        std::vector<std::int32_t> frame_node;
        std::vector<std::int32_t> frame_next;
        std::vector<std::int32_t> group_of_component;
        std::vector<std::int32_t> group_size;
        std::vector<std::int32_t> group_edge_start;
        std::vector<std::int32_t> group_edges;
        std::vector<std::int32_t> group_mark;
        std::vector<std::uint64_t> reach;          // per group that steps on, the groups it reaches, as bits
        std::vector<std::uint64_t> size_planes;    // bit b of every small group's size
        std::vector<std::int32_t> large_groups;    // groups too large for the planes
        std::vector<std::uint64_t> union_bits;
        std::vector<std::int32_t> reach_count;     // per group, the cells it reaches
        std::vector<std::int32_t> largest;         // per group, the largest reporting vicinity it reaches
        std::vector<std::int32_t> reporting_at;    // the reporting cells and their vicinities
        std::vector<std::int32_t> reporting_vicinity;
        std::vector<std::int32_t> isolated_at;        // reporting cells with only reporting cells around
        std::vector<std::int32_t> reporting_forward;  // the groups each moves into (only when reach is sliced)
        std::vector<std::uint8_t> column_stream;      // three rows interleaved column by column
        std::vector<std::int32_t> arc_steps;          // per neighbourhood pattern, the step to each arc
        std::int32_t arc_steps_size = -1;             // the network size arc_steps was made for
    };

    std::atomic<std::int64_t>* evaluation_count_;
    std::vector<std::int32_t> vicinity_;
    Work work_;
};

// The literal definition, one flood fill per cell from a fresh copy of the grid in
// column-major order: O(cells^2). Only for checking LayoutCost in tests and
// benchmarks. Fills `vicinity` (position order) when given. Counts nothing.
double reference_layout_cost(const Network& network, std::vector<std::int32_t>* vicinity = nullptr);

} // namespace rcplan
