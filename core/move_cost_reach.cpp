// Pricing a change by its reach: the cells that reach a changed cell, the
// reporting cells among them counted again (by their components, the groups
// they step out into, or a search forward), and the ordinary ones handed the
// largest vicinity they meet. The far groups are priced in move_cost_groups.cpp.
#include "core/move_cost.h"

#include <algorithm>
#include <bit>
#include <functional>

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
    component_first_.push_back(x);
    component_reach_.push_back(-1);
    component_group_start_.push_back(0);
    component_group_count_.push_back(0);
    steps_ += 6 * static_cast<std::int64_t>(count);
    return id;
}

// 1 + the ordinary cells reporting cell r reaches: the sizes of the components
// it moves into when none of them leads further, otherwise a search.
std::int32_t MoveCost::reporting_vicinity(std::int32_t r)
{
    const std::int32_t m = n_ + 2;
    const std::int32_t moves[6] = {-m, m, -1, 1, -m - 1, m - 1};
    const std::uint8_t* kind = ordinary_.data();
    if (reach_ == nullptr) {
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
    // With the groups' reach at hand: the cells that reach no change give their
    // groups; a component of cells that do (a component holds cells that reach
    // each other, so it lies wholly among them) gives what a search from it
    // found, once per change: those cells as a set, and groups.
    // The searches come first: each starts its own marks of the groups met.
    std::int32_t near[6];
    int near_count = 0;
    std::int32_t beside[6];
    int beside_count = 0;
    for (const std::int32_t step : moves) {
        const std::int32_t y = r + step;
        if (kind[y] != ordinary_cell)
            continue;
        if (!reaches_change(y)) {
            beside[beside_count++] = padded_group_[y];
            continue;
        }
        const std::int32_t id = component_of(y);
        bool repeated = false;
        for (int k = 0; k < near_count; ++k)
            repeated |= near[k] == id;
        if (!repeated)
            near[near_count++] = id;
    }
    for (int k = 0; k < near_count; ++k)
        if (component_reach_[index(near[k])] < 0)
            search_component(near[k]);
    next_group_epoch();
    std::int32_t met_count = 0;
    std::int32_t top = 0;
    for (int k = 0; k < beside_count; ++k)
        met_count = meet_group(beside[k], met_count, top);
    std::int32_t near_cells = 0;
    for (int k = 0; k < near_count; ++k) {
        const std::size_t c = index(near[k]);
        const std::int32_t* groups = component_groups_.data() + component_group_start_[c];
        for (std::int32_t g = 0; g < component_group_count_[c]; ++g)
            met_count = meet_group(groups[g], met_count, top);
    }
    if (near_count == 1) {
        near_cells = component_reach_[index(near[0])];
    } else if (near_count > 1) {
        // The same cells may be reached from several components: their sets joined.
        const std::size_t words = near_words();
        cost::Word* joined = near_union_.data();
        std::copy_n(component_bits_.data() + index(near[0]) * words, words, joined);
        for (int k = 1; k < near_count; ++k) {
            const cost::Word* bits = component_bits_.data() + index(near[k]) * words;
            for (std::size_t w = 0; w < words; ++w)
                joined[w] |= bits[w];
        }
        for (std::size_t w = 0; w < words; ++w)
            near_cells += std::popcount(joined[w]);
        steps_ += static_cast<std::int64_t>(near_count) * static_cast<std::int64_t>(words);
    }
    return 1 + near_cells + (met_count > 0 ? cells_of_groups(met_count, top) : 0);
}

// What the cells of component id reach: those that reach a change, by a
// search, and the groups of the others they step into.
void MoveCost::search_component(std::int32_t id)
{
    const std::int32_t m = n_ + 2;
    const std::int32_t moves[6] = {-m, m, -1, 1, -m - 1, m - 1};
    if (++seen_epoch_ == 0) {
        std::fill(seen_mark_.begin(), seen_mark_.end(), 0u);
        seen_epoch_ = 1;
    }
    next_group_epoch();
    const std::uint32_t epoch = seen_epoch_;
    const std::uint8_t* kind = ordinary_.data();
    const std::int32_t* group_of = padded_group_.data();
    std::uint32_t* seen = seen_mark_.data();
    std::int32_t* cells = forward_.data();
    const std::size_t first_group = component_groups_.size();
    std::int32_t count = 0;
    const std::int32_t y0 = component_first_[index(id)];
    const std::size_t words = near_words();
    if (component_bits_.size() < (index(id) + 1) * words)
        component_bits_.resize((index(id) + 1) * words);
    cost::Word* found = component_bits_.data() + index(id) * words;
    std::fill_n(found, words, cost::Word{0});
    const std::int32_t* slot = slot_.data();
    const auto note = [&](std::int32_t y) {
        const auto k = static_cast<std::uint32_t>(slot[y]);
        found[k >> 6] |= cost::Word{1} << (k & 63u);
    };
    cells[count++] = y0;
    seen[y0] = epoch;
    note(y0);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t x = cells[i];
        for (const std::int32_t step : moves) {
            const std::int32_t y = x + step;
            if (kind[y] != ordinary_cell || seen[y] == epoch)
                continue;
            seen[y] = epoch;
            if (reaches_change(y)) {
                cells[count++] = y;
                note(y);
            } else {
                const std::int32_t g = group_of[y];
                if (group_mark_[index(g)] != group_epoch_) {
                    group_mark_[index(g)] = group_epoch_;
                    component_groups_.push_back(g);
                }
            }
        }
    }
    steps_ += 6 * static_cast<std::int64_t>(count);
    component_reach_[index(id)] = count;
    component_group_start_[index(id)] = static_cast<std::int32_t>(first_group);
    component_group_count_[index(id)] = static_cast<std::int32_t>(component_groups_.size() - first_group);
    next_group_epoch();
}

// The ordinary cells reachable from reporting cell r through ordinary cells.
std::int32_t MoveCost::count_forward(std::int32_t r)
{
    const std::int32_t m = n_ + 2;
    const std::int32_t moves[6] = {-m, m, -1, 1, -m - 1, m - 1};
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
    const std::size_t words = cost::ReachSets::top_word(top, 0, group_count) + 1;
    cost::Word* bits = union_bits_.data();
    std::fill_n(bits, words, cost::Word{0});
    for (std::int32_t k = 0; k < met_count; ++k) {
        const std::int32_t g = met[k];
        if (g <= sinks) {
            bits[index(g) >> 6] |= cost::Word{1} << (static_cast<unsigned>(g) & 63u);
            continue;
        }
        const cost::Word* row = reach.row(g);
        const std::size_t row_words = cost::ReachSets::top_word(g, 0, group_count) + 1;
        for (std::size_t w = 0; w < row_words; ++w)
            bits[w] |= row[w];
        steps_ += static_cast<std::int64_t>(row_words);
    }
    steps_ += 2 * static_cast<std::int64_t>(words);
    return static_cast<std::int32_t>(reach.cells_in(bits, words, 0, groups_->size()));
}

// Every search below runs on plain arrays sized to the padded grid, held in
// locals so that the compiler keeps them in registers.
bool MoveCost::price_by_reach(std::span<const std::int32_t> changed, PagingSum& paging)
{
    const std::int32_t m = n_ + 2;
    // The moves of a cell: up, down, left, right, up-left, down-left; and the
    // cells whose moves lead into it: below, above, right, left, down-right (its
    // up-left move), up-right (its down-left move).
    const std::int32_t moves[6] = {-m, m, -1, 1, -m - 1, m - 1};
    const std::int32_t sources[6] = {m, -m, 1, -1, m + 1, -m + 1};
    if (++area_epoch_ == 0) {
        std::fill(area_mark_.begin(), area_mark_.end(), 0u);
        std::fill(component_mark_.begin(), component_mark_.end(), 0u);
        std::fill(near_group_mark_.begin(), near_group_mark_.end(), 0u);
        std::fill(far_group_mark_.begin(), far_group_mark_.end(), 0u);
        area_epoch_ = 1;
    }
    const std::uint32_t epoch = area_epoch_;
    const std::uint8_t* kind = ordinary_.data();
    std::uint32_t* area_mark = area_mark_.data();
    std::int32_t* slot = slot_.data();
    std::int32_t* area = area_.data();
    std::int32_t* queue = queue_.data();
    const std::int64_t budget = budget_;
    std::int64_t steps = 0;
    std::int32_t area_size = 0;
    std::int32_t queued = 0;
    const auto add = [&](std::int32_t x) {
        area_mark[x] = epoch;
        slot[x] = area_size;
        area[area_size++] = x;
    };

    // The area: the cells that reach a changed cell, and the reporting cells
    // among them. The ordinary cells that only meet one of those reporting
    // cells are taken group by group (price_far_groups).
    for (const std::int32_t d : changed) {
        add(d);
        queue[queued++] = d;
    }
    for (std::int32_t i = 0; i < queued; ++i) {
        const std::int32_t x = queue[i];
        for (const std::int32_t step : sources) {
            const std::int32_t y = x + step;
            const std::uint8_t k = kind[y];
            if (k == outside || area_mark[y] == epoch)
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
    // Reporting cells first: their vicinities are what the ordinary cells meet.
    steps_ = steps;
    std::int32_t* value = new_value_.data();
    std::fill_n(value, area_size, -1);
    component_size_.clear();
    component_closed_.clear();
    component_first_.clear();
    component_reach_.clear();
    component_group_start_.clear();
    component_group_count_.clear();
    component_groups_.clear();
    if (near_union_.size() < near_words())
        near_union_.resize(near_words());
    for (std::int32_t k = 0; k < area_size; ++k) {
        if (kind[area[k]] != reporting_cell)
            continue;
        value[k] = reporting_vicinity(area[k]);
        if (steps_ > budget)
            return false;
    }
    steps = steps_;
    PagingSum change = 0;
    if (!price_far_groups(steps, change))
        return false;
    // Each ordinary cell of the area: the largest value among the cells it moves
    // into that lie outside the area or are reporting cells. The area is closed
    // backward, so what an ordinary cell reaches outside it keeps its value, or
    // takes that of its far group.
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
            const bool inside = area_mark[y] == epoch;
            if (k_y == reporting_cell)
                met = std::max(met, inside ? value[slot[y]] : old_value[y]);
            else if (!inside)
                met = std::max(met, far_mark[group_of[y]] == epoch ? group_new[group_of[y]] : old_value[y]);
        }
        if (met > 0)
            order[ordered++] = static_cast<std::uint64_t>(met) << 32 | static_cast<std::uint32_t>(k);
    }
    steps += 6 * static_cast<std::int64_t>(area_size);
    // From the largest value down, each value goes backward to every ordinary
    // cell of the area that reaches the cell and has no value yet: whatever
    // reaches a cell that has one has had it handed over already. The cells
    // left without a value meet no reporting cell: 0.
    std::sort(order, order + ordered, std::greater<>());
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
                if (kind[y] != ordinary_cell || area_mark[y] != epoch)
                    continue;
                std::int32_t& v = value[slot[y]];
                if (v < 0) {
                    v = met;
                    queue[tail++] = y;
                }
            }
        }
        steps += 6 * static_cast<std::int64_t>(tail);
    }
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
} // namespace rcplan
