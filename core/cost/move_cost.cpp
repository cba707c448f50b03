// MoveCost's life: a layout set and what pricing its changes keeps of it, the
// changes priced (by their reach, move_cost_reach.cpp, or in full) and applied.
#include "core/cost/move_cost.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/cost/padded_moves.h"

namespace rcplan {
namespace {

bool is_reporting(std::int32_t flag) { return flag == 1; }

// Changes of a layout are tried by their reach in windows of this many; once
// most of a window passed the budget, the layout is priced on its components
// from then on. (A window, not all tries so far: a layout may be cheap to price
// by reach in some rows and not in the rest, and a tabu step tries its cells
// row by row.)
constexpr std::int64_t trial_changes = 32;

} // namespace

MoveCost::MoveCost(std::atomic<std::int64_t>& evaluation_count)
    : evaluation_count_(&evaluation_count), full_(uncounted_), fallback_(uncounted_)
{
}

double MoveCost::set_layout(const Network& network, std::span<const std::int32_t> layout)
{
    if (layout.data() != layout_.data())
        layout_.assign(layout.begin(), layout.end());
    cost_ = full_.layout_cost(network, layout_);
    // A change whose search passes the work of a full pricing is priced in
    // full, having cost at most twice that. The work is counted, not timed, so
    // the same layouts take the same ways on every run.
    budget_ = fixed_budget_ > 0 ? fixed_budget_ : full_.last_work();
    tried_ = 0;
    gave_up_ = 0;
    components_ready_ = false;
    components_fit_ = true;
    pivot_change_ = {-1, 0};
    last_first_ = {-1, 0};
    network_ = &network;
    n_ = network.size();
    const std::span<const std::int32_t> grid = full_.vicinity_grid();
    vicinity_.assign(grid.begin(), grid.end());
    take_sums();
    take_groups();
    return cost_;
}

// The group of every ordinary cell of the layout set, from its runs, and what
// a change needs of each group: its vicinity, call weight, the groups that step
// into it, and the reporting cells it moves into with the largest vicinity
// among them (its credit before the groups it steps to are taken in).
void MoveCost::take_groups()
{
    reach_ = full_.whole_reach();
    groups_ = &full_.groups();
    has_groups_ = reporting_count_ > 0;
    if (!has_groups_)
        return;
    const std::int32_t n = n_;
    const std::int32_t m = n + 2;
    padded_group_.assign(index(m * m), 0);
    const auto group_count = index(groups_->count());
    group_value_.assign(group_count, 0);
    group_call_.assign(group_count, 0);
    const cost::Runs& runs = full_.runs();
    const std::int32_t* start = runs.start();
    const std::int32_t* length = runs.length();
    const std::int32_t* group_of_run = groups_->of_run();
    for (std::int32_t k = 0; k < runs.count(); ++k) {
        const std::int32_t r = start[k] / n;
        const std::int32_t c = start[k] % n;
        const std::int32_t first = (r + 1) * m + c + 1;
        const std::int32_t g = group_of_run[k];
        std::fill_n(padded_group_.begin() + first, length[k], g);
        group_value_[index(g)] = padded_vicinity_[index(first)];
        std::int64_t calls = 0;
        for (std::int32_t i = 0; i < length[k]; ++i)
            calls += padded_call_[index(first + i)];
        group_call_[index(g)] += calls;
    }
    // The steps between groups turned round.
    const std::int32_t* edge_start = groups_->edge_start();
    const std::int32_t* edges = groups_->edges();
    reverse_start_.assign(group_count + 1, 0);
    for (std::size_t s = 0; s < group_count; ++s)
        for (std::int32_t e = edge_start[s]; e < edge_start[s + 1]; ++e)
            ++reverse_start_[index(edges[e]) + 1];
    for (std::size_t s = 0; s < group_count; ++s)
        reverse_start_[s + 1] += reverse_start_[s];
    reverse_.resize(index(reverse_start_[group_count]));
    fill_at_.assign(reverse_start_.begin(), reverse_start_.end() - 1);
    for (std::size_t s = 0; s < group_count; ++s)
        for (std::int32_t e = edge_start[s]; e < edge_start[s + 1]; ++e)
            reverse_[index(fill_at_[index(edges[e])]++)] = static_cast<std::int32_t>(s);
    // The reporting cells each group moves into, each once, and the credit.
    group_credit_.assign(group_count, 0);
    listed_start_.assign(group_count + 1, 0);
    const auto sources = cost::padded_moves(m).from;
    const auto for_each_group_into = [&](std::int32_t x, auto visit) {
        std::int32_t met[6];
        int count = 0;
        for (const std::int32_t step : sources) {
            const std::int32_t y = x + step;
            if (ordinary_[index(y)] != ordinary_cell)
                continue;
            const std::int32_t g = padded_group_[index(y)];
            bool repeated = false;
            for (int i = 0; i < count; ++i)
                repeated |= met[i] == g;
            if (!repeated) {
                met[count++] = g;
                visit(g);
            }
        }
    };
    for (std::int32_t x = m; x < m * (n + 1); ++x)
        if (ordinary_[index(x)] == reporting_cell)
            for_each_group_into(x, [&](std::int32_t g) {
                ++listed_start_[index(g) + 1];
                group_credit_[index(g)] = std::max(group_credit_[index(g)], padded_vicinity_[index(x)]);
            });
    for (std::size_t s = 0; s < group_count; ++s)
        listed_start_[s + 1] += listed_start_[s];
    listed_.resize(index(listed_start_[group_count]));
    fill_at_.assign(listed_start_.begin(), listed_start_.end() - 1);
    for (std::int32_t x = m; x < m * (n + 1); ++x)
        if (ordinary_[index(x)] == reporting_cell)
            for_each_group_into(x, [&](std::int32_t g) { listed_[index(fill_at_[index(g)]++)] = x; });
    near_group_mark_.assign(group_count, 0);
    far_group_mark_.assign(group_count, 0);
    group_new_.resize(group_count);
    group_touch_.resize(group_count);
    group_rescan_.resize(group_count);
    far_groups_.resize(group_count);
    if (group_mark_.size() < group_count) {
        group_mark_.assign(group_count, 0);
        group_epoch_ = 0;
    }
    met_groups_.resize(group_count);
    if (reach_ != nullptr)
        union_bits_.resize(reach_->slice_words());
    far_words_ = (group_count + 63) / 64;
}

// The padded grids of the layout set and its sums, the same integers a full
// pricing divides.
void MoveCost::take_sums()
{
    const std::int32_t n = n_;
    const std::int32_t m = n + 2;
    const std::size_t padded = index(m * m);
    ordinary_.assign(padded, outside);
    padded_vicinity_.assign(padded, 0);
    padded_call_.assign(padded, 0);
    if (area_cell_.size() < padded) {
        area_cell_.assign(padded, AreaCell{0, 0});
        seen_mark_.assign(padded, 0);
        component_mark_.assign(padded, 0);
        component_id_.assign(padded, 0);
        for (auto* buffer : {&area_, &forward_, &new_value_})
            buffer->assign(padded, 0);
        queue_.assign(2 * padded, 0);     // the area's cells and its reporting cells once more
        diagonal_.assign(2 * padded, 0);  // two diagonal moves per cell
        order_.assign(padded, 0);
    }
    paging_ = 0;
    update_sum_ = 0;
    reporting_count_ = 0;
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c) {
            const std::int32_t p = r * n + c;
            const std::size_t x = index((r + 1) * m + c + 1);
            const Cell& cell = (*network_)[p];
            const bool reporting = is_reporting(layout_[index(p)]);
            ordinary_[x] = reporting ? reporting_cell : ordinary_cell;
            padded_vicinity_[x] = vicinity_[index(p)];
            padded_call_[x] = cell.call_weight;
            paging_ += static_cast<std::int64_t>(vicinity_[index(p)]) * cell.call_weight;
            if (reporting) {
                update_sum_ += cell.update_weight;
                ++reporting_count_;
            }
        }
}

double MoveCost::cost_with(std::int32_t p, std::int32_t value)
{
    const Change changes[1] = {{p, value}};
    return price_change(changes);
}

double MoveCost::cost_with(std::int32_t p, std::int32_t value, std::int32_t q, std::int32_t q_value)
{
    if (q == p)
        return cost_with(p, q_value);
    const Change changes[2] = {{p, value}, {q, q_value}};
    return price_change(changes);
}

void MoveCost::apply(std::int32_t p, std::int32_t value)
{
    layout_[index(p)] = value;
    set_layout(*network_, layout_);
}

double MoveCost::price_change(std::span<const Change> changes)
{
    evaluation_count_->fetch_add(1, std::memory_order_relaxed);
    ++statistics_.changes;
    const std::int32_t m = n_ + 2;
    // The cells whose kind changes, in padded positions, and the new sums of
    // the update weights and of the reporting cells.
    std::int32_t changed[2];
    std::size_t changed_count = 0;
    std::int64_t update_sum = update_sum_;
    std::int32_t reporting_count = reporting_count_;
    for (const Change& change : changes) {
        const bool was = is_reporting(layout_[index(change.p)]);
        const bool will = is_reporting(change.value);
        if (was == will)
            continue;
        const std::int64_t update = (*network_)[change.p].update_weight;  // negated below: 64 bits for -2^31
        update_sum += will ? update : -update;
        reporting_count += will ? 1 : -1;
        changed[changed_count++] = (change.p / n_ + 1) * m + change.p % n_ + 1;
    }
    if (changed_count == 0)
        return cost_;
    // Without reporting cells every vicinity is the cell count: no reach rule holds.
    if (reporting_count_ == 0 || reporting_count == 0)
        return price_in_full(changes);
    // A layout on which most changes reach too far is priced on its components from then on.
    if (fixed_budget_ == 0 && tried_ >= trial_changes) {
        if (2 * gave_up_ > tried_)
            return price_on_components(changes, std::span<const std::int32_t>(changed, changed_count), update_sum);
        tried_ = 0;
        gave_up_ = 0;
    }
    ++tried_;
    for (std::size_t k = 0; k < changed_count; ++k)
        ordinary_[index(changed[k])] ^= 1;
    PagingSum paging = 0;
    const bool priced = price_by_reach(std::span<const std::int32_t>(changed, changed_count), paging);
    for (std::size_t k = 0; k < changed_count; ++k)
        ordinary_[index(changed[k])] ^= 1;
    if (!priced) {
        ++gave_up_;
        return price_on_components(changes, std::span<const std::int32_t>(changed, changed_count), update_sum);
    }
    statistics_.cells_reworked += area_count_;
    statistics_.search_steps += steps_;
    return cost_from_sums(paging, update_sum, network_->total_call_weight);
}

// `changed`: the padded positions of the cells whose kind changes.
double MoveCost::price_on_components(std::span<const Change> changes, std::span<const std::int32_t> changed,
                                     std::int64_t update_sum)
{
    PagingSum paging = 0;
    if (components_fit_ && changed.size() == 2 && price_pair_on_pivot(changes, paging)) {
        ++statistics_.component_pricings;
        return cost_from_sums(paging, update_sum, network_->total_call_weight);
    }
    if (!components_fit_)  // for this layout, or found by the pivot just now
        return price_in_full(changes);
    if (!components_ready_) {
        components_.set_layout(*network_, layout_, vicinity_);
        components_ready_ = true;
    }
    const std::int32_t m = n_ + 2;
    flipped_.clear();
    for (const std::int32_t y : changed)
        flipped_.push_back((y / m - 1) * n_ + y % m - 1);
    if (!components_.paging_with(flipped_, paging)) {
        components_fit_ = false;
        return price_in_full(changes);
    }
    ++statistics_.component_pricings;
    return cost_from_sums(paging, update_sum, network_->total_call_weight);
}

// Both cells of `changes` change their kind. False when the pair is not
// priced on the pivot (nothing counted then).
bool MoveCost::price_pair_on_pivot(std::span<const Change> changes, PagingSum& paging)
{
    const Change first = changes[0];
    const bool same_as_pivot = pivot_change_.p == first.p && pivot_change_.value == first.value;
    const bool same_as_last = last_first_.p == first.p && last_first_.value == first.value;
    last_first_ = first;
    if (!same_as_pivot) {
        if (!same_as_last)
            return false;
        // The pivot needs a reporting cell (pricing by components does).
        const std::int32_t reporting = reporting_count_ + (is_reporting(first.value) ? 1 : -1);
        if (reporting == 0)
            return false;
        pivot_layout_.assign(layout_.begin(), layout_.end());
        pivot_layout_[index(first.p)] = first.value;
        fallback_.layout_cost(*network_, pivot_layout_);
        pivot_.set_layout(*network_, pivot_layout_, fallback_.vicinity_grid());
        pivot_change_ = first;
    }
    const std::int32_t second[1] = {changes[1].p};
    if (!pivot_.paging_with(second, paging)) {
        components_fit_ = false;
        return false;
    }
    return true;
}

double MoveCost::price_in_full(std::span<const Change> changes)
{
    ++statistics_.full_pricings;
    std::int32_t before[2];
    for (std::size_t k = 0; k < changes.size(); ++k) {
        before[k] = layout_[index(changes[k].p)];
        layout_[index(changes[k].p)] = changes[k].value;
    }
    const double cost = fallback_.layout_cost(*network_, layout_);
    for (std::size_t k = changes.size(); k-- > 0;)
        layout_[index(changes[k].p)] = before[k];
    return cost;
}

} // namespace rcplan
