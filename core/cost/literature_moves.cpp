// Pricing a flip or two by what it changes.
//
// Only the base's ordinary areas that hold or touch a flipped cell can change:
// together with the flipped cells they make the region, and the ordinary cells
// of the region after the flips fall into new areas that stay inside it (an
// ordinary cell next to the region lies in one of its areas or touches a flipped
// cell, so it is in the region itself). The reporting cells whose vicinity can
// change are those touching the region, and the areas whose largest vicinity can
// change beside the region's are those these cells touch; their largest is taken
// again over the reporting cells around them, which the base lists.

#include "core/cost/literature_moves.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "core/cost/move_cost.h"

namespace rcplan {
namespace {

// Cell and area numbers stay 32-bit and are widened only for indexing. A -1, used for "no area"
// and "no second cell", would become a huge index, so it has to be ruled out before the call.
inline std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// The share of the total a reporting cell brings by itself: its update and its own calls. Ordinary
// cells are summed per area instead, as the area's calls times its largest vicinity. Widening each
// weight before the product keeps the arithmetic in 128 bits.
CostTotal own_part(const Cell& cell, std::int32_t vicinity)
{
    return update_factor * static_cast<CostTotal>(cell.update_weight) + static_cast<CostTotal>(cell.call_weight) * vicinity;
}

} // namespace

// Compares 40 x sum(size^2) with cell_count^2, which is the estimate below multiplied through by
// cell_count so that no division rounds. On 30 x 30 the right side is 810000: a single area of 142
// cells gives 806560 and is priced by change, one of 143 gives 817960 and is not.
bool LiteratureMoveCost::pays_by_change(std::span<const std::int32_t> area_sizes, std::int32_t cell_count) noexcept
{
    // A flip of a random cell rebuilds about sum(size^2) / cells cells and looks
    // again at the areas around them, some 40 times the work a cell takes in a
    // whole pricing (measured on 30 x 30 and 100 x 100: random layouts of 15 % and
    // 50 % reporting cells are priced quicker whole, planned ones by change).
    std::int64_t squares = 0;
    for (const std::int32_t size : area_sizes)
        squares += static_cast<std::int64_t>(size) * size;
    return squares * 40 < static_cast<std::int64_t>(cell_count) * cell_count;
}

// Makes the given layout the base and returns its per-call cost. Both checks come before any
// member is written, so a throw leaves the previous base usable. Unlike set_base, this keeps the
// caller's raw flags and adds nothing to the evaluation counter.
double LiteratureMoveCost::set_layout(const Network& network, std::span<const std::int32_t> layout)
{
    if (layout.size() != static_cast<std::size_t>(network.cell_count()))
        throw std::invalid_argument("layout of " + std::to_string(layout.size()) + " cells for a network of " +
                                    std::to_string(network.cell_count()) + " cells");
    if (network.total_call_weight == 0)
        throw ZeroCallWeightError();
    network_ = &network;
    size_ = network.size();
    // The raw flags are kept beside the 0/1 layout because flip_cost, pair_cost and apply_flip
    // derive the next flag from the value as given, which may be something other than 0 or 1.
    given_.assign(layout.begin(), layout.end());
    layout_.resize(layout.size());
    // Exactly 0 or 1 is required from here on: flips are done with ^= 1, and ordinary cells are
    // recognised by == 0.
    std::transform(layout.begin(), layout.end(), layout_.begin(), [](std::int32_t flag) { return flag == 1 ? 1 : 0; });
    build_base();
    return static_cast<double>(total_) / static_cast<double>(network.total_call_weight);
}

// Prices the base with one or two flags replaced, leaving the base as it is. Flags are compared
// only by whether they equal 1, so replacing 0 by 2 changes nothing and costs no pricing. A q of
// -1 means there is no second cell.
double LiteratureMoveCost::cost_with_flags(std::int32_t p, std::int32_t p_value, std::int32_t q, std::int32_t q_value)
{
    // The cells whose reporting changes against the base; a cell given twice
    // ends with its second flag.
    std::int32_t flips[2];
    int count = 0;
    // Merging a repeated cell keeps the entries of flips distinct, as price_flips needs: it would
    // otherwise adjust the reporting count and subtract the cell's old cost twice.
    if (q == p) {
        p_value = q_value;
        q = -1;
    }
    if ((p_value == 1) != (layout_[at(p)] == 1))
        flips[count++] = p;
    if (q >= 0 && (q_value == 1) != (layout_[at(q)] == 1))
        flips[count++] = q;
    const CostTotal total = count == 0 ? total_ : price_flips(flips, count);
    // Counted even when no cell changed and the stored total was returned, so the counter follows
    // requests rather than work done.
    evaluation_count_->fetch_add(1, std::memory_order_relaxed);
    return static_cast<double>(total) / static_cast<double>(network_->total_call_weight);
}

double LiteratureMoveCost::flip_cost(std::int32_t p)
{
    check_cell(p);
    return cost_with_flags(p, MoveCost::flipped(given_[at(p)]), -1, 0);
}

// Prices both flips together, since two flips can join or split the same area and their separate
// changes do not add up.
double LiteratureMoveCost::pair_cost(std::int32_t p, std::int32_t q)
{
    check_cell(p);
    check_cell(q);
    // The same cell named twice has its flag flipped twice and goes on as a single replacement,
    // which is compared with the base like any other.
    if (p == q)
        return cost_with_flags(p, MoveCost::flipped(MoveCost::flipped(given_[at(p)])), -1, 0);
    return cost_with_flags(p, MoveCost::flipped(given_[at(p)]), q, MoveCost::flipped(given_[at(q)]));
}

// Makes the flip part of the base. The raw flag is stored in any case, but the areas and totals
// are rebuilt only if the cell really moves between ordinary and reporting.
void LiteratureMoveCost::apply_flip(std::int32_t p)
{
    check_cell(p);
    given_[at(p)] = MoveCost::flipped(given_[at(p)]);
    const std::int32_t value = given_[at(p)] == 1 ? 1 : 0;
    if (layout_[at(p)] != value) {
        layout_[at(p)] = value;
        build_base();
    }
}

// Writes the neighbours inside the grid to out and returns how many there are. For n = 4, cell 5
// is (1, 1) in an odd column, so its diagonals lie in row 2 and the result is 1, 9, 4, 6, 8, 10.
// Corner cell 0 gets just 4 and 1.
int LiteratureMoveCost::neighbours(std::int32_t p, std::int32_t out[6]) const
{
    const std::int32_t n = size_;
    const std::int32_t r = p / n;
    const std::int32_t c = p % n;
    const std::int32_t side = c % 2 == 0 ? -1 : 1;  // the row of both diagonal neighbours
    const std::int32_t around[6][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}, {r + side, c - 1}, {r + side, c + 1}};
    int count = 0;
    for (const auto& [nr, nc] : around)
        if (nr >= 0 && nr < n && nc >= 0 && nc < n)
            out[count++] = nr * n + nc;
    return count;
}

// Like set_layout, but for exact totals: it accepts a network without call weight, since nothing
// is divided, stores normalised flags as the given ones and counts one evaluation.
CostTotal LiteratureMoveCost::set_base(const Network& network, std::span<const std::int32_t> layout)
{
    if (layout.size() != static_cast<std::size_t>(network.cell_count()))
        throw std::invalid_argument("layout of " + std::to_string(layout.size()) + " cells for a network of " +
                                    std::to_string(network.cell_count()) + " cells");
    network_ = &network;
    size_ = network.size();
    layout_.resize(layout.size());
    std::transform(layout.begin(), layout.end(), layout_.begin(), [](std::int32_t flag) { return flag == 1 ? 1 : 0; });
    given_ = layout_;
    build_base();
    evaluation_count_->fetch_add(1, std::memory_order_relaxed);
    return total_;
}

// Recomputes everything price_flips reads from layout_ and network_: areas with their cells, the
// reporting cells around each area, vicinities and the total. It walks the whole grid, so it runs
// when the base changes and not for a trial flip.
void LiteratureMoveCost::build_base()
{
    const std::int32_t cells = size_ * size_;
    const Network& network = *network_;
    area_of_.assign(at(cells), -1);
    area_size_.clear();
    area_call_.clear();
    queue_.clear();
    std::int32_t around[6];
    // Areas by breadth-first search; the queue ends up holding every ordinary
    // cell, area by area.
    std::vector<std::int32_t> order;
    order.reserve(at(cells));
    for (std::int32_t start = 0; start < cells; ++start) {
        if (layout_[at(start)] == 1 || area_of_[at(start)] >= 0)
            continue;
        const std::int32_t area = static_cast<std::int32_t>(area_size_.size());
        const std::size_t first = order.size();
        area_of_[at(start)] = area;
        order.push_back(start);
        std::int64_t calls = 0;
        // The loop runs by index because order grows while it is read. The cells from first onward
        // are the current area, which lets area_cells_ later serve as one array cut up by
        // area_cell_start_.
        for (std::size_t i = first; i < order.size(); ++i) {
            const std::int32_t x = order[i];
            calls += network[x].call_weight;
            const int count = neighbours(x, around);
            for (int k = 0; k < count; ++k) {
                const std::int32_t y = around[k];
                if (layout_[at(y)] == 0 && area_of_[at(y)] < 0) {
                    area_of_[at(y)] = area;
                    order.push_back(y);
                }
            }
        }
        area_size_.push_back(static_cast<std::int32_t>(order.size() - first));
        area_call_.push_back(calls);
    }
    const std::size_t areas = area_size_.size();
    area_cell_start_.assign(areas + 1, 0);
    for (std::size_t a = 0; a < areas; ++a)
        area_cell_start_[a + 1] = area_cell_start_[a] + area_size_[a];
    area_cells_ = std::move(order);

    // Reporting cells: their vicinity and, per area, the reporting cells touching it.
    vicinity_.assign(at(cells), 0);
    std::vector<std::int32_t> touch_area, touch_cell;
    reporting_count_ = 0;
    CostTotal total = 0;
    for (std::int32_t p = 0; p < cells; ++p) {
        if (layout_[at(p)] != 1)
            continue;
        ++reporting_count_;
        std::int32_t distinct[6];
        int kinds = 0;
        const int count = neighbours(p, around);
        for (int k = 0; k < count; ++k) {
            const std::int32_t area = area_of_[at(around[k])];
            // A reporting cell may touch one area through several neighbours, and the area must
            // count once. Touching areas of 3 and 5 cells gives a vicinity of 1 + 3 + 5 = 9,
            // whichever number of sides they share. With no ordinary neighbour it stays 1.
            if (area >= 0 && std::find(distinct, distinct + kinds, area) == distinct + kinds)
                distinct[kinds++] = area;
        }
        std::int32_t vicinity = 1;
        for (int k = 0; k < kinds; ++k) {
            vicinity += area_size_[at(distinct[k])];
            touch_area.push_back(distinct[k]);
            touch_cell.push_back(p);
        }
        vicinity_[at(p)] = vicinity;
        total += own_part(network[p], vicinity);
    }
    // A counting sort groups the (area, cell) pairs by area. Pairs for areas 0, 1, 0 give counts 2
    // and 1, hence starts 0, 2, 3: area 0 owns entries 0 and 1, area 1 owns entry 2.
    area_touch_start_.assign(areas + 1, 0);
    for (const std::int32_t area : touch_area)
        ++area_touch_start_[at(area) + 1];
    for (std::size_t a = 0; a < areas; ++a)
        area_touch_start_[a + 1] += area_touch_start_[a];
    area_touches_.resize(touch_cell.size());
    // A copy of the starts serves as write positions, because area_touch_start_ itself must
    // survive for later lookups.
    std::vector<std::int32_t> fill(area_touch_start_.begin(), area_touch_start_.end() - 1);
    for (std::size_t i = 0; i < touch_cell.size(); ++i)
        area_touches_[at(fill[at(touch_area[i])]++)] = touch_cell[i];
    area_largest_.assign(areas, 0);
    // This has to follow the reporting loop, which fills in the vicinities compared here. An area
    // touched by cells of vicinity 9 and 6 charges 9 for each of its calls.
    for (std::size_t a = 0; a < areas; ++a) {
        for (std::int32_t i = area_touch_start_[a]; i < area_touch_start_[a + 1]; ++i)
            area_largest_[a] = std::max(area_largest_[a], vicinity_[at(area_touches_[at(i)])]);
        total += static_cast<CostTotal>(area_call_[a]) * area_largest_[a];
    }
    // Without reporting cells no area has a neighbour to take a vicinity from, so every
    // area_largest_ is 0 and the sum so far is 0. The total is therefore replaced, not added to.
    if (reporting_count_ == 0) {
        // Nobody ever reported: a call pages the whole network.
        std::int64_t calls = 0;
        for (const Cell& cell : network.cells())
            calls += cell.call_weight;
        total = static_cast<CostTotal>(cells) * calls;
        std::fill(vicinity_.begin(), vicinity_.end(), cells);
    } else {
        for (std::int32_t p = 0; p < cells; ++p)
            if (area_of_[at(p)] >= 0)
                vicinity_[at(p)] = area_largest_[at(area_of_[at(p)])];
    }
    total_ = total;

    // The marks start at 0 and stamp_ is raised before its first use, so no cell or area counts as
    // seen in a fresh base.
    in_region_.assign(at(cells), 0);
    seen_reporting_.assign(at(cells), 0);
    seen_area_.assign(areas, 0);
    new_area_of_.assign(at(cells), -1);
    new_vicinity_.assign(at(cells), 0);
    stamp_ = 0;
}

// Also catches calls made before any layout was set, so the callers may use network_ and the
// arrays afterwards.
void LiteratureMoveCost::check_cell(std::int32_t p) const
{
    if (network_ == nullptr || p < 0 || p >= size_ * size_)
        throw std::invalid_argument("cell " + std::to_string(p) + " outside a network of " +
                                    std::to_string(size_ * size_) + " cells");
}

CostTotal LiteratureMoveCost::flipped_total(std::int32_t p)
{
    check_cell(p);
    const std::int32_t flips[1] = {p};
    const CostTotal total = price_flips(flips, 1);
    evaluation_count_->fetch_add(1, std::memory_order_relaxed);
    return total;
}

// Equal cells are refused because price_flips relies on distinct flips.
CostTotal LiteratureMoveCost::flipped_total(std::int32_t p, std::int32_t q)
{
    check_cell(p);
    check_cell(q);
    if (p == q)
        throw std::invalid_argument("the same cell " + std::to_string(p) + " flipped twice");
    const std::int32_t flips[2] = {p, q};
    const CostTotal total = price_flips(flips, 2);
    evaluation_count_->fetch_add(1, std::memory_order_relaxed);
    return total;
}

void LiteratureMoveCost::flip(std::int32_t p)
{
    check_cell(p);
    layout_[at(p)] ^= 1;
    given_[at(p)] = layout_[at(p)];
    build_base();
}

// Both cells change before the single rebuild, so the areas are worked out once for the final
// layout.
void LiteratureMoveCost::flip(std::int32_t p, std::int32_t q)
{
    check_cell(p);
    check_cell(q);
    if (p == q)
        throw std::invalid_argument("the same cell " + std::to_string(p) + " flipped twice");
    layout_[at(p)] ^= 1;
    layout_[at(q)] ^= 1;
    given_[at(p)] = layout_[at(p)];
    given_[at(q)] = layout_[at(q)];
    build_base();
}

// Returns the total after the flips as the base total plus a difference, writing only to scratch
// arrays so that the next trial starts from the same base. Needs one or two distinct, checked
// cells. The steps are: collect the region, split it into new areas, reprice the reporting cells
// around it, then correct the areas beside it.
CostTotal LiteratureMoveCost::price_flips(const std::int32_t* flips, int count)
{
    const Network& network = *network_;
    std::int32_t reporting_after_count = reporting_count_;
    for (int i = 0; i < count; ++i)
        reporting_after_count += layout_[at(flips[i])] == 1 ? -1 : 1;
    // The difference method assumes that areas take their vicinity from reporting cells on both
    // sides of the move. When either side has none, each vicinity is the cell count instead.
    if (reporting_count_ == 0 || reporting_after_count == 0) {
        // No areas to start from, or none after: priced whole.
        std::vector<std::int32_t> layout = layout_;
        for (int i = 0; i < count; ++i)
            layout[at(flips[i])] ^= 1;
        // A local counter takes this pricing, because the public callers count the evaluation
        // themselves.
        std::atomic<std::int64_t> uncounted{0};
        LiteratureCost whole(uncounted);
        return whole.layout_total(network, layout);
    }
    // Raising the stamp empties all three mark arrays at once, since a mark holds only if it
    // equals the current stamp. When the stamp wraps to 0, old marks could match again, so they
    // are cleared and 0 stays reserved for "not marked".
    if (++stamp_ == 0) {
        std::fill(in_region_.begin(), in_region_.end(), 0);
        std::fill(seen_reporting_.begin(), seen_reporting_.end(), 0);
        std::fill(seen_area_.begin(), seen_area_.end(), 0);
        stamp_ = 1;
    }
    const std::uint32_t stamp = stamp_;
    std::int32_t around[6];

    // The base areas holding or touching a flipped cell, and the region.
    old_areas_.clear();
    const auto take_area = [&](std::int32_t x) {
        const std::int32_t area = area_of_[at(x)];
        if (area >= 0 && seen_area_[at(area)] != stamp) {
            seen_area_[at(area)] = stamp;
            old_areas_.push_back(area);
        }
    };
    for (int i = 0; i < count; ++i) {
        take_area(flips[i]);
        const int k_count = neighbours(flips[i], around);
        for (int k = 0; k < k_count; ++k)
            take_area(around[k]);
    }
    region_.clear();
    for (const std::int32_t area : old_areas_)
        for (std::int32_t i = area_cell_start_[at(area)]; i < area_cell_start_[at(area) + 1]; ++i)
            region_.push_back(area_cells_[at(i)]);
    for (const std::int32_t x : region_) {
        in_region_[at(x)] = stamp;
        new_area_of_[at(x)] = -1;
    }
    // A flipped ordinary cell came in with its own area; only a flipped reporting cell is still
    // absent and gets appended. Without it, the areas it now joins would stay separate.
    for (int i = 0; i < count; ++i) {
        const std::int32_t f = flips[i];
        if (in_region_[at(f)] != stamp)
            region_.push_back(f);
        in_region_[at(f)] = stamp;
        new_area_of_[at(f)] = -1;
    }
    const auto ordinary_after = [&](std::int32_t x) {
        const bool flipped = x == flips[0] || (count > 1 && x == flips[1]);
        // A flip inverts the base state: an ordinary cell that is flipped gives true != true, so
        // it is reporting afterwards.
        return (layout_[at(x)] == 0) != flipped;
    };

    // New areas of the region's ordinary cells.
    new_size_.clear();
    new_call_.clear();
    new_largest_.clear();
    for (const std::int32_t start : region_) {
        if (new_area_of_[at(start)] != -1 || !ordinary_after(start))
            continue;
        const std::int32_t area = static_cast<std::int32_t>(new_size_.size());
        queue_.assign(1, start);
        new_area_of_[at(start)] = area;
        std::int64_t calls = 0;
        for (std::size_t i = 0; i < queue_.size(); ++i) {
            const std::int32_t x = queue_[i];
            calls += network[x].call_weight;
            const int k_count = neighbours(x, around);
            for (int k = 0; k < k_count; ++k) {
                const std::int32_t y = around[k];
                // The region test must come first, as new_area_of_ holds leftovers of earlier
                // pricings outside the region.
                if (in_region_[at(y)] == stamp && new_area_of_[at(y)] == -1 && ordinary_after(y)) {
                    new_area_of_[at(y)] = area;
                    queue_.push_back(y);
                }
            }
        }
        new_size_.push_back(static_cast<std::int32_t>(queue_.size()));
        new_call_.push_back(calls);
        new_largest_.push_back(0);
    }

    // The reporting cells touching the region, or in it, with their new vicinity.
    const std::int32_t base_areas = static_cast<std::int32_t>(area_size_.size());
    touched_reporting_.clear();
    outside_areas_.clear();
    const auto reporting_now = [&](std::int32_t x) { return !ordinary_after(x); };
    const auto touch = [&](std::int32_t y) {
        if (reporting_now(y) && seen_reporting_[at(y)] != stamp) {
            seen_reporting_[at(y)] = stamp;
            touched_reporting_.push_back(y);
        }
    };
    for (const std::int32_t x : region_) {
        // A cell that has just become reporting must be entered directly. If it was an area of its
        // own, the region holds no neighbour that would reach it, and its update and call cost
        // would be missed.
        if (reporting_now(x))
            touch(x);
        const int k_count = neighbours(x, around);
        for (int k = 0; k < k_count; ++k)
            touch(around[k]);
    }
    CostTotal delta = 0;
    for (const std::int32_t reporting : touched_reporting_) {
        // Areas as keys: the base's below base_areas, the new ones above.
        std::int32_t distinct[6];
        int kinds = 0;
        const int k_count = neighbours(reporting, around);
        for (int k = 0; k < k_count; ++k) {
            const std::int32_t y = around[k];
            if (!ordinary_after(y))
                continue;
            // Offsetting new areas by base_areas keeps the two numberings apart: with 7 base
            // areas, new area 0 has key 7 while base area 3 keeps key 3. An ordinary cell outside
            // the region is unflipped, so its base area still holds.
            const std::int32_t key = in_region_[at(y)] == stamp ? base_areas + new_area_of_[at(y)] : area_of_[at(y)];
            if (std::find(distinct, distinct + kinds, key) == distinct + kinds)
                distinct[kinds++] = key;
        }
        std::int32_t vicinity = 1;
        for (int k = 0; k < kinds; ++k)
            vicinity += distinct[k] >= base_areas ? new_size_[at(distinct[k] - base_areas)] : area_size_[at(distinct[k])];
        for (int k = 0; k < kinds; ++k) {
            if (distinct[k] >= base_areas) {
                std::int32_t& largest = new_largest_[at(distinct[k] - base_areas)];
                largest = std::max(largest, vicinity);
            } else if (seen_area_[at(distinct[k])] != stamp) {
                seen_area_[at(distinct[k])] = stamp;
                outside_areas_.push_back(distinct[k]);
            }
        }
        new_vicinity_[at(reporting)] = vicinity;
        // Only a cell that already reported has an old share to take out; a newly reporting one
        // was paid for within its old area, which is subtracted below.
        if (layout_[at(reporting)] == 1)
            delta -= own_part(network[reporting], vicinity_[at(reporting)]);
        delta += own_part(network[reporting], vicinity);
    }
    // Cells that stop reporting are not in touched_reporting_, so their old share is removed here.
    // Their calls are already in new_call_ of the area they joined.
    for (int i = 0; i < count; ++i)
        if (layout_[at(flips[i])] == 1)
            delta -= own_part(network[flips[i]], vicinity_[at(flips[i])]);
    for (const std::int32_t area : old_areas_)
        delta -= static_cast<CostTotal>(area_call_[at(area)]) * area_largest_[at(area)];
    for (std::size_t a = 0; a < new_size_.size(); ++a)
        delta += static_cast<CostTotal>(new_call_[a]) * new_largest_[a];
    // Areas outside the region keep the reporting cells around them; some of
    // those have a new vicinity.
    for (const std::int32_t area : outside_areas_) {
        std::int32_t largest = 0;
        for (std::int32_t i = area_touch_start_[at(area)]; i < area_touch_start_[at(area) + 1]; ++i) {
            const std::int32_t reporting = area_touches_[at(i)];
            // new_vicinity_ is valid only under the current mark; other cells keep the base value.
            // The maximum is retaken in full because the cell that set it may have shrunk: with 9
            // and 6 around an area, 9 dropping to 4 leaves 6, a change of -3 per call.
            largest = std::max(largest, seen_reporting_[at(reporting)] == stamp ? new_vicinity_[at(reporting)]
                                                                                 : vicinity_[at(reporting)]);
        }
        delta += static_cast<CostTotal>(area_call_[at(area)]) * (largest - area_largest_[at(area)]);
    }
    return total_ + delta;
}

} // namespace rcplan
