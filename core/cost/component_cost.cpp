// ComponentPricer's set layout: its padded grid, components, steps between
// components, reporting cells, and its groups and their reach.

#include "core/cost/component_cost.h"

#include <algorithm>

#include "core/cost/padded_moves.h"

namespace rcplan::cost {
namespace {

// A change adds at most three components a flip; room for them is kept so that
// the undo log's pointers stay valid.
constexpr std::size_t spare_components = 16;
// Also sizes the mark arrays below, which have entries for these extra ids from the start.
constexpr std::size_t spare_reporting = 4;

template <typename T>
void keep_room(std::vector<T>& v, std::size_t extra)
{
    // Counts from the current size, so it must run after the vector is filled. Pointers into the
    // vector then survive up to `extra` appended entries; one more may reallocate and leave them
    // dangling.
    v.reserve(v.size() + extra);
}

} // namespace

// The order is fixed: the search for components needs the fresh grid, the steps need the component
// ids, the reporting cells' slots need both grid and ids, and the groups need the steps and the
// index of reporting cells. `vicinity` is read by position and must hold the vicinities belonging
// to `layout`, since they become the base values that changes start from.
void ComponentPricer::set_layout(const Network& network, std::span<const std::int32_t> layout,
                                 std::span<const std::int32_t> vicinity)
{
    take_cells(network, layout);
    find_components();
    find_steps();
    take_reporting(vicinity);
    index_reporting();
    log32_.clear();
    log64_.clear();
    changed_.clear();
    dirty_.clear();
    gone_.clear();
    made_reporting_ = false;
    take_base_groups();
}

// The padded grid: every cell's kind and call weight, a border of outside cells.
void ComponentPricer::take_cells(const Network& network, std::span<const std::int32_t> layout)
{
    n_ = network.size();
    // The border lets every move be looked up without a bounds test. With n_ = 3, m_ is 5 and the
    // grid has 25 entries: cell (0, 0) is at 6 and cell (2, 2) at 18, whose move by m - 1 lands on
    // 22, an outside cell.
    m_ = n_ + 2;
    const std::int32_t m = m_;
    const std::size_t padded = at(m) * at(m);
    kind_.assign(padded, outside);
    call_.assign(padded, 0);
    component_.assign(padded, -1);
    reporting_of_.assign(padded, -1);
    seen_.assign(padded, 0);
    seen_epoch_ = 0;
    for (std::int32_t r = 0; r < n_; ++r)
        for (std::int32_t c = 0; c < n_; ++c) {
            const std::int32_t p = r * n_ + c;
            const std::size_t y = at((r + 1) * m + c + 1);
            // Only the value 1 makes a reporting cell; any other value counts as ordinary.
            kind_[y] = layout[at(p)] == 1 ? reporting_cell : ordinary_cell;
            call_[y] = network[p].call_weight;
        }
}

// The components, by a search from the first cell of each.
void ComponentPricer::find_components()
{
    const std::int32_t m = m_;
    size_.clear();
    call_sum_.clear();
    // A cell enters the queue at most once, so the size of the grid is enough and the queue needs
    // no wrapping.
    queue_.resize(kind_.size());
    // Skips the top and bottom border rows; the side borders fall out by their kind. Ids are
    // therefore given in the order of each component's first cell.
    for (std::int32_t y = m; y < m * (m - 1); ++y) {
        if (kind_[at(y)] != ordinary_cell || component_[at(y)] >= 0)
            continue;
        const std::int32_t id = static_cast<std::int32_t>(size_.size());
        std::int32_t size = 0;
        std::int64_t calls = 0;
        std::size_t head = 0;
        std::size_t tail = 0;
        queue_[tail++] = y;
        // Cells are marked when queued, not when taken out. Marking later would let two neighbours
        // queue the same cell, counting its size and calls twice and overrunning the queue.
        component_[at(y)] = id;
        while (head < tail) {
            const std::int32_t x = queue_[head++];
            ++size;
            calls += call_[at(x)];
            for (const std::int32_t d : {-m, m, -1, 1}) {
                const std::int32_t z = x + d;
                if (kind_[at(z)] == ordinary_cell && component_[at(z)] < 0) {
                    component_[at(z)] = id;
                    queue_[tail++] = z;
                }
            }
        }
        size_.push_back(size);
        call_sum_.push_back(calls);
    }
    // Ids below this count belong to the set layout, and the per-component tables built further on
    // cover just those.
    base_components_ = static_cast<std::int32_t>(size_.size());
    const std::size_t k = size_.size();
    alias_.resize(k);
    for (std::size_t c = 0; c < k; ++c)
        alias_[c] = static_cast<std::int32_t>(c);
    written_start_.assign(k, -1);
    written_length_.assign(k, 0);
    for (auto* v : {&size_, &alias_, &written_start_, &written_length_})
        keep_room(*v, spare_components);
    keep_room(call_sum_, spare_components);
}

// The steps between components, by counting sort, each pair once with the
// number of moves it stands for.
void ComponentPricer::find_steps()
{
    const std::int32_t m = m_;
    const std::size_t k = at(base_components_);
    step_start_.assign(k + 1, 0);
    // Used twice, to count and then to place, so both passes must see the same grid and ids or the
    // places would not match the counts.
    const auto for_each_step = [&](auto visit) {
        for (std::int32_t y = m; y < m * (m - 1); ++y) {
            if (kind_[at(y)] != ordinary_cell)
                continue;
            // Both diagonals lead to the column on the left, so a step has a direction: from 18
            // with m = 5 they go to 12 and 22. Moves that stay within a component are left out.
            for (const std::int32_t d : {-m - 1, m - 1}) {
                const std::int32_t z = y + d;
                if (kind_[at(z)] == ordinary_cell && component_[at(z)] != component_[at(y)])
                    visit(component_[at(y)], component_[at(z)]);
            }
        }
    };
    for_each_step([&](std::int32_t from, std::int32_t) { ++step_start_[at(from) + 1]; });
    for (std::size_t c = 0; c < k; ++c)
        step_start_[c + 1] += step_start_[c];
    steps_.resize(at(step_start_[k]));
    std::vector<std::int32_t> fill(step_start_.begin(), step_start_.end() - 1);
    for_each_step([&](std::int32_t from, std::int32_t to) { steps_[at(fill[at(from)]++)] = to; });
    // Merges repeated pairs in place. `kept` never passes `e`, so no step is overwritten before it
    // is read. For a component with raw steps to 2, 1, 2 the kept targets are 2, 1 with move
    // counts 2, 1.
    edge_mark_.assign(k, -1);
    fill.resize(k);
    step_moves_.resize(steps_.size());
    std::int32_t kept = 0;
    for (std::size_t c = 0; c < k; ++c) {
        const std::int32_t begin = step_start_[c];
        // Still the old offset, as only entries up to c have been rewritten by now.
        const std::int32_t end = step_start_[c + 1];
        step_start_[c] = kept;
        for (std::int32_t e = begin; e < end; ++e) {
            const std::int32_t t = steps_[at(e)];
            if (edge_mark_[at(t)] != static_cast<std::int32_t>(c)) {
                edge_mark_[at(t)] = static_cast<std::int32_t>(c);
                // From here on `fill` holds where the kept step to t lies; the entry is valid only
                // while the mark of t equals c.
                fill[at(t)] = kept;
                step_moves_[at(kept)] = 1;
                steps_[at(kept++)] = t;
            } else {
                ++step_moves_[at(fill[at(t)])];
            }
        }
    }
    step_start_[k] = kept;
    steps_.resize(at(kept));
    step_moves_.resize(at(kept));
    written_.clear();
}

// The reporting cells, their components and their vicinities.
void ComponentPricer::take_reporting(std::span<const std::int32_t> vicinity)
{
    const std::int32_t m = m_;
    reporting_at_.clear();
    reporting_call_.clear();
    forward_.clear();
    backward_.clear();
    base_vicinity_.clear();
    base_reporting_paging_ = 0;
    for (std::int32_t y = m; y < m * (m - 1); ++y) {
        if (kind_[at(y)] != reporting_cell)
            continue;
        // Ids follow the order of positions, and each one owns four consecutive entries in
        // forward_ and in backward_; a negative entry is an empty slot.
        reporting_of_[at(y)] = static_cast<std::int32_t>(reporting_at_.size());
        reporting_at_.push_back(y);
        reporting_call_.push_back(call_[at(y)]);
        std::int32_t f[4];
        std::int32_t b[4];
        slots_at(y, f, b);
        forward_.insert(forward_.end(), f, f + 4);
        backward_.insert(backward_.end(), b, b + 4);
        // Back from the padded grid to the position: with n_ = 3 and m = 5, y = 18 gives (3 - 1) x
        // 3 + 3 - 1 = 8.
        const std::int32_t p = (y / m - 1) * n_ + y % m - 1;
        const std::int32_t v = vicinity[at(p)];
        base_vicinity_.push_back(v);
        base_reporting_paging_ += static_cast<PagingSum>(v) * call_[at(y)];
    }
    base_reporting_ = static_cast<std::int32_t>(reporting_at_.size());
    alive_.assign(at(base_reporting_), 1);
    for (auto* v : {&reporting_at_, &reporting_call_, &base_vicinity_, &alive_})
        keep_room(*v, spare_reporting);
    keep_room(forward_, 4 * spare_reporting);
    keep_room(backward_, 4 * spare_reporting);
    // Copying a vector does not promise its spare capacity, so room is reserved again for the
    // copy.
    vicinity_ = base_vicinity_;
    keep_room(vicinity_, spare_reporting);
    dirty_mark_.assign(at(base_reporting_) + spare_reporting, 0);
    priced_mark_.assign(at(base_reporting_) + spare_reporting, 0);
    dirty_epoch_ = 0;
    priced_epoch_ = 0;
}

// Per component the reporting cells it moves into and those that move into it.
void ComponentPricer::index_reporting()
{
    const std::size_t k = at(base_components_);
    // A counting sort from slots to components. Slot i belongs to reporting cell i / 4, so slot 9
    // is listed as cell 2. Since cells and not slots are stored, the later reordering of a cell's
    // four forward slots leaves these lists valid.
    const auto index = [k](const std::vector<std::int32_t>& slots, std::vector<std::int32_t>& start,
                           std::vector<std::int32_t>& list) {
        start.assign(k + 1, 0);
        for (const std::int32_t c : slots)
            if (c >= 0)
                ++start[at(c) + 1];
        for (std::size_t c = 0; c < k; ++c)
            start[c + 1] += start[c];
        list.resize(at(start[k]));
        std::vector<std::int32_t> next(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i] >= 0)
                list[at(next[at(slots[i])]++)] = static_cast<std::int32_t>(i / 4);
    };
    index(forward_, into_start_, into_);
    index(backward_, entered_start_, entered_);
    // Stays 0 for a component that no reporting cell moves into.
    entered_largest_.assign(k, 0);
    for (std::size_t c = 0; c < k; ++c)
        for (std::int32_t i = entered_start_[c]; i < entered_start_[c + 1]; ++i)
            entered_largest_[c] = std::max(entered_largest_[c], base_vicinity_[at(entered_[at(i)])]);
    rescan_mark_.assign(k + 1, 0);
    rescan_epoch_ = 0;
}

// The groups of the set layout and their reach, once per layout: a group that
// reaches no changed component keeps its number, row and count in every change.
void ComponentPricer::take_base_groups()
{
    const std::size_t k = at(base_components_);
    step_from_.clear();
    step_to_.clear();
    for (std::size_t c = 0; c < k; ++c)
        for (std::int32_t e = step_start_[c]; e < step_start_[c + 1]; ++e) {
            step_from_.push_back(static_cast<std::int32_t>(c));
            step_to_.push_back(steps_[at(e)]);
        }
    base_groups_.find(base_components_, step_start_.data(), steps_.data(), size_.data());
    base_groups_.link(step_from_, step_to_);
    // When the reach does not fit the budget, the function returns before refreshing the group
    // numbers, the covered flags and the tops. They may then still describe an earlier layout, so
    // base_fits_ has to be checked before they are read.
    base_fits_ = base_reach_.single_slice(base_groups_, budget_words_);
    if (!base_fits_)
        return;
    base_reach_.build(base_groups_, 0);
    base_reach_.count(base_groups_);
    base_group_of_.assign(base_groups_.of_component(), base_groups_.of_component() + k);
    in_upstream_.assign(at(base_groups_.count()), 0);
    cover_reporting();
    index_entered_tops();
}

// Each reporting cell's components, the one of its highest group first, and
// whether that group reaches the groups of the others. For changes that only
// make cells ordinary: per component, the call weight and paging of the
// covered cells whose first component it is.
void ComponentPricer::cover_reporting()
{
    const std::size_t k = at(base_components_);
    // Group 0 stands for an empty slot, which any group covers.
    const auto group = [this](std::int32_t c) { return c < 0 ? 0 : base_group_of_[at(c)]; };
    covered_in_base_.assign(at(base_reporting_), 0);
    top_call_.assign(k, 0);
    top_paging_.assign(k, 0);
    edge_mark_.assign(k, -1);
    topped_.clear();
    uncovered_.clear();
    for (std::int32_t rid = 0; rid < base_reporting_; ++rid) {
        std::int32_t* f = &forward_[4 * at(rid)];
        int top = 0;
        // A tie keeps the earlier slot. Groups 2, 5, 0, 5 become 5, 2, 0, 5, and the cell is
        // covered if group 5 reaches group 2; its whole reach is then that of its first component.
        for (int a = 1; a < 4; ++a)
            if (group(f[a]) > group(f[top]))
                top = a;
        std::swap(f[0], f[top]);
        const std::int32_t t = group(f[0]);
        bool covered = true;
        for (int a = 1; a < 4; ++a) {
            const std::int32_t g = group(f[a]);
            covered = covered && (g == t || g == 0 || base_reach_.reaches(t, g));
        }
        covered_in_base_[at(rid)] = covered ? 1 : 0;
        if (!covered) {
            // A cell with four empty slots counts as covered but has no first component, so it
            // enters neither list nor any sum.
            uncovered_.push_back(rid);
        } else if (const std::int32_t d = f[0]; d >= 0) {
            // The mark -2 cannot be a component id; it keeps each component in topped_ once while
            // its sums go on growing.
            if (edge_mark_[at(d)] != -2)
                topped_.push_back(d);
            edge_mark_[at(d)] = -2;
            top_call_[at(d)] += reporting_call_[at(rid)];
            top_paging_[at(d)] += static_cast<PagingSum>(base_vicinity_[at(rid)]) * reporting_call_[at(rid)];
        }
    }
}

// Per component, the first components of the covered cells that move into it.
void ComponentPricer::index_entered_tops()
{
    // Relies on cover_reporting having put the top component in each cell's first slot and set the
    // covered flags.
    const std::size_t k = at(base_components_);
    comp_largest_.resize(k);
    entered_tops_start_.assign(k + 1, 0);
    entered_tops_.clear();
    edge_mark_.assign(k, -1);
    for (std::size_t c = 0; c < k; ++c) {
        for (std::int32_t i = entered_start_[c]; i < entered_start_[c + 1]; ++i) {
            const std::int32_t rid = entered_[at(i)];
            const std::int32_t d = forward_[4 * at(rid)];
            // Marking d with c keeps it once per component: cells whose first components are 7, 7,
            // 2 add 7, 2. The next c may list 7 again.
            if (covered_in_base_[at(rid)] == 0 || d < 0 || edge_mark_[at(d)] == static_cast<std::int32_t>(c))
                continue;
            edge_mark_[at(d)] = static_cast<std::int32_t>(c);
            entered_tops_.push_back(d);
        }
        // Written even when nothing was added, which gives that component an empty range.
        entered_tops_start_[c + 1] = static_cast<std::int32_t>(entered_tops_.size());
    }
}

} // namespace rcplan::cost
