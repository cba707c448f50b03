#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "core/cost/component_cost.h"
#include "core/cost/cost_sum.h"
#include "core/cost/layout_cost.h"
#include "core/network.h"
#include "core/cost/padded_moves.h"

namespace rcplan {

// Prices a layout that differs from a known one in one or two cells by
// recomputing only the vicinities the change can reach, exactly (bit for bit)
// the cost a full pricing gives.
//
// A cell's vicinity depends only on the cells reachable from it through ordinary
// cells. So a changed cell d alters the vicinity of the cells that reach d that
// way (their reach, or the reporting cells they meet, changes), and of the
// ordinary cells that reach a reporting cell whose vicinity changed; every other
// cell keeps its value. The cells that reach d are found by searching backward
// from d; the reporting cells among them are counted again, and the ordinary
// ones take the largest vicinity they meet, handed backward from the largest
// down. The others lie in whole groups of the layout set that keep their steps,
// so they are taken group by group on the group graph: back from the groups
// that move into a recounted reporting cell, each group's new vicinity from its
// credit and the groups it steps to. A cell
// that does not reach d reaches in the changed layout exactly what it reached
// before: when the full pricing of the layout set kept the reach of its groups
// (one slice), a reporting cell is counted by a search through the cells that
// reach d plus the kept reach of the groups it steps out into; otherwise by a
// search forward over everything it reaches. When that work, counted in search steps, would pass the work of
// a full pricing of the layout (LayoutCost::last_work), the change is priced in
// full instead, and once most changes of a layout have been, the rest are priced
// in full at once; so is any change from or to a layout without reporting cells.
// Which way a change is priced depends only on the layout and on the changes
// this object priced on it before, never on timing; its cost on neither.
//
// One object serves one thread. The network's weights must not change while a
// layout is set.
class MoveCost {
public:
    // Every priced change counts one evaluation in `evaluation_count`.
    explicit MoveCost(std::atomic<std::int64_t>& evaluation_count);

    // Prices `layout` (position order) in full on the network's weights and keeps
    // what pricing a change needs. Counts nothing. Throws std::invalid_argument
    // when the layout does not have cell_count values, ZeroCallWeightError when
    // the total call weight is 0.
    double set_layout(const Network& network, std::span<const std::int32_t> layout);

    double cost() const noexcept { return cost_; }
    std::span<const std::int32_t> layout() const noexcept { return layout_; }
    // The vicinity of every cell of the layout set, position order.
    std::span<const std::int32_t> vicinity_grid() const noexcept { return vicinity_; }

    // The cost of the layout set with cell p given the flag `value`; with q given
    // `q_value` after it (when q is p, it ends with q_value). Counts one evaluation.
    double cost_with(std::int32_t p, std::int32_t value);
    double cost_with(std::int32_t p, std::int32_t value, std::int32_t q, std::int32_t q_value);

    // The flip of a move: a flag 0 becomes 1, every other flag 0.
    static constexpr std::int32_t flipped(std::int32_t value) noexcept { return value == 0 ? 1 : 0; }
    double flip_cost(std::int32_t p) { return cost_with(p, flipped(layout_[index(p)])); }
    // Both cells flipped, one after the other: a cell given twice is flipped twice.
    double pair_cost(std::int32_t p, std::int32_t q)
    {
        if (p == q)
            return cost_with(p, flipped(flipped(layout_[index(p)])));
        return cost_with(p, flipped(layout_[index(p)]), q, flipped(layout_[index(q)]));
    }

    // Fixes the budget of a change at `steps` search steps (each a look at one
    // neighbour of a cell) from the next set_layout on, instead of taking it
    // from the work of a full pricing, and tries every change by its reach; 0
    // goes back to the full pricing's work. Gives the same costs; for tests and
    // benchmarks.
    void set_step_budget(std::int64_t steps) noexcept { fixed_budget_ = steps; }

    // The words the reach sets of a full pricing may take (LayoutCost's own);
    // with fewer than the layout set needs, a change counts what a reporting
    // cell reaches by a search of its own. Same costs; for tests.
    void set_reach_budget_words(std::size_t words) noexcept
    {
        full_.set_reach_budget_words(words);
        fallback_.set_reach_budget_words(words);
        components_.set_budget_words(words);
        pivot_.set_budget_words(words);
    }

    // Makes the change part of the layout set. Counts nothing.
    void apply(std::int32_t p, std::int32_t value);

    // What the changes priced so far took: the cells whose vicinity was worked
    // out again, and how many changes were priced in full.
    struct Statistics {
        std::int64_t changes = 0;
        std::int64_t full_pricings = 0;
        std::int64_t component_pricings = 0;  // past the budget, priced on the graph of components
        std::int64_t cells_reworked = 0;   // over the changes priced by their reach
        std::int64_t search_steps = 0;     // over the same changes
        std::int64_t groups_reworked = 0;  // of the cells reworked, the groups taken as a whole
    };
    const Statistics& statistics() const noexcept { return statistics_; }

private:
    static std::size_t index(std::int32_t p) { return static_cast<std::size_t>(p); }
    // Cell states in the padded grid (core/padded_moves.h): a border of cells
    // outside the network spares every search its edge tests.
    static constexpr std::uint8_t reporting_cell = cost::reporting_cell;
    static constexpr std::uint8_t ordinary_cell = cost::ordinary_cell;
    static constexpr std::uint8_t outside = cost::outside;

    struct Change {
        std::int32_t p;
        std::int32_t value;
    };
    double price_change(std::span<const Change> changes);
    // The new paging sum, or false when the work passed the budget.
    bool price_by_reach(std::span<const std::int32_t> changed, PagingSum& paging);
    double price_in_full(std::span<const Change> changes);
    double price_on_components(std::span<const Change> changes, std::span<const std::int32_t> changed,
                               std::int64_t update_sum);
    void take_sums();

    std::int32_t count_forward(std::int32_t r);
    std::int32_t cells_of_groups(std::int32_t met_count, std::int32_t top);
    // Whether padded cell y is among the cells that reach a changed cell.
    bool reaches_change(std::int32_t y) const noexcept
    {
        const AreaCell& cell = area_cell_[index(y)];
        return cell.mark == area_epoch_ && cell.slot < near_count_;
    }
    void next_group_epoch()
    {
        if (++group_epoch_ == 0) {
            std::fill(group_mark_.begin(), group_mark_.end(), 0u);
            group_epoch_ = 1;
        }
    }
    // Adds group g to the groups met unless it is there; the new count.
    std::int32_t meet_group(std::int32_t g, std::int32_t met_count, std::int32_t& top) noexcept
    {
        if (group_mark_[index(g)] == group_epoch_)
            return met_count;
        group_mark_[index(g)] = group_epoch_;
        met_groups_[index(met_count)] = g;
        top = std::max(top, g);
        return met_count + 1;
    }
    void take_groups();
    std::int32_t component_of(std::int32_t x);
    std::int32_t reporting_vicinity(std::int32_t r);
    // With the groups' reach at hand: what every component among the cells that
    // reach a change reaches, at once (false past the budget); then a reporting
    // cell's vicinity from the components and groups it moves into.
    bool build_near_reach();
    std::int32_t near_reporting_vicinity(std::int32_t r);
    std::int32_t cells_of_closed_groups(const cost::Word* bits, std::size_t words);
    void add_group_reach(cost::Word* bits, std::int32_t g);
    void join_set(cost::Word* near_bits, cost::Word* far_bits, std::int32_t set);

    std::atomic<std::int64_t>* evaluation_count_;
    std::atomic<std::int64_t> uncounted_{0};
    LayoutCost full_;      // the layout set; its groups and reach stay until the next set_layout
    LayoutCost fallback_;  // the changes priced in full
    // The changes past the budget, on the layout set's components: made at the
    // first such change of a layout, and given up for the layout when its
    // groups' reach does not fit one slice.
    cost::ComponentPricer components_;
    bool components_ready_ = false;
    bool components_fit_ = true;
    std::vector<std::int32_t> flipped_;
    // Pairs come in runs that share their first change (a tabu step lists them
    // so): when two such changes in a row share it, the layout set with that
    // change made is priced once and the pairs that follow are priced as one
    // change of it.
    bool price_pair_on_pivot(std::span<const Change> changes, PagingSum& paging);
    cost::ComponentPricer pivot_;
    std::vector<std::int32_t> pivot_layout_;
    Change pivot_change_{-1, 0};  // the change pivot_ is set with; p -1 for none
    Change last_first_{-1, 0};    // the first change of the last pair priced on components
    const Network* network_ = nullptr;
    std::int32_t n_ = 0;
    std::vector<std::int32_t> layout_;
    std::vector<std::int32_t> vicinity_;
    // The layout set in a grid of n + 2 rows of n + 2 cells, with a border of
    // cells outside the network: per cell its kind, vicinity and call weight.
    std::vector<std::uint8_t> ordinary_;
    std::vector<std::int32_t> padded_vicinity_;
    std::vector<std::int32_t> padded_call_;
    PagingSum paging_ = 0;
    std::int64_t update_sum_ = 0;
    std::int32_t reporting_count_ = 0;
    double cost_ = 0;

    // Work of one change. A cell is in the area of the change when its mark in
    // area_cell_ holds the change's number; beside it, its index in area_ (valid
    // in the area): most looks read both. seen_mark_ marks the cells of one
    // forward search.
    struct AreaCell {
        std::uint32_t mark;
        std::int32_t slot;
    };
    std::vector<AreaCell> area_cell_;
    std::vector<std::uint32_t> seen_mark_;
    std::uint32_t area_epoch_ = 0;
    std::uint32_t seen_epoch_ = 0;
    // Buffers of one change, each as large as the padded grid.
    std::vector<std::int32_t> area_;       // the cells whose vicinity may change
    std::vector<std::int32_t> new_value_;  // per cell of area_, its new vicinity
    std::vector<std::int32_t> queue_;
    std::vector<std::int32_t> forward_;
    // The components met in one change, numbered in the order met.
    std::vector<std::uint32_t> component_mark_;
    std::vector<std::int32_t> component_id_;
    std::vector<std::int32_t> component_size_;
    std::vector<std::uint8_t> component_closed_;
    // The cells reached from several sets joined (near_reporting_vicinity).
    std::vector<cost::Word> near_union_;
    std::size_t near_words() const noexcept { return (static_cast<std::size_t>(near_count_) + 63) / 64; }
    std::vector<std::int32_t> diagonal_;
    // The components among the cells that reach a change, taken together: the
    // strongly connected sets of them (numbered so that a set reaches only
    // lower numbers), per set the cells of that kind it reaches (bits of their
    // places in area_, near_words() a set) and the groups of the others it
    // reaches (bits of the group numbers, closed under their reach, far_words_
    // a set), and its two counts (-1 until needed).
    std::vector<std::int32_t> set_of_component_;
    std::vector<std::int32_t> component_edge_start_;
    std::vector<std::int32_t> component_edges_;  // a component number, or -1 - a group
    std::vector<std::int32_t> set_members_;
    std::vector<std::int32_t> set_member_start_;
    std::vector<cost::Word> set_near_bits_;
    std::vector<cost::Word> set_far_bits_;
    std::vector<std::int32_t> set_near_cells_;
    std::vector<std::int32_t> set_far_cells_;
    std::vector<std::int32_t> set_first_slot_;  // the place in area_ of one cell of each set
    std::vector<std::int32_t> tarjan_index_;
    std::vector<std::int32_t> tarjan_low_;
    std::vector<std::int32_t> tarjan_stack_;
    std::vector<std::int32_t> tarjan_calls_;
    std::vector<cost::Word> far_union_;
    std::size_t far_words_ = 0;
    std::vector<std::uint64_t> order_;     // ordinary cells of the area by the largest value they meet
    std::vector<std::uint64_t> order_scratch_;
    std::int32_t area_count_ = 0;
    // The first near_count_ cells of area_ reach a changed cell; the others
    // only meet a reporting cell that does.
    std::int32_t near_count_ = 0;
    // The groups of the layout set and what they reach, when its reach sets
    // fitted one slice (reach_ null otherwise): per padded cell its group, 0
    // at reporting and outside cells. An ordinary cell that reaches no changed
    // cell reaches in the changed layout exactly what its group reached.
    const cost::ReachSets* reach_ = nullptr;
    const cost::Groups* groups_ = nullptr;
    std::vector<std::int32_t> padded_group_;
    bool has_groups_ = false;  // false after a layout without reporting cells
    // Per group of the layout set: its vicinity, the call weight of its cells,
    // and its credit (the largest vicinity among the reporting cells it moves
    // into); the groups that step into it, reverse_[reverse_start_[g] ..
    // reverse_start_[g + 1]); and the reporting cells it moves into (padded
    // positions), listed_[listed_start_[g] .. listed_start_[g + 1]).
    std::vector<std::int32_t> group_value_;
    std::vector<std::int64_t> group_call_;
    std::vector<std::int32_t> group_credit_;
    std::vector<std::int32_t> reverse_start_;
    std::vector<std::int32_t> reverse_;
    std::vector<std::int32_t> listed_start_;
    std::vector<std::int32_t> listed_;
    std::vector<std::int32_t> fill_at_;
    // Work of one change on the groups: a group is near when its cells reach a
    // changed cell, far when they only reach a reporting cell that does (both
    // marked with area_epoch_); a far group's new vicinity, the largest new
    // vicinity of the near reporting cells it moves into, and whether its
    // credit must be taken again from its list.
    bool price_far_groups(std::int64_t& steps, PagingSum& change);
    std::vector<std::uint32_t> near_group_mark_;
    std::vector<std::uint32_t> far_group_mark_;
    std::vector<std::int32_t> group_new_;
    std::vector<std::int32_t> group_touch_;
    std::vector<std::uint8_t> group_rescan_;
    std::vector<std::int32_t> far_groups_;
    std::int32_t far_cells_ = 0;
    std::vector<std::uint32_t> group_mark_;
    std::uint32_t group_epoch_ = 0;
    std::vector<std::int32_t> met_groups_;
    std::vector<cost::Word> union_bits_;
    std::int64_t steps_ = 0;
    std::int64_t budget_ = 0;
    std::int64_t fixed_budget_ = 0;
    std::int64_t tried_ = 0;    // changes of the layout set tried by their reach, this window
    std::int64_t gave_up_ = 0;  // of them, those that passed the budget

    Statistics statistics_;
};

} // namespace rcplan
