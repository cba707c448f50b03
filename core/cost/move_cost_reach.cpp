// Pricing a change by its reach: the cells that reach a changed cell, the
// reporting cells among them counted again (from what the components of those
// cells reach, taken at once, and the groups they step out into; or, without
// the groups' reach, by components or a search forward), and the ordinary ones
// handed the largest vicinity they meet. The far groups are priced in move_cost_groups.cpp.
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
// Adds to near and far bits those of set `set` (build_near_reach).
void MoveCost::join_set(cost::Word* near_bits, cost::Word* far_bits, std::int32_t set)
{
    const std::size_t near_w = near_words();
    const std::size_t far_w = far_words_;
    const cost::Word* near = set_near_bits_.data() + index(set) * near_w;
    for (std::size_t w = 0; w < near_w; ++w)
        near_bits[w] |= near[w];
    const cost::Word* far = set_far_bits_.data() + index(set) * far_w;
    for (std::size_t w = 0; w < far_w; ++w)
        far_bits[w] |= far[w];
    steps_ += static_cast<std::int64_t>(near_w + far_w);
}

// Adds to a set of groups group g and every group it reaches.
void MoveCost::add_group_reach(cost::Word* bits, std::int32_t g)
{
    if (g <= groups_->sink_count()) {
        bits[index(g) >> 6] |= cost::Word{1} << (static_cast<unsigned>(g) & 63u);
        return;
    }
    const cost::Word* row = reach_->row(g);
    const std::size_t row_words = cost::ReachSets::top_word(g, 0, groups_->count()) + 1;
    for (std::size_t w = 0; w < row_words; ++w)
        bits[w] |= row[w];
    steps_ += static_cast<std::int64_t>(row_words);
}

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

// Every component among the cells that reach a change, at once. A component
// steps out only by a diagonal move (a straight one stays in it): into another
// such component, or into a cell that reaches no change, whose group of the
// layout set reaches what it reached before. Components that step into each
// other both ways form strongly connected sets (Tarjan's, which numbers a set
// after every set it reaches); a set reaches its own cells and whatever the
// sets and groups it steps into reach.
bool MoveCost::build_near_reach()
{
    const std::int32_t m = n_ + 2;
    const std::uint8_t* kind = ordinary_.data();
    const std::int32_t* area = area_.data();
    const std::int32_t near = near_count_;
    for (std::int32_t k = 0; k < near; ++k)
        if (kind[area[k]] == ordinary_cell)
            component_of(area[k]);
    const auto components = static_cast<std::int32_t>(component_size_.size());
    const std::int32_t* id_of = component_id_.data();
    const std::int32_t* group_of = padded_group_.data();

    // The steps out of each component: another component c as c, a group g as -1 - g.
    std::vector<std::int32_t>& start = component_edge_start_;
    start.assign(index(components) + 2, 0);
    const auto for_each_step = [&](auto&& f) {
        for (std::int32_t k = 0; k < near; ++k) {
            const std::int32_t x = area[k];
            if (kind[x] != ordinary_cell)
                continue;
            const std::int32_t c = id_of[x];
            for (const std::int32_t z : {x - m - 1, x + m - 1}) {
                if (kind[z] != ordinary_cell)
                    continue;
                if (!reaches_change(z))
                    f(c, -1 - group_of[z]);
                else if (id_of[z] != c)
                    f(c, id_of[z]);
            }
        }
    };
    for_each_step([&](std::int32_t c, std::int32_t) { ++start[index(c) + 2]; });
    for (std::int32_t c = 0; c < components; ++c)
        start[index(c) + 2] += start[index(c) + 1];
    component_edges_.resize(index(start[index(components) + 1]));
    for_each_step([&](std::int32_t c, std::int32_t t) { component_edges_[index(start[index(c) + 1]++)] = t; });
    const std::int32_t* edges = component_edges_.data();
    steps_ += 4 * static_cast<std::int64_t>(near);

    // The strongly connected sets, without recursion: a frame is a component and
    // the next of its steps to follow.
    std::vector<std::int32_t>& order = tarjan_index_;
    std::vector<std::int32_t>& low = tarjan_low_;
    std::vector<std::int32_t>& stack = tarjan_stack_;
    std::vector<std::int32_t>& calls = tarjan_calls_;
    order.assign(index(components), -1);
    low.assign(index(components), 0);
    set_of_component_.assign(index(components), -1);
    set_members_.clear();
    set_member_start_.assign(1, 0);
    stack.clear();
    calls.clear();
    std::int32_t counter = 0;
    std::int32_t sets = 0;
    for (std::int32_t root = 0; root < components; ++root) {
        if (order[index(root)] >= 0)
            continue;
        const auto enter = [&](std::int32_t c) {
            order[index(c)] = low[index(c)] = counter++;
            stack.push_back(c);
            calls.push_back(c);
            calls.push_back(start[index(c)]);
        };
        enter(root);
        while (!calls.empty()) {
            const std::int32_t c = calls[calls.size() - 2];
            std::int32_t& e = calls.back();
            if (e < start[index(c) + 1]) {
                const std::int32_t t = edges[e++];
                if (t < 0)
                    continue;
                if (order[index(t)] < 0)
                    enter(t);
                else if (set_of_component_[index(t)] < 0)
                    low[index(c)] = std::min(low[index(c)], order[index(t)]);
                continue;
            }
            calls.resize(calls.size() - 2);
            if (!calls.empty()) {
                const std::int32_t parent = calls[calls.size() - 2];
                low[index(parent)] = std::min(low[index(parent)], low[index(c)]);
            }
            if (low[index(c)] == order[index(c)]) {
                std::int32_t member;
                do {
                    member = stack.back();
                    stack.pop_back();
                    set_of_component_[index(member)] = sets;
                    set_members_.push_back(member);
                } while (member != c);
                set_member_start_.push_back(static_cast<std::int32_t>(set_members_.size()));
                ++sets;
            }
        }
    }
    steps_ += 2 * static_cast<std::int64_t>(components + start[index(components)]);

    // Each set's reach, lower numbers first: every set it steps into is done.
    const std::size_t near_w = near_words();
    const std::size_t far_w = far_words_;
    set_near_bits_.assign(index(sets) * near_w, 0);
    set_far_bits_.assign(index(sets) * far_w, 0);
    set_near_cells_.assign(index(sets), -1);
    set_far_cells_.assign(index(sets), -1);
    set_first_slot_.assign(index(sets), -1);
    for (std::int32_t k = 0; k < near; ++k)
        if (kind[area[k]] == ordinary_cell) {
            const std::size_t set = index(set_of_component_[index(id_of[area[k]])]);
            set_near_bits_[set * near_w + (index(k) >> 6)] |= cost::Word{1} << (static_cast<unsigned>(k) & 63u);
            if (set_first_slot_[set] < 0)
                set_first_slot_[set] = k;
        }
    const std::int64_t budget = budget_;
    // tarjan_low_ is free now: the last set that took each set in.
    std::fill(low.begin(), low.end(), -1);
    for (std::int32_t set = 0; set < sets; ++set) {
        cost::Word* near_bits = set_near_bits_.data() + index(set) * near_w;
        cost::Word* far_bits = set_far_bits_.data() + index(set) * far_w;
        next_group_epoch();
        for (std::int32_t i = set_member_start_[index(set)]; i < set_member_start_[index(set) + 1]; ++i) {
            const std::int32_t c = set_members_[index(i)];
            for (std::int32_t e = start[index(c)]; e < start[index(c) + 1]; ++e) {
                const std::int32_t t = edges[e];
                if (t >= 0) {
                    const std::int32_t other = set_of_component_[index(t)];
                    if (other == set || low[index(other)] == set)
                        continue;
                    low[index(other)] = set;
                    join_set(near_bits, far_bits, other);
                    continue;
                }
                const std::int32_t g = -1 - t;
                if (group_mark_[index(g)] == group_epoch_)
                    continue;
                group_mark_[index(g)] = group_epoch_;
                add_group_reach(far_bits, g);
            }
        }
        if (steps_ > budget)
            return false;
    }
    next_group_epoch();
    return true;
}

// The cells of the groups of a closed set of groups (every group a member
// reaches is a member): those the largest member reaches, and the members
// outside its reach counted one by one when they are few.
std::int32_t MoveCost::cells_of_closed_groups(const cost::Word* bits, std::size_t words)
{
    std::size_t used = words;
    while (used > 0 && bits[used - 1] == 0)
        --used;
    if (used == 0)
        return 0;
    const std::int32_t* size = groups_->size();
    const auto top = static_cast<std::int32_t>(64 * (used - 1) + 63 - static_cast<std::size_t>(std::countl_zero(bits[used - 1])));
    const cost::Word* top_row = top > groups_->sink_count() ? reach_->row(top) : nullptr;
    std::int32_t cells = top_row != nullptr ? reach_->reach_count()[top] : 0;
    int apart = 0;
    for (std::size_t w = 0; w < used; ++w)
        for (cost::Word d = bits[w] & ~(top_row != nullptr ? top_row[w] : cost::Word{0}); d != 0; d &= d - 1) {
            if (++apart > 32) {
                steps_ += 4 * static_cast<std::int64_t>(used);
                return static_cast<std::int32_t>(reach_->cells_in(bits, used, 0, size));
            }
            cells += size[64 * w + static_cast<std::size_t>(std::countr_zero(d))];
        }
    steps_ += static_cast<std::int64_t>(used);
    return cells;
}

// 1 + the ordinary cells reporting cell r reaches, from the sets and groups it
// moves into (build_near_reach).
std::int32_t MoveCost::near_reporting_vicinity(std::int32_t r)
{
    const std::int32_t m = n_ + 2;
    const auto moves = cost::padded_moves(m).moves;
    const std::uint8_t* kind = ordinary_.data();
    std::int32_t sets[6];
    int set_count = 0;
    next_group_epoch();
    std::int32_t met_count = 0;
    std::int32_t top = 0;
    for (const std::int32_t step : moves) {
        const std::int32_t y = r + step;
        if (kind[y] != ordinary_cell)
            continue;
        if (!reaches_change(y)) {
            met_count = meet_group(padded_group_[index(y)], met_count, top);
            continue;
        }
        const std::int32_t set = set_of_component_[index(component_id_[index(y)])];
        bool repeated = false;
        for (int k = 0; k < set_count; ++k)
            repeated |= sets[k] == set;
        if (!repeated)
            sets[set_count++] = set;
    }
    if (set_count == 0)
        return 1 + (met_count > 0 ? cells_of_groups(met_count, top) : 0);
    const std::size_t near_w = near_words();
    const std::size_t far_w = far_words_;
    // Most often the highest set reaches the other sets and groups moved into
    // (a set reaches only lower numbers, and whatever reaches a cell of a set
    // reaches all of it): then it alone gives the cells.
    int high = 0;
    for (int k = 1; k < set_count; ++k)
        if (sets[k] > sets[high])
            high = k;
    bool covered = true;
    {
        const cost::Word* near_bits = set_near_bits_.data() + index(sets[high]) * near_w;
        const cost::Word* far_bits = set_far_bits_.data() + index(sets[high]) * far_w;
        for (int k = 0; k < set_count && covered; ++k)
            covered = k == high || cost::bit_at(near_bits, set_first_slot_[index(sets[k])]);
        for (std::int32_t k = 0; k < met_count && covered; ++k)
            covered = cost::bit_at(far_bits, met_groups_[index(k)]);
    }
    if (covered) {
        const std::size_t set = index(sets[high]);
        if (set_near_cells_[set] < 0) {
            set_near_cells_[set] =
                static_cast<std::int32_t>(cost::count_ones(set_near_bits_.data() + set * near_w, near_w));
            set_far_cells_[set] = cells_of_closed_groups(set_far_bits_.data() + set * far_w, far_w);
            steps_ += static_cast<std::int64_t>(near_w + 4 * far_w);
        }
        return 1 + set_near_cells_[set] + set_far_cells_[set];
    }
    // Several: their sets joined, with the reach of the groups moved into.
    if (near_union_.size() < near_w)
        near_union_.resize(near_w);
    if (far_union_.size() < far_w)
        far_union_.resize(far_w);
    cost::Word* near_bits = near_union_.data();
    cost::Word* far_bits = far_union_.data();
    std::fill_n(near_bits, near_w, cost::Word{0});
    std::fill_n(far_bits, far_w, cost::Word{0});
    for (int k = 0; k < set_count; ++k)
        join_set(near_bits, far_bits, sets[k]);
    for (std::int32_t k = 0; k < met_count; ++k)
        add_group_reach(far_bits, met_groups_[index(k)]);
    steps_ += static_cast<std::int64_t>(4 * far_w);
    return 1 + static_cast<std::int32_t>(cost::count_ones(near_bits, near_w)) + cells_of_closed_groups(far_bits, far_w);
}

// Every search below runs on plain arrays sized to the padded grid, held in
// locals so that the compiler keeps them in registers.
bool MoveCost::price_by_reach(std::span<const std::int32_t> changed, PagingSum& paging)
{
    const std::int32_t m = n_ + 2;
    // The moves of a cell: up, down, left, right, up-left, down-left; and the
    // cells whose moves lead into it: below, above, right, left, down-right (its
    // up-left move), up-right (its down-left move).
    const auto moves = cost::padded_moves(m).moves;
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
    std::int64_t steps = 0;
    std::int32_t area_size = 0;
    std::int32_t queued = 0;
    const auto add = [&](std::int32_t x) {
        cells[x] = AreaCell{epoch, area_size};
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
    // Reporting cells first: their vicinities are what the ordinary cells meet.
    steps_ = steps;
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
    // From the largest value down, each value goes backward to every ordinary
    // cell of the area that reaches the cell and has no value yet: whatever
    // reaches a cell that has one has had it handed over already. The cells
    // left without a value meet no reporting cell: 0. The order among equal
    // values does not matter (the same cells get the same value in any).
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
