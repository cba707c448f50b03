// Pricing a change by its reach: the cells that reach a changed cell, the
// reporting cells among them counted again (from what the components of those
// cells reach, taken at once, and the groups they step out into; or, without
// the groups' reach, by components or a search forward), and the ordinary ones
// handed the largest vicinity they meet. What the components of those cells
// reach is taken in move_cost_near_sets.cpp, the far groups are priced in
// move_cost_groups.cpp.
#include "core/cost/move_cost.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "core/cost/padded_moves.h"
#include "core/cost/radix_sort.h"

namespace rcplan {

// The 4-connected component of ordinary cell x in the changed layout: its size,
// and whether a diagonal move leads out of it (otherwise it reaches only itself).
std::int32_t MoveCost::component_of(std::int32_t x)
{
    const std::uint32_t epoch = area_epoch_;
    std::uint32_t* mark = component_mark_.data();
    std::int32_t* id_of = component_id_.data();
    if (mark[x] == epoch)
        return id_of[x];
    const std::int32_t m = n_ + 2;
    const std::uint8_t* kind = ordinary_.data();
    std::int32_t* cells = forward_.data();
    std::int32_t* diagonal = diagonal_.data();
    const auto id = static_cast<std::int32_t>(component_size_.size());
    std::int32_t count = 0;
    std::int32_t diagonal_count = 0;
    cells[count++] = x;
    mark[x] = epoch;
    id_of[x] = id;
    const std::int32_t straight[4] = {-m, m, -1, 1};
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t y = cells[i];
        for (const std::int32_t step : straight) {
            const std::int32_t z = y + step;
            if (kind[z] == ordinary_cell && mark[z] != epoch) {
                mark[z] = epoch;
                id_of[z] = id;
                cells[count++] = z;
            }
        }
        if (kind[y - m - 1] == ordinary_cell)
            diagonal[diagonal_count++] = y - m - 1;
        if (kind[y + m - 1] == ordinary_cell)
            diagonal[diagonal_count++] = y + m - 1;
    }
    bool closed = true;
    for (std::int32_t i = 0; i < diagonal_count; ++i)
        closed &= mark[diagonal[i]] == epoch && id_of[diagonal[i]] == id;
    component_size_.push_back(count);
    component_closed_.push_back(closed ? 1 : 0);
    steps_ += 6 * static_cast<std::int64_t>(count);
    return id;
}

// 1 + the ordinary cells reporting cell r reaches, when the groups' reach is not
// at hand: the sizes of the components it moves into when none of them leads
// further, otherwise a search.
std::int32_t MoveCost::reporting_vicinity(std::int32_t r)
{
    const std::int32_t m = n_ + 2;
    const auto moves = cost::padded_moves(m).moves;
    const std::uint8_t* kind = ordinary_.data();
    std::int32_t ids[6];
    int count = 0;
    std::int32_t total = 1;
    for (const std::int32_t step : moves) {
        const std::int32_t y = r + step;
        if (kind[y] != ordinary_cell)
            continue;
        const std::int32_t id = component_of(y);
        if (component_closed_[index(id)] == 0)
            return 1 + count_forward(r);
        bool repeated = false;
        for (int k = 0; k < count; ++k)
            repeated |= ids[k] == id;
        if (!repeated) {
            ids[count++] = id;
            total += component_size_[index(id)];
        }
    }
    return total;
}

// The ordinary cells reachable from reporting cell r through ordinary cells.
std::int32_t MoveCost::count_forward(std::int32_t r)
{
    const std::int32_t m = n_ + 2;
    const auto moves = cost::padded_moves(m).moves;
    if (++seen_epoch_ == 0) {
        std::fill(seen_mark_.begin(), seen_mark_.end(), 0u);
        seen_epoch_ = 1;
    }
    const std::uint32_t epoch = seen_epoch_;
    const std::uint8_t* kind = ordinary_.data();
    std::uint32_t* seen = seen_mark_.data();
    std::int32_t* cells = forward_.data();
    std::int32_t count = 0;
    cells[count++] = r;
    seen[r] = epoch;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t x = cells[i];
        for (const std::int32_t step : moves) {
            const std::int32_t y = x + step;
            if (kind[y] == ordinary_cell && seen[y] != epoch) {
                seen[y] = epoch;
                cells[count++] = y;
            }
        }
    }
    steps_ += 6 * static_cast<std::int64_t>(count);
    return count - 1;
}

// The cells of the union of the reach of the met_count groups met (the largest
// of them top), in the layout set.
std::int32_t MoveCost::cells_of_groups(std::int32_t met_count, std::int32_t top)
{
    const std::int32_t* met = met_groups_.data();
    const cost::ReachSets& reach = *reach_;
    const std::int32_t sinks = groups_->sink_count();
    const std::int32_t group_count = groups_->count();
    // Most often the largest group met reaches every other one that steps
    // somewhere: then the cells are those it reaches and those of the groups
    // met that step nowhere and that it does not reach.
    const cost::Word* top_row = reach.row(top);
    const std::int32_t* size = groups_->size();
    bool covered = true;
    std::int32_t apart = 0;
    for (std::int32_t k = 0; k < met_count && covered; ++k) {
        const std::int32_t g = met[k];
        if (g == top || (top > sinks && cost::ReachSets::in_row(top_row, g, 0)))
            continue;
        if (g <= sinks)
            apart += size[g];
        else
            covered = false;
    }
    if (covered)
        return reach.reach_count()[top] + apart;
    // Otherwise the reach of top joined with that of the groups met outside it;
    // a group top reaches brings nothing top does not.
    const std::size_t words = cost::ReachSets::top_word(top, 0, group_count) + 1;
    cost::Word* bits = union_bits_.data();
    std::copy_n(top_row, words, bits);
    for (std::int32_t k = 0; k < met_count; ++k) {
        const std::int32_t g = met[k];
        if (g != top && !cost::ReachSets::in_row(top_row, g, 0))
            add_group_reach(bits, g);
    }
    steps_ += static_cast<std::int64_t>(words);
    return cells_of_closed_groups(bits, words);
}

// A change priced by its reach: the area of cells that reach a changed cell,
// the reporting cells among them counted again, the far groups, then the
// ordinary cells of the area. Every search runs on plain arrays sized to the
// padded grid, held in locals so that the compiler keeps them in registers.
// The steps are inlined into it (a change of a few cells takes about a
// microsecond, and the calls would show).
bool MoveCost::price_by_reach(std::span<const std::int32_t> changed, PagingSum& paging)
{
    std::int64_t steps = 0;
    if (!find_area(changed, steps))
        return false;
    steps_ = steps;
    if (!price_area_reporting())
        return false;
    steps = steps_;
    PagingSum change = 0;
    if (!price_far_groups(steps, change))
        return false;
    const std::int32_t ordered = order_area_ordinary(steps);
    hand_values_backward(ordered, steps);
    const std::int32_t area_size = near_count_;
    const std::int32_t* area = area_.data();
    const std::int32_t* value = new_value_.data();
    const std::int32_t* old_value = padded_vicinity_.data();
    const std::int32_t* call = padded_call_.data();
    for (std::int32_t k = 0; k < area_size; ++k) {
        const std::int32_t x = area[k];
        change += static_cast<std::int64_t>(std::max(value[k], 0) - old_value[x]) * call[x];
    }
    steps_ = steps;
    area_count_ = area_size + far_cells_;
    paging = paging_ + change;
    return true;
}

// The area: the cells that reach a changed cell, and the reporting cells
// among them (near_count_ of them). The ordinary cells that only meet one of
// those reporting cells are taken group by group (price_far_groups). False
// when the work passed the budget.
[[gnu::always_inline]] inline bool MoveCost::find_area(std::span<const std::int32_t> changed, std::int64_t& steps)
{
    const std::int32_t m = n_ + 2;
    // The cells whose moves lead into a cell: below, above, right, left,
    // down-right (its up-left move), up-right (its down-left move).
    const auto sources = cost::padded_moves(m).from;
    if (++area_epoch_ == 0) {
        for (AreaCell& cell : area_cell_)
            cell.mark = 0;
        std::fill(component_mark_.begin(), component_mark_.end(), 0u);
        std::fill(near_group_mark_.begin(), near_group_mark_.end(), 0u);
        std::fill(far_group_mark_.begin(), far_group_mark_.end(), 0u);
        area_epoch_ = 1;
    }
    const std::uint32_t epoch = area_epoch_;
    const std::uint8_t* kind = ordinary_.data();
    AreaCell* cells = area_cell_.data();
    std::int32_t* area = area_.data();
    std::int32_t* queue = queue_.data();
    const std::int64_t budget = budget_;
    std::int32_t area_size = 0;
    std::int32_t queued = 0;
    const auto add = [&](std::int32_t x) {
        cells[x] = AreaCell{epoch, area_size};
        area[area_size++] = x;
    };
    for (const std::int32_t d : changed) {
        add(d);
        queue[queued++] = d;
    }
    for (std::int32_t i = 0; i < queued; ++i) {
        const std::int32_t x = queue[i];
        for (const std::int32_t step : sources) {
            const std::int32_t y = x + step;
            const std::uint8_t k = kind[y];
            if (k == outside || cells[y].mark == epoch)
                continue;
            add(y);
            if (k == ordinary_cell)
                queue[queued++] = y;
        }
        steps += 6;
        if (steps > budget)
            return false;
    }
    near_count_ = area_size;
    return true;
}

// The reporting cells of the area counted again first: their vicinities are
// what the ordinary cells meet. False when the work passed the budget.
[[gnu::always_inline]] inline bool MoveCost::price_area_reporting()
{
    const std::uint8_t* kind = ordinary_.data();
    const std::int32_t* area = area_.data();
    const std::int32_t area_size = near_count_;
    const std::int64_t budget = budget_;
    std::int32_t* value = new_value_.data();
    std::fill_n(value, area_size, -1);
    component_size_.clear();
    component_closed_.clear();
    const bool by_sets = reach_ != nullptr;
    if (by_sets && !build_near_reach())
        return false;
    for (std::int32_t k = 0; k < area_size; ++k) {
        if (kind[area[k]] != reporting_cell)
            continue;
        value[k] = by_sets ? near_reporting_vicinity(area[k]) : reporting_vicinity(area[k]);
        if (steps_ > budget)
            return false;
    }
    return true;
}

// Each ordinary cell of the area with the largest value among the cells it
// moves into that lie outside the area or are reporting cells, in order_ as
// value and place; their number. The area is closed backward, so what an
// ordinary cell reaches outside it keeps its value, or takes that of its far
// group.
[[gnu::always_inline]] inline std::int32_t MoveCost::order_area_ordinary(std::int64_t& steps)
{
    const std::int32_t m = n_ + 2;
    const auto moves = cost::padded_moves(m).moves;
    const std::uint32_t epoch = area_epoch_;
    const std::uint8_t* kind = ordinary_.data();
    const AreaCell* cells = area_cell_.data();
    const std::int32_t* area = area_.data();
    const std::int32_t area_size = near_count_;
    const std::int32_t* value = new_value_.data();
    const std::uint32_t* far_mark = far_group_mark_.data();
    const std::int32_t* group_of = padded_group_.data();
    const std::int32_t* group_new = group_new_.data();
    const std::int32_t* old_value = padded_vicinity_.data();
    std::uint64_t* order = order_.data();
    std::int32_t ordered = 0;
    for (std::int32_t k = 0; k < area_size; ++k) {
        const std::int32_t x = area[k];
        if (kind[x] != ordinary_cell)
            continue;
        std::int32_t met = 0;
        for (const std::int32_t step : moves) {
            const std::int32_t y = x + step;
            const std::uint8_t k_y = kind[y];
            if (k_y == outside)
                continue;
            const bool inside = cells[y].mark == epoch;
            if (k_y == reporting_cell)
                met = std::max(met, inside ? value[cells[y].slot] : old_value[y]);
            else if (!inside)
                met = std::max(met, far_mark[group_of[y]] == epoch ? group_new[group_of[y]] : old_value[y]);
        }
        if (met > 0)
            order[ordered++] = static_cast<std::uint64_t>(met) << 32 | static_cast<std::uint32_t>(k);
    }
    steps += 6 * static_cast<std::int64_t>(area_size);
    return ordered;
}

// From the largest value down, each value goes backward to every ordinary cell
// of the area that reaches the cell and has no value yet: whatever reaches a
// cell that has one has had it handed over already. The cells left without a
// value meet no reporting cell: 0. The order among equal values does not
// matter (the same cells get the same value in any).
[[gnu::always_inline]] inline void MoveCost::hand_values_backward(std::int32_t ordered, std::int64_t& steps)
{
    const std::int32_t m = n_ + 2;
    const auto sources = cost::padded_moves(m).from;
    const std::uint32_t epoch = area_epoch_;
    const std::uint8_t* kind = ordinary_.data();
    const AreaCell* cells = area_cell_.data();
    const std::int32_t* area = area_.data();
    std::int32_t* value = new_value_.data();
    std::int32_t* queue = queue_.data();
    std::uint64_t* order = order_.data();
    if (ordered < 64)
        std::sort(order, order + ordered, std::greater<>());
    else
        radix_sort(std::span<std::uint64_t>(order, static_cast<std::size_t>(ordered)), order_scratch_,
                   [](std::uint64_t key) { return ~key >> 32; });
    for (std::int32_t e = 0; e < ordered; ++e) {
        const auto k = static_cast<std::int32_t>(order[e] & 0xffffffffu);
        if (value[k] >= 0)
            continue;
        const auto met = static_cast<std::int32_t>(order[e] >> 32);
        value[k] = met;
        std::int32_t head = 0;
        std::int32_t tail = 0;
        queue[tail++] = area[k];
        while (head < tail) {
            const std::int32_t x = queue[head++];
            for (const std::int32_t step : sources) {
                const std::int32_t y = x + step;
                if (kind[y] != ordinary_cell || cells[y].mark != epoch)
                    continue;
                std::int32_t& v = value[cells[y].slot];
                if (v < 0) {
                    v = met;
                    queue[tail++] = y;
                }
            }
        }
        steps += 6 * static_cast<std::int64_t>(tail);
    }
}
} // namespace rcplan
