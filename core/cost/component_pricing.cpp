// The changed layout priced on its components (ComponentPricer::evaluate): its
// groups (component_regroup.cpp), the reporting cells counted again, and the
// largest vicinity each group meets, passed down the group order.

#include <algorithm>
#include <cassert>

#include "core/cost/component_cost.h"
#include "core/cost/cost_reporting.h"
#include "core/cost/cost_rows.h"
#include "core/cost/padded_moves.h"

namespace rcplan::cost {

// Every group's row, width, count and size, for cells_of_groups. A group that
// stays never reaches a new one, so its row is read only up to its own number;
// a new group's row is as wide as any.
struct ComponentPricer::GroupRows {
    const ComponentPricer& pricer;
    std::int32_t base_count;
    const Word* row(std::int32_t x) const
    {
        return x < base_count ? pricer.base_reach_.row(x) : pricer.new_rows_.data() + at(x - base_count + 1) * pricer.row_words_;
    }
    std::size_t words(std::int32_t x) const
    {
        return x < base_count ? ReachSets::top_word(x, 0, base_count) + 1 : pricer.row_words_;
    }
    std::int32_t count(std::int32_t x) const { return pricer.group_cells(x); }
    std::int32_t size(std::int32_t x) const { return pricer.base_groups_.size()[x]; }  // groups that step nowhere stay
    std::int64_t cells(const Word* bits, std::size_t words) const { return pricer.cells_of(bits, words); }
};

// The changed layout's groups: those of the set layout that reach no changed
// component stay as they were (numbers below base_count); the components of
// the others, and the new ones, are grouped again and numbered from base_count
// on, each after the groups it steps to. Then the reporting cells that move
// into a regrouped component, or sit next to a changed cell, are counted again.
// The steps of this file are inlined into it (a change of one cell takes well
// under a microsecond, and the calls would show).
bool ComponentPricer::evaluate(PagingSum& paging)
{
    if (!base_fits_)
        return false;
    resolve_merged();
    mark_upstream();
    regroup();
    number_groups();
    build_new_rows();
    count_new_groups();
    const PagingSum change = recount_reporting();
    take_largest();
    pass_largest_down();
    paging = base_reporting_paging_ + change + ordinary_paging();
    restore_vicinities();
    return true;
}

// The distinct components among the six moves of a reporting cell, and among
// the cells whose moves lead into it, as the grid stands. Each of the two sets
// of six cells is a chain of five 4-connected neighbours and one more cell, so
// it meets at most four components.
void ComponentPricer::slots_at(std::int32_t cell, std::int32_t forward[4], std::int32_t backward[4]) const
{
    const std::int32_t m = m_;
    const PaddedMoves around = padded_moves(m);
    const auto collect = [&](const std::array<std::int32_t, 6>& offsets, std::int32_t* out) {
        int count = 0;
        std::fill_n(out, 4, -1);
        for (const std::int32_t d : offsets) {
            const std::int32_t z = cell + d;
            if (kind_[at(z)] != ordinary_cell)
                continue;
            const std::int32_t c = find(component_[at(z)]);
            if (std::find(out, out + count, c) == out + count) {
                assert(count < 4);
                out[count++] = c;
            }
        }
    };
    collect(around.moves, forward);
    collect(around.from, backward);
}

// Reporting cell rid counted again at v: kept when it differs from the set
// layout's vicinity.
[[gnu::always_inline]] inline void ComponentPricer::record(std::int32_t rid, std::int32_t v)
{
    if (v == base_vicinity_[at(rid)])
        return;
    vicinity_[at(rid)] = v;
    touched_[touched_count_++] = rid;
}

// Reporting cell rid counted from the components among its moves.
inline void ComponentPricer::price(std::int32_t rid, const std::int32_t forward[4])
{
    const std::int32_t* group_of = group_of_.data() + 1;  // group_of[-1] is 0
    if (forward[1] < 0) {  // one component or none: its group's count (0 for group 0)
        record(rid, 1 + group_cells(group_of[forward[0]]));
        return;
    }
    const std::int32_t f[4] = {group_of[forward[0]], group_of[forward[1]], group_of[forward[2]], group_of[forward[3]]};
    const GroupRows rows{*this, base_groups_.count()};
    const Word* empty = new_rows_.data();  // the unused row of local group 0
    record(rid, 1 + static_cast<std::int32_t>(cells_of_groups(f, base_groups_.sink_count(), rows, empty, union_.data())));
}

// A reporting cell of the set layout counted again when one of its groups is
// new. One whose first group reached its others there: while that group
// stays, so do the others (they reach no changed component either), and while
// it still reaches them its count is the cell's (always when the change only
// made cells ordinary: no path is lost).
[[gnu::always_inline]] inline void ComponentPricer::price_in_base(std::int32_t rid)
{
    const std::int32_t base_count = base_groups_.count();
    const std::int32_t* group_of = group_of_.data() + 1;
    const std::int32_t* f = forward_.data() + 4 * at(rid);
    if (covered_in_base_[at(rid)] != 0) {
        const std::int32_t t = group_of[f[0]];
        if (t < base_count)
            return;
        const auto reached = [&](std::int32_t g) { return g == t || g == 0 || reaches(t, g); };
        if (reached(group_of[f[1]]) && reached(group_of[f[2]]) && reached(group_of[f[3]])) {
            record(rid, 1 + new_count_[at(t - base_count + 1)]);
            return;
        }
        price(rid, f);
        return;
    }
    const std::int32_t top =
        std::max(std::max(group_of[f[0]], group_of[f[1]]), std::max(group_of[f[2]], group_of[f[3]]));
    if (top >= base_count)
        price(rid, f);
}

// The reporting cells counted again (touched_, the first touched_count_), and
// what their change adds to the paging sum.
[[gnu::always_inline]] inline PagingSum ComponentPricer::recount_reporting()
{
    if (++priced_epoch_ == 0) {
        std::fill(priced_mark_.begin(), priced_mark_.end(), 0u);
        priced_epoch_ = 1;
    }
    // Each reporting cell counted at most once: room for all of them, written
    // without push_back.
    if (touched_.size() < reporting_at_.size())
        touched_.resize(reporting_at_.size());
    touched_count_ = 0;
    recount_next_to_change();
    PagingSum change = 0;
    if (!made_reporting_)
        change = recount_after_joins();
    else
        recount_after_splits();
    for (const std::int32_t rid : gone_) {
        vicinity_[at(rid)] = 0;
        touched_[touched_count_++] = rid;
    }
    // Each difference below 2^51: a vicinity is at most a million cells, a call
    // weight below 2^31.
    for (const std::int32_t rid : std::span(touched_.data(), touched_count_))
        change += static_cast<std::int64_t>(vicinity_[at(rid)] - base_vicinity_[at(rid)]) * reporting_call_[at(rid)];
    return change;
}

// The reporting cells next to a changed cell, from their new neighbourhoods;
// each is kept in dirty_backward_ with its vicinity and the components that
// move into it. The cells made ordinary count as done.
[[gnu::always_inline]] inline void ComponentPricer::recount_next_to_change()
{
    dirty_backward_.clear();
    for (const std::int32_t rid : dirty_) {
        if (alive_[at(rid)] == 0)
            continue;
        priced_mark_[at(rid)] = priced_epoch_;
        std::int32_t f[4];
        std::int32_t b[4];
        slots_at(reporting_at_[at(rid)], f, b);
        price(rid, f);
        dirty_backward_.push_back(rid);
        dirty_backward_.push_back(vicinity_[at(rid)]);
        dirty_backward_.insert(dirty_backward_.end(), b, b + 4);
    }
    for (const std::int32_t rid : gone_)
        priced_mark_[at(rid)] = priced_epoch_;
}

// A change that only made cells ordinary loses no path, so a covered cell is
// counted by its first group: the cells are taken together per first
// component, those priced one by one (next to the change, or gone) taken out
// again. Returns what those sums change in the paging.
[[gnu::always_inline]] inline PagingSum ComponentPricer::recount_after_joins()
{
    const std::int32_t base_count = base_groups_.count();
    const std::int32_t* group_of = group_of_.data() + 1;
    PagingSum change = 0;
    for (const std::int32_t d : topped_) {
        const std::int32_t g = group_of[d];
        if (g >= base_count)
            change += static_cast<PagingSum>(top_call_[at(d)]) * (1 + group_cells(g)) - top_paging_[at(d)];
    }
    const auto take_out = [&](std::int32_t rid) {
        if (rid >= base_reporting_ || covered_in_base_[at(rid)] == 0)
            return;
        const std::int32_t g = group_of[forward_[4 * at(rid)]];
        if (g >= base_count)
            change -= static_cast<PagingSum>(1 + group_cells(g) - base_vicinity_[at(rid)]) * reporting_call_[at(rid)];
    };
    for (const std::int32_t rid : dirty_)
        if (alive_[at(rid)] != 0)
            take_out(rid);
    for (const std::int32_t rid : gone_)
        take_out(rid);
    for (const std::int32_t rid : uncovered_)
        if (priced_mark_[at(rid)] != priced_epoch_)
            price_in_base(rid);
    return change;
}

// A reporting cell moves into a regrouped component when one of its groups is
// new. Found from the lists of those components, or, when they hold many
// cells, by looking at every cell.
[[gnu::always_inline]] inline void ComponentPricer::recount_after_splits()
{
    const std::uint8_t* upstream = in_upstream_.data();
    std::int64_t listed = 0;
    for (std::int32_t c = 0; c < base_components_; ++c)
        if (upstream[base_group_of_[at(c)]] != 0)
            listed += into_start_[at(c) + 1] - into_start_[at(c)];
    if (2 * listed > base_reporting_) {
        for (std::int32_t rid = 0; rid < base_reporting_; ++rid)
            if (priced_mark_[at(rid)] != priced_epoch_)
                price_in_base(rid);
        return;
    }
    for (std::int32_t c = 0; c < base_components_; ++c) {
        if (upstream[base_group_of_[at(c)]] == 0)
            continue;
        for (std::int32_t i = into_start_[at(c)]; i < into_start_[at(c) + 1]; ++i) {
            const std::int32_t rid = into_[at(i)];
            if (priced_mark_[at(rid)] == priced_epoch_)
                continue;
            priced_mark_[at(rid)] = priced_epoch_;
            price_in_base(rid);
        }
    }
}

// The largest vicinity each group moves into (largest_). The cells next to a
// change are taken from their new neighbourhoods, not from the set layout's
// lists.
[[gnu::always_inline]] inline void ComponentPricer::take_largest()
{
    const std::int32_t group_count = base_groups_.count() + local_groups_.count() - 1;
    largest_.assign(at(group_count), 0);
    for (std::size_t i = 0; i < dirty_backward_.size(); i += dirty_stride)
        vicinity_[at(dirty_backward_[i])] = 0;
    if (!made_reporting_)
        take_largest_after_joins();
    else
        take_largest_after_splits();
    const std::int32_t* group_of = group_of_.data() + 1;
    std::int32_t* largest = largest_.data();
    for (std::size_t i = 0; i < dirty_backward_.size(); i += dirty_stride)
        for (std::size_t a = 2; a < dirty_stride; ++a) {
            const std::int32_t g = group_of[dirty_backward_[i + a]];
            largest[g] = std::max(largest[g], dirty_backward_[i + 1]);
        }
    largest[0] = 0;
}

// No path is lost, so no vicinity falls (but those of the cells made
// ordinary), and a component keeps its largest unless one of the new counts
// of its covered cells' first groups, or a cell counted one by one, is larger.
// Nor does a cell made ordinary need its components' lists read again: a
// component that moved into it now reaches the component it joined, which a
// remaining reporting cell moves into with more cells than it had.
[[gnu::always_inline]] inline void ComponentPricer::take_largest_after_joins()
{
    const std::int32_t base_count = base_groups_.count();
    const std::int32_t* group_of = group_of_.data() + 1;
    const std::int32_t* backward = backward_.data();
    std::int32_t* largest = largest_.data();
    for (std::int32_t c = 0; c < base_components_; ++c) {
        std::int32_t value = entered_largest_[at(c)];
        for (std::int32_t i = entered_tops_start_[at(c)]; i < entered_tops_start_[at(c) + 1]; ++i) {
            const std::int32_t g = group_of[entered_tops_[at(i)]];
            if (g >= base_count)
                value = std::max(value, 1 + group_cells(g));
        }
        comp_largest_[at(c)] = value;
    }
    for (const std::int32_t rid : std::span(touched_.data(), touched_count_))
        if (rid < base_reporting_)
            for (int a = 0; a < 4; ++a) {
                const std::int32_t c = backward[4 * at(rid) + at(a)];
                if (c >= 0)
                    comp_largest_[at(c)] = std::max(comp_largest_[at(c)], vicinity_[at(rid)]);
            }
    for (std::int32_t c = 0; c < base_components_; ++c) {
        const std::int32_t g = group_of[c];
        largest[g] = std::max(largest[g], comp_largest_[at(c)]);
    }
}

// A component none of whose reporting cells was counted again keeps its
// largest; the others take theirs again from their lists, every list when
// many cells were (marking would cost more).
[[gnu::always_inline]] inline void ComponentPricer::take_largest_after_splits()
{
    const std::int32_t* group_of = group_of_.data() + 1;
    const std::int32_t* backward = backward_.data();
    std::int32_t* largest = largest_.data();
    if (++rescan_epoch_ == 0) {
        std::fill(rescan_mark_.begin(), rescan_mark_.end(), 0u);
        rescan_epoch_ = 1;
    }
    std::uint32_t* rescan = rescan_mark_.data() + 1;  // rescan[-1] takes the unused slots
    const bool rescan_all = 8 * (touched_count_ + dirty_.size()) > entered_.size();
    const std::uint32_t epoch = rescan_epoch_;
    if (!rescan_all) {
        const auto mark = [&](std::int32_t rid) {
            if (rid < base_reporting_)
                for (int a = 0; a < 4; ++a)
                    rescan[backward[4 * at(rid) + at(a)]] = epoch;
        };
        std::for_each(touched_.data(), touched_.data() + touched_count_, mark);
        std::for_each(dirty_.begin(), dirty_.end(), mark);
    }
    for (std::int32_t c = 0; c < base_components_; ++c) {
        std::int32_t value = entered_largest_[at(c)];
        if (rescan_all || rescan[c] == epoch) {
            value = 0;
            for (std::int32_t i = entered_start_[at(c)]; i < entered_start_[at(c) + 1]; ++i)
                value = std::max(value, vicinity_[at(entered_[at(i)])]);
        }
        const std::int32_t g = group_of[c];
        largest[g] = std::max(largest[g], value);
    }
}

// Each group's largest passed down: the groups that stay step only to groups
// that stay, the new ones to groups that stay and to lower new ones.
[[gnu::always_inline]] inline void ComponentPricer::pass_largest_down()
{
    const std::int32_t base_count = base_groups_.count();
    const std::int32_t new_groups = local_groups_.count() - 1;
    const std::uint8_t* upstream = in_upstream_.data();
    std::int32_t* largest = largest_.data();
    const std::int32_t* base_edge_start = base_groups_.edge_start();
    const std::int32_t* base_edges = base_groups_.edges();
    for (std::int32_t s = 1; s < base_count; ++s) {
        if (upstream[s] != 0)
            continue;
        std::int32_t value = largest[s];
        for (std::int32_t e = base_edge_start[s]; e < base_edge_start[s + 1]; ++e)
            value = std::max(value, largest[base_edges[e]]);
        largest[s] = value;
    }
    const std::int32_t* local_edge_start = local_groups_.edge_start();
    const std::int32_t* local_edges = local_groups_.edges();
    for (std::int32_t s = 1; s <= new_groups; ++s) {
        const std::int32_t g = base_count + s - 1;
        std::int32_t value = largest[g];
        for (std::int32_t e = exit_start_[at(s)]; e < exit_start_[at(s) + 1]; ++e)
            value = std::max(value, largest[exits_[at(e)]]);
        for (std::int32_t e = local_edge_start[s]; e < local_edge_start[s + 1]; ++e)
            value = std::max(value, largest[base_count + local_edges[e] - 1]);
        largest[g] = value;
    }
}

// The paging of the ordinary cells: each component's call weight times the
// largest vicinity its group meets.
[[gnu::always_inline]] inline PagingSum ComponentPricer::ordinary_paging() const
{
    const std::int32_t count = static_cast<std::int32_t>(size_.size());
    const std::int32_t* resolved = resolved_.data();
    const std::int32_t* group_of = group_of_.data() + 1;
    const std::int32_t* largest = largest_.data();
    PagingSum ordinary = 0;
    for (std::int32_t c = 0; c < count; ++c)
        if (resolved[c] == c && size_[at(c)] > 0)
            ordinary += static_cast<PagingSum>(largest[group_of[c]]) * call_sum_[at(c)];
    return ordinary;
}

// The vicinities of the cells counted again back to the set layout's.
[[gnu::always_inline]] inline void ComponentPricer::restore_vicinities()
{
    for (const std::int32_t rid : std::span(touched_.data(), touched_count_))
        vicinity_[at(rid)] = base_vicinity_[at(rid)];
    for (std::size_t i = 0; i < dirty_backward_.size(); i += dirty_stride)
        vicinity_[at(dirty_backward_[i])] = base_vicinity_[at(dirty_backward_[i])];
}

// The cells of the groups in the first `words` words of a row over every group
// number: those of the groups that stay by the set layout's size planes, the
// new ones by their own.
std::int64_t ComponentPricer::cells_of(const Word* row, std::size_t words) const
{
    const std::size_t first = at(base_groups_.count()) >> 6;
    std::int64_t total = base_reach_.cells_in(row, std::min(base_reach_.slice_words(), words), 0, base_groups_.size());
    if (words <= first)
        return total;
    return total + weighted_ones(row + first, words - first, new_planes_.data(), row_words_ - first, new_plane_count_);
}

} // namespace rcplan::cost
