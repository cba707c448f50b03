#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "core/cost/cost_components.h"
#include "core/cost/cost_groups.h"
#include "core/cost/cost_reach.h"
#include "core/cost/cost_reporting.h"
#include "core/cost/cost_rows.h"
#include "core/network.h"

namespace rcplan {

// A network whose call weights add up to 0: its layouts have no price.
class ZeroCallWeightError : public std::runtime_error {
public:
    ZeroCallWeightError() : std::runtime_error("total call weight is 0") {}
};

// The cost of a layout: (sum of call_weight x vicinity + update_factor (10) x sum of the update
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

    // The words the reach sets of one pricing may take; fewer take them in more
    // slices, with the same results. For tests and benchmarks.
    void set_reach_budget_words(std::size_t words) noexcept { phases_.reporting.set_budget_words(words); }
    // Steps the tree of groups may take when the rows do not fit (-1: as many
    // as the rows would take words; 0: never the tree); the same results.
    void set_reach_tree_step_limit(std::int64_t steps) noexcept { phases_.reporting.set_tree_step_limit(steps); }

    // The work of the last call in the steps of a search over cells (a look at
    // one neighbour of a cell): an estimate from the counts of cells, runs,
    // components and reach words, the same for the same layout on any machine.
    std::int64_t last_work() const noexcept { return last_work_; }

    // The vicinity of every cell after the last call, position order.
    std::span<const std::int32_t> vicinity_grid() const noexcept { return vicinity_; }

    // What the last call found of the layout, valid until the next call: its
    // runs and groups, and the groups each group reaches when they fitted one
    // slice (null otherwise, and after a layout without reporting cells).
    const cost::Runs& runs() const noexcept { return phases_.runs; }
    const cost::Groups& groups() const noexcept { return phases_.groups; }
    const cost::ReachSets* whole_reach() const noexcept { return whole_reach_ ? &phases_.reach : nullptr; }

private:
    // The phases of the fast algorithm and their work arrays, kept between calls
    // so that pricing a layout allocates nothing once the arrays have grown to
    // the network's size.
    struct Phases {
        cost::CellRows rows;
        cost::Runs runs;
        cost::Components components;
        cost::DiagonalSteps steps;
        cost::Groups groups;
        cost::ReachSets reach;
        cost::ReportingPricing reporting;
    };

    double price(const Network& network, const std::int32_t* layout);

    std::atomic<std::int64_t>* evaluation_count_;
    std::vector<std::int32_t> vicinity_;
    Phases phases_;
    std::int64_t last_work_ = 0;
    bool whole_reach_ = false;
};

// The literal definition, one flood fill per cell from a fresh copy of the grid in
// column-major order: O(cells^2). Only for checking LayoutCost in tests and
// benchmarks. Fills `vicinity` (position order) when given. Counts nothing.
double reference_layout_cost(const Network& network, std::vector<std::int32_t>* vicinity = nullptr);

} // namespace rcplan
