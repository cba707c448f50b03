// The fast cost function, in phases (each in its own file):
//
//   cost_rows        the grid as rows of bits; runs, a row's maximal stretches of
//                    ordinary cells, joined where they touch
//   cost_components  the 4-connected components of ordinary cells, and the
//                    one-way diagonal steps between them
//   cost_groups      components that reach each other merged into strongly
//                    connected groups, numbered so that a group only steps to
//                    groups of smaller numbers
//   cost_reach       the groups each group reaches, as bit rows, each the OR of
//                    the rows of the groups it steps to; when they would not fit,
//   cost_reach_tree  each group below the step that reaches most, keeping only
//                    what that step does not reach
//   cost_reporting   every reporting cell: the union of the groups reached from
//                    the ordinary cells among its six moves
//   cost_ordinary    every ordinary cell: the largest vicinity among the
//                    reporting cells its group reaches, passed down the same order
//
// The passes touch a word per 64 cells, a few numbers per run and a few per
// reporting cell, with few data-dependent branches: random layouts make those
// mispredict.

#include "core/cost/layout_cost.h"

#include <algorithm>
#include <string>

#include "core/cost/cost_ordinary.h"
#include "core/cost/cost_sum.h"

namespace rcplan {

double LayoutCost::price(const Network& network, const std::int32_t* layout)
{
    const std::int32_t cells = network.cell_count();
    vicinity_.resize(static_cast<std::size_t>(cells));
    // The run of each ordinary cell is kept in the vicinity grid until the
    // values replace it at the end.
    std::int32_t* run_at = vicinity_.data();
    Phases& w = phases_;
    w.rows.read(network, layout);
    w.runs.find(w.rows, run_at);
    whole_reach_ = false;
    const std::int32_t reporting_count = cells - w.runs.ordinary_count();
    // Measured: a quarter of a step a cell for reading the grid, about three per
    // run, twenty per component, one per word of the reach sets.
    last_work_ = cells / 4 + 3 * static_cast<std::int64_t>(w.runs.count());
    if (reporting_count == 0) {
        // Nobody ever reported: a call pages the whole network.
        std::fill(vicinity_.begin(), vicinity_.end(), cells);
        PagingSum calls = 0;
        for (const Cell& cell : network.cells())
            calls += cell.call_weight;
        return cost_from_sums(calls * cells, 0, network.total_call_weight);
    }
    w.components.label(w.runs);
    w.steps.find(w.rows, run_at, w.components);
    w.groups.find(w.components.count(), w.steps.adjacency_start(), w.steps.adjacency(), w.components.size());
    w.groups.label_runs(w.components.of_run(), w.runs.count());
    w.groups.link(w.steps.from(), w.steps.to());
    const std::int64_t reach_rows = w.groups.count() - w.groups.sink_count();
    last_work_ += 20 * static_cast<std::int64_t>(w.components.count()) + reach_rows * ((w.groups.count() + 63) / 64) / 2;
    w.reporting.price(w.rows, run_at, w.groups, w.reach, reporting_count);
    whole_reach_ = w.reach.width() >= w.groups.count();
    std::int32_t* largest = w.reporting.largest();
    cost::pass_largest_down(w.groups, largest);
    const cost::PriceSums sums =
        cost::price_ordinary_cells(network, w.rows, w.runs, w.groups, largest, w.reporting, run_at);
    return cost_from_sums(sums.paging, sums.update_sum, network.total_call_weight);
}

double LayoutCost::layout_cost(const Network& network)
{
    if (network.total_call_weight == 0)
        throw ZeroCallWeightError();
    const double cost = price(network, nullptr);
    evaluation_count_->fetch_add(1, std::memory_order_relaxed);
    return cost;
}

double LayoutCost::layout_cost(const Network& network, std::span<const std::int32_t> layout)
{
    if (layout.size() != static_cast<std::size_t>(network.cell_count()))
        throw std::invalid_argument("layout of " + std::to_string(layout.size()) + " cells for a network of " +
                                    std::to_string(network.cell_count()) + " cells");
    if (network.total_call_weight == 0)
        throw ZeroCallWeightError();
    const double cost = price(network, layout.data());
    evaluation_count_->fetch_add(1, std::memory_order_relaxed);
    return cost;
}

} // namespace rcplan
