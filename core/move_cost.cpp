#include "core/move_cost.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

namespace rcplan {
namespace {

// Cell states in the padded grid: a border of cells outside the network spares
// every search its edge tests.
constexpr std::uint8_t reporting_cell = 0;
constexpr std::uint8_t ordinary_cell = 1;
constexpr std::uint8_t outside = 2;

bool is_reporting(std::int32_t flag) { return flag == 1; }

// Below this many steps no change is worth a search: on small networks the
// bit rows of a full pricing beat a search over cells even when it finds little.
constexpr std::int64_t smallest_budget = 4096;

// Changes tried by their reach on a layout before it is judged.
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
    const std::int32_t sources[6] = {m, -m, 1, -1, m + 1, -m + 1};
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
    if (area_mark_.size() < padded) {
        area_mark_.assign(padded, 0);
        seen_mark_.assign(padded, 0);
        component_mark_.assign(padded, 0);
        component_id_.assign(padded, 0);
        for (auto* buffer : {&area_, &forward_, &new_value_})
            buffer->assign(padded, 0);
        queue_.assign(2 * padded, 0);     // the area's cells and its reporting cells once more
        diagonal_.assign(2 * padded, 0);  // two diagonal moves per cell
        order_.assign(padded, 0);
        slot_.assign(padded, 0);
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
    // A layout on which most changes reach too far is priced in full from then on.
    // So is one whose full pricing is too quick for a search to win.
    if (fixed_budget_ == 0 && (budget_ < smallest_budget || (tried_ >= trial_changes && 2 * gave_up_ > tried_)))
        return price_in_full(changes);
    ++tried_;
    for (std::size_t k = 0; k < changed_count; ++k)
        ordinary_[index(changed[k])] ^= 1;
    PagingSum paging = 0;
    const bool priced = price_by_reach(std::span<const std::int32_t>(changed, changed_count), paging);
    for (std::size_t k = 0; k < changed_count; ++k)
        ordinary_[index(changed[k])] ^= 1;
    if (!priced) {
        ++gave_up_;
        return price_in_full(changes);
    }
    statistics_.cells_reworked += area_count_;
    statistics_.search_steps += steps_;
    return cost_from_sums(paging, update_sum, network_->total_call_weight);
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

// The far groups of a change: the groups of the layout set whose cells reach
// no changed cell but move into, or reach a group that moves into, a reporting
// cell that does. A group's cells either all reach a changed cell or none do,
// and the cells of a far group reach in the changed layout what they reached
// before; so a far group keeps its steps, and its new vicinity is the largest
// of its credit (with the new vicinities of the reporting cells of the area)
// and of the vicinities of the groups it steps to, taken from the smallest
// number up as the full pricing passes them down. Adds the far groups' part to
// the change of the paging sum; false when the work passed the budget.
bool MoveCost::price_far_groups(std::int64_t& steps, PagingSum& change)
{
    const std::int32_t m = n_ + 2;
    const std::int32_t sources[6] = {m, -m, 1, -1, m + 1, -m + 1};
    const std::uint32_t epoch = area_epoch_;
    const std::uint8_t* kind = ordinary_.data();
    const std::uint32_t* area_mark = area_mark_.data();
    const std::int32_t* area = area_.data();
    const std::int32_t* slot = slot_.data();
    const std::int32_t* value = new_value_.data();
    const std::int32_t* old_value = padded_vicinity_.data();
    const std::int32_t* group_of = padded_group_.data();
    const std::int32_t* credit = group_credit_.data();
    std::uint32_t* near_mark = near_group_mark_.data();
    std::uint32_t* far_mark = far_group_mark_.data();
    std::int32_t* touch = group_touch_.data();
    std::uint8_t* rescan = group_rescan_.data();
    std::int32_t* far = far_groups_.data();
    const std::int32_t area_size = near_count_;
    far_cells_ = 0;
    // The groups of the area's cells (a changed cell's own among them), and the
    // placeholder, are never far.
    near_mark[0] = epoch;
    for (std::int32_t k = 0; k < area_size; ++k)
        near_mark[group_of[area[k]]] = epoch;
    std::int32_t far_count = 0;
    for (std::int32_t k = 0; k < area_size; ++k) {
        const std::int32_t x = area[k];
        if (kind[x] != reporting_cell)
            continue;
        const std::int32_t now = value[k];
        const std::int32_t before = old_value[x];
        for (const std::int32_t step : sources) {
            const std::int32_t y = x + step;
            if (kind[y] != ordinary_cell || area_mark[y] == epoch)
                continue;
            const std::int32_t g = group_of[y];
            if (far_mark[g] != epoch) {
                far_mark[g] = epoch;
                far[far_count++] = g;
                touch[g] = now;
                rescan[g] = 0;
            } else {
                touch[g] = std::max(touch[g], now);
            }
            // The cell that gave the group its credit may have lost it.
            if (now < before && before >= credit[g])
                rescan[g] = 1;
        }
        steps += 6;
    }
    if (far_count == 0)
        return true;
    const std::int32_t* reverse_start = reverse_start_.data();
    const std::int32_t* reverse = reverse_.data();
    for (std::int32_t i = 0; i < far_count; ++i) {
        const std::int32_t g = far[i];
        for (std::int32_t e = reverse_start[g]; e < reverse_start[g + 1]; ++e) {
            const std::int32_t h = reverse[e];
            if (near_mark[h] == epoch || far_mark[h] == epoch)
                continue;
            far_mark[h] = epoch;
            far[far_count++] = h;
            touch[h] = 0;
            rescan[h] = 0;
        }
        steps += 1 + reverse_start[g + 1] - reverse_start[g];
        if (steps > budget_)
            return false;
    }
    std::sort(far, far + far_count);
    const std::int32_t* edge_start = groups_->edge_start();
    const std::int32_t* edges = groups_->edges();
    const std::int32_t* listed_start = listed_start_.data();
    const std::int32_t* listed = listed_.data();
    const std::int32_t* old_group = group_value_.data();
    const std::int64_t* group_call = group_call_.data();
    const std::int32_t* size = groups_->size();
    std::int32_t* group_new = group_new_.data();
    std::int32_t far_cells = 0;
    for (std::int32_t i = 0; i < far_count; ++i) {
        const std::int32_t g = far[i];
        std::int32_t v = 0;
        if (rescan[g] != 0) {
            for (std::int32_t e = listed_start[g]; e < listed_start[g + 1]; ++e) {
                const std::int32_t x = listed[e];
                v = std::max(v, area_mark[x] == epoch ? value[slot[x]] : old_value[x]);
            }
            steps += listed_start[g + 1] - listed_start[g];
        } else {
            v = std::max(credit[g], touch[g]);
        }
        for (std::int32_t e = edge_start[g]; e < edge_start[g + 1]; ++e) {
            const std::int32_t t = edges[e];
            v = std::max(v, far_mark[t] == epoch ? group_new[t] : old_group[t]);
        }
        steps += 1 + edge_start[g + 1] - edge_start[g];
        group_new[g] = v;
        change += PagingSum{v - old_group[g]} * group_call[g];
        far_cells += size[g];
    }
    if (steps > budget_)
        return false;
    statistics_.groups_reworked += far_count;
    far_cells_ = far_cells;
    return true;
}

} // namespace rcplan
