/*
 * Prices a choice of reporting cells on a cell graph: ordinary cells are grouped into connected
 * areas, each reporting cell gets a vicinity of itself plus the areas around it, and each area
 * pays for the largest vicinity credited to it. GraphLiteratureCost works this out from nothing
 * for a whole layout. GraphLiteratureMoves keeps the areas, vicinities and total of a current
 * layout, so that flipping one cell prices again only the areas near it. The order there is
 * set_layout, then price_flip, which leaves the current layout as it is and keeps its findings in
 * scratch members, then commit, which writes them in. The stamps that mark cells and areas as seen
 * spare clearing those arrays on each pricing.
 */
#include "core/cost/graph_literature_cost.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/cost/cost_sum.h"
#include "core/cost/layout_cost.h"

namespace rcplan {

namespace {

inline std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// A reporting cell's share of the total. The casts come before the products so that these are
// taken in CostTotal. With update weight 3, call weight 2 and vicinity 5 the share is 10 x 3 + 2 x
// 5 = 40.
CostTotal own_part(const Cell& cell, std::int32_t vicinity)
{
    return update_factor * static_cast<CostTotal>(cell.update_weight) +
           static_cast<CostTotal>(cell.call_weight) * vicinity;
}

void check_length(const CellGraph& graph, std::span<const std::int32_t> layout)
{
    if (layout.size() != graph.cells.size())
        throw std::invalid_argument("layout of " + std::to_string(layout.size()) + " cells for a network of " +
                                    std::to_string(graph.cells.size()) + " cells");
}

// Moves a stamp on; when it wraps, the marks are cleared and it starts at 1.
template <typename... Marks>
std::uint32_t next(std::uint32_t& stamp, Marks&... marks)
{
    if (++stamp == 0) {
        (std::fill(marks.begin(), marks.end(), 0u), ...);
        stamp = 1;
    }
    return stamp;
}

// Groups the cells ordinary(x) holds into areas, joined through ordinary
// neighbours: area_of gets each one's area (it must come in as -1 throughout),
// area_size and area_call each area's cell count and call weight.
template <typename Ordinary>
void group_areas(const CellGraph& graph, Ordinary ordinary, std::vector<std::int32_t>& area_of,
                 std::vector<std::int32_t>& area_size, std::vector<std::int64_t>& area_call,
                 std::vector<std::int32_t>& queue)
{
    area_size.clear();
    area_call.clear();
    const std::int32_t cells = graph.cell_count();
    for (std::int32_t start = 0; start < cells; ++start) {
        if (!ordinary(start) || area_of[at(start)] >= 0)
            continue;
        const auto area = static_cast<std::int32_t>(area_size.size());
        area_of[at(start)] = area;
        // The queue is walked by index while it grows. Nothing is taken off it, so at the end it
        // holds the area's cells, each once, and its length is the area's size.
        queue.assign(1, start);
        std::int64_t calls = 0;
        for (std::size_t k = 0; k < queue.size(); ++k) {
            const std::int32_t x = queue[k];
            calls += graph.cells[at(x)].call_weight;
            for (const std::int32_t y : graph.neighbours(x))
                if (ordinary(y) && area_of[at(y)] < 0) {
                    // Marked when queued, not when visited; otherwise a cell next to two queued
                    // cells would be queued twice and the area's size and calls would come out too
                    // high.
                    area_of[at(y)] = area;
                    queue.push_back(y);
                }
        }
        area_size.push_back(static_cast<std::int32_t>(queue.size()));
        area_call.push_back(calls);
    }
}

// The vicinity of reporting cell p: itself and every area around it, each
// counted once (first_meeting(area) is true only the first time p meets it).
// Each area around p keeps the largest vicinity met in area_largest.
template <typename FirstMeeting>
std::int32_t reporting_vicinity(const CellGraph& graph, std::int32_t p, const std::vector<std::int32_t>& area_of,
                                const std::vector<std::int32_t>& area_size, std::vector<std::int32_t>& area_largest,
                                FirstMeeting first_meeting)
{
    // Starts at 1 for p itself. With two neighbours in an area of 4 cells and one in an area of 7,
    // the vicinity is 1 + 4 + 7 = 12, and both areas are then credited with 12.
    std::int32_t vicinity = 1;
    for (const std::int32_t y : graph.neighbours(p)) {
        const std::int32_t area = area_of[at(y)];
        if (area >= 0 && first_meeting(area))
            vicinity += area_size[at(area)];
    }
    // A second pass, because the vicinity is complete only after the first. Meeting an area twice
    // does no harm here, since taking the maximum again changes nothing.
    for (const std::int32_t y : graph.neighbours(p)) {
        const std::int32_t area = area_of[at(y)];
        if (area >= 0)
            area_largest[at(area)] = std::max(area_largest[at(area)], vicinity);
    }
    return vicinity;
}

} // namespace

CostTotal GraphLiteratureCost::layout_total(const CellGraph& graph) { return layout_total(graph, graph.layout()); }

// The layout is priced from scratch: areas first, then the reporting cells, which leave their
// largest vicinity in each area, then the areas. Any flag other than 1 makes a cell ordinary. The
// vicinities stay in vicinity_ until the next call overwrites them.
CostTotal GraphLiteratureCost::layout_total(const CellGraph& graph, std::span<const std::int32_t> layout)
{
    check_length(graph, layout);
    const std::int32_t cells = graph.cell_count();
    area_of_.assign(at(cells), -1);
    group_areas(graph, [&](std::int32_t x) { return layout[at(x)] != 1; }, area_of_, area_size_, area_call_, queue_);
    const std::size_t areas = area_size_.size();
    area_largest_.assign(areas, 0);
    // Holds the last reporting cell that met the area. Cell numbers serve as the marks, so the
    // start value must be -1: with 0, cell 0 would take each area around it as already counted.
    area_seen_.assign(areas, -1);
    vicinity_.assign(at(cells), 0);
    CostTotal total = 0;
    for (std::int32_t p = 0; p < cells; ++p) {
        if (layout[at(p)] != 1)
            continue;
        const std::int32_t vicinity =
            reporting_vicinity(graph, p, area_of_, area_size_, area_largest_, [&](std::int32_t area) {
                if (area_seen_[at(area)] == p)
                    return false;
                area_seen_[at(area)] = p;
                return true;
            });
        vicinity_[at(p)] = vicinity;
        total += own_part(graph.cells[at(p)], vicinity);
    }
    // The cells of an area share one vicinity, so the area's summed call weight is multiplied
    // once. An area with 5 cells, calls of 20 in total and a largest vicinity of 12 adds 240. A
    // real vicinity is at least 1, so 0 can stand for no reporting cell around.
    for (std::size_t a = 0; a < areas; ++a) {
        if (area_largest_[a] == 0)
            area_largest_[a] = cells;  // touches no reporting cell: pages the whole network
        total += static_cast<CostTotal>(area_call_[a]) * area_largest_[a];
    }
    // Ordinary cells get their vicinity only now, because the largest of an area is not known
    // until the last reporting cell has been priced.
    for (std::int32_t p = 0; p < cells; ++p)
        if (area_of_[at(p)] >= 0)
            vicinity_[at(p)] = area_largest_[at(area_of_[at(p)])];
    // Relaxed order is enough for a mere tally: no other data is published through it. A layout
    // rejected for its length is not counted.
    evaluation_count_->fetch_add(1, std::memory_order_relaxed);
    return total;
}

double GraphLiteratureCost::layout_cost(const CellGraph& graph, std::span<const std::int32_t> layout)
{
    check_length(graph, layout);
    const std::int64_t calls = graph.total_call_weight();
    // Checked before the pricing, so a graph without calls throws instead of dividing by zero, and
    // is not counted as an evaluation.
    if (calls == 0)
        throw ZeroCallWeightError();
    return static_cast<double>(layout_total(graph, layout)) / static_cast<double>(calls);
}

// Sizes only the arrays indexed by cell. Those indexed by area are filled by set_layout, which has
// to come before vicinities are asked for or flips are priced.
GraphLiteratureMoves::GraphLiteratureMoves(const CellGraph& graph) : graph_(&graph), cells_(graph.cell_count())
{
    const std::size_t n = at(cells_);
    reporting_.assign(n, 0);
    area_of_.assign(n, -1);
    reporting_vicinity_.assign(n, 0);
    cell_stamp_.assign(n, 0);
    reporting_stamp_.assign(n, 0);
    new_area_of_.assign(n, -1);
    new_vicinity_.assign(n, 0);
    scan_stamp_.assign(n, 0);
}

// Reads the committed layout; a flip that is priced but not committed does not show. An ordinary
// cell has the vicinity of its area, through largest_or_all because the stored largest is 0 when
// no reporting cell touches the area.
std::int32_t GraphLiteratureMoves::vicinity(std::int32_t cell) const noexcept
{
    if (reporting_[at(cell)])
        return reporting_vicinity_[at(cell)];
    return largest_or_all(area_largest_[at(area_of_[at(cell)])]);
}

// Gives flags of 0 and 1 only: a cell that came in with another value, such as 2, reads back as 0.
std::vector<std::int32_t> GraphLiteratureMoves::layout() const
{
    return {reporting_.begin(), reporting_.end()};
}

void GraphLiteratureMoves::set_layout(std::span<const std::int32_t> layout)
{
    const CellGraph& graph = *graph_;
    check_length(graph, layout);
    for (std::size_t i = 0; i < layout.size(); ++i)
        reporting_[i] = layout[i] == 1 ? 1 : 0;
    std::fill(area_of_.begin(), area_of_.end(), -1);
    // The areas are numbered afresh from 0 below, so ids freed under the previous layout must not
    // be handed out again.
    free_areas_.clear();
    reporting_count_ = 0;
    group_areas(graph, [&](std::int32_t x) { return !reporting_[at(x)]; }, area_of_, area_size_, area_call_, queue_);
    const std::size_t areas = area_size_.size();
    area_largest_.assign(areas, 0);
    area_stamp_.assign(areas, 0);
    area_tag_.assign(areas, 0);
    outside_slot_.assign(areas, 0);
    // The stamps go back to 0 together with their mark arrays. Resetting a stamp alone would let
    // old marks match it once it climbed back to their values.
    stamp_ = 0;
    tag_ = 0;
    scan_ = 0;
    std::fill(cell_stamp_.begin(), cell_stamp_.end(), 0);
    std::fill(reporting_stamp_.begin(), reporting_stamp_.end(), 0);
    std::fill(scan_stamp_.begin(), scan_stamp_.end(), 0);
    CostTotal total = 0;
    for (std::int32_t p = 0; p < cells_; ++p) {
        if (!reporting_[at(p)])
            continue;
        ++reporting_count_;
        const std::uint32_t tag = next(tag_, area_tag_);
        const std::int32_t vicinity =
            reporting_vicinity(graph, p, area_of_, area_size_, area_largest_, [&](std::int32_t area) {
                if (area_tag_[at(area)] == tag)
                    return false;
                area_tag_[at(area)] = tag;
                return true;
            });
        reporting_vicinity_[at(p)] = vicinity;
        total += own_part(graph.cells[at(p)], vicinity);
    }
    // Here 0 stays in area_largest_ for an area that no reporting cell touches, where layout_total
    // writes the cell count over it; largest_or_all is applied at each use instead.
    for (std::size_t a = 0; a < areas; ++a)
        total += static_cast<CostTotal>(area_call_[a]) * largest_or_all(area_largest_[a]);
    total_ = total;
    // Drops any priced flip, whose scratch refers to areas of the previous layout, so commit
    // throws until another flip is priced.
    priced_cell_ = -1;
}

// Hands out a freed id before growing the arrays. A reused id still carries the old area's size,
// calls and largest, which commit overwrites at once; its old marks are harmless because the next
// pricing takes new stamps.
std::int32_t GraphLiteratureMoves::new_area_id()
{
    if (!free_areas_.empty()) {
        const std::int32_t id = free_areas_.back();
        free_areas_.pop_back();
        return id;
    }
    const auto id = static_cast<std::int32_t>(area_size_.size());
    area_size_.push_back(0);
    area_call_.push_back(0);
    area_largest_.push_back(0);
    area_stamp_.push_back(0);
    area_tag_.push_back(0);
    outside_slot_.push_back(0);
    return id;
}

// Returns the total as it would be with p flipped, found as the current total plus a delta. The
// areas that hold or touch p are taken out whole and regrouped, and the reporting cells around
// them are priced again. Areas farther out keep their cells and can change only their largest
// vicinity. Pricing another flip without a commit simply replaces this one.
CostTotal GraphLiteratureMoves::price_flip(std::int32_t p)
{
    if (p < 0 || p >= cells_)
        throw std::invalid_argument("cell " + std::to_string(p) + " outside a network of " + std::to_string(cells_) +
                                    " cells");
    const CellGraph& graph = *graph_;
    ++evaluations_;
    const std::uint32_t s = next(stamp_, cell_stamp_, reporting_stamp_, area_stamp_);
    priced_cell_ = p;
    const bool was_reporting = reporting_[at(p)] != 0;
    // reporting_ still describes the layout before the flip, so this gives the state after it:
    // only p's answer is reversed.
    const auto ordinary_after = [&](std::int32_t x) { return x == p ? was_reporting : !reporting_[at(x)]; };

    // The base's areas holding or touching p, and the region: their cells and p.
    old_areas_.clear();
    region_.clear();
    const auto enter = [&](std::int32_t x) {
        cell_stamp_[at(x)] = s;
        new_area_of_[at(x)] = -1;
        region_.push_back(x);
    };
    enter(p);
    // Takes each old area once and puts one of its cells into the region as a seed. An ordinary p
    // is in the region already and must not be entered a second time. A reporting p has no area,
    // so the seeds come from its neighbours.
    const auto take_area = [&](std::int32_t x) {
        const std::int32_t area = area_of_[at(x)];
        if (area < 0 || area_stamp_[at(area)] == s)
            return;
        area_stamp_[at(area)] = s;
        old_areas_.push_back(area);
        if (cell_stamp_[at(x)] != s)
            enter(x);
    };
    take_area(p);
    for (const std::int32_t y : graph.neighbours(p))
        take_area(y);
    // Grows the region over ordinary cells until it holds the old areas entirely. The loop goes by
    // index because enter appends to region_, which may move its storage.
    for (std::size_t k = 0; k < region_.size(); ++k) {
        const std::int32_t x = region_[k];
        if (reporting_[at(x)])
            continue;  // p when it was a reporting cell: the areas are reached from its neighbours
        for (const std::int32_t y : graph.neighbours(x))
            if (!reporting_[at(y)] && cell_stamp_[at(y)] != s)
                enter(y);
    }

    // The region's ordinary cells after the flip, in new areas.
    new_size_.clear();
    new_call_.clear();
    new_largest_.clear();
    // A p turned reporting can split its area: in a row of 5 ordinary cells, flipping the middle
    // one leaves two areas of 2. A p turned ordinary joins the areas around it: areas of 2 and 2
    // become one of 5.
    for (const std::int32_t start : region_) {
        if (new_area_of_[at(start)] != -1 || !ordinary_after(start))
            continue;
        const auto area = static_cast<std::int32_t>(new_size_.size());
        new_area_of_[at(start)] = area;
        queue_.assign(1, start);
        std::int64_t calls = 0;
        for (std::size_t k = 0; k < queue_.size(); ++k) {
            const std::int32_t x = queue_[k];
            calls += graph.cells[at(x)].call_weight;
            for (const std::int32_t y : graph.neighbours(x))
                if (cell_stamp_[at(y)] == s && new_area_of_[at(y)] == -1 && ordinary_after(y)) {
                    new_area_of_[at(y)] = area;
                    queue_.push_back(y);
                }
        }
        new_size_.push_back(static_cast<std::int32_t>(queue_.size()));
        new_call_.push_back(calls);
        new_largest_.push_back(0);
    }
    new_tag_.assign(new_size_.size(), 0);

    // The reporting cells in or around the region, priced again.
    touched_.clear();
    const auto touch = [&](std::int32_t y) {
        if (!ordinary_after(y) && reporting_stamp_[at(y)] != s) {
            reporting_stamp_[at(y)] = s;
            touched_.push_back(y);
        }
    };
    // These are the cells whose vicinity can change, as they touch a cell of a regrouped area. A p
    // turned reporting is among them, being in the region itself; a p turned ordinary is left out
    // and its old share is taken off separately.
    for (const std::int32_t x : region_) {
        touch(x);
        for (const std::int32_t y : graph.neighbours(x))
            touch(y);
    }
    outside_areas_.clear();
    key_largest_.clear();
    key_lost_.clear();
    outside_start_.clear();
    CostTotal delta = 0;
    for (const std::int32_t r : touched_) {
        const std::uint32_t tag = next(tag_, area_tag_, new_tag_);
        std::int32_t vicinity = 1;
        for (const std::int32_t y : graph.neighbours(r)) {
            if (!ordinary_after(y))
                continue;
            // Region cells must be looked up in the new areas, because area_of_ still gives the
            // old ones. The others belong to areas that keep their size.
            if (cell_stamp_[at(y)] == s) {
                const std::int32_t k = new_area_of_[at(y)];
                if (new_tag_[at(k)] != tag) {
                    new_tag_[at(k)] = tag;
                    vicinity += new_size_[at(k)];
                }
            } else {
                const std::int32_t a = area_of_[at(y)];
                if (area_tag_[at(a)] != tag) {
                    area_tag_[at(a)] = tag;
                    vicinity += area_size_[at(a)];
                }
            }
        }
        const bool was = reporting_[at(r)] != 0;  // false only for p turned reporting
        const std::int32_t old_vicinity = was ? reporting_vicinity_[at(r)] : 0;
        for (const std::int32_t y : graph.neighbours(r)) {
            if (!ordinary_after(y))
                continue;
            if (cell_stamp_[at(y)] == s) {
                std::int32_t& largest = new_largest_[at(new_area_of_[at(y)])];
                largest = std::max(largest, vicinity);
                continue;
            }
            const std::int32_t a = area_of_[at(y)];
            // area_stamp_ also marks the old areas with s, but the two uses cannot clash: the
            // cells of old areas are in the region and were dealt with above. The first meeting
            // gives the area a slot in the parallel lists.
            if (area_stamp_[at(a)] != s) {
                area_stamp_[at(a)] = s;
                outside_slot_[at(a)] = static_cast<std::int32_t>(outside_areas_.size());
                outside_areas_.push_back(a);
                key_largest_.push_back(0);
                key_lost_.push_back(0);
                outside_start_.push_back(y);
            }
            const auto slot = at(outside_slot_[at(a)]);
            key_largest_[slot] = std::max(key_largest_[slot], vicinity);
            // The cell held the area's largest and has gone down, so that largest may no longer be
            // true. Another cell may still hold the same value; only a scan of the area can tell.
            if (old_vicinity == area_largest_[at(a)] && vicinity < old_vicinity)
                key_lost_[slot] = 1;
        }
        new_vicinity_[at(r)] = vicinity;
        if (was)
            delta -= own_part(graph.cells[at(r)], old_vicinity);
        delta += own_part(graph.cells[at(r)], vicinity);
    }
    if (was_reporting)
        delta -= own_part(graph.cells[at(p)], reporting_vicinity_[at(p)]);
    // The old areas leave with their full contribution and the new ones enter with theirs, so
    // nothing has to match an old area to a new one.
    for (const std::int32_t a : old_areas_)
        delta -= static_cast<CostTotal>(area_call_[at(a)]) * largest_or_all(area_largest_[at(a)]);
    for (std::size_t k = 0; k < new_size_.size(); ++k)
        delta += static_cast<CostTotal>(new_call_[k]) * largest_or_all(new_largest_[k]);

    // Areas outside the region keep the reporting cells around them; their
    // largest is taken again when a cell that held it went down.
    outside_largest_.resize(outside_areas_.size());
    for (std::size_t slot = 0; slot < outside_areas_.size(); ++slot) {
        const std::int32_t a = outside_areas_[slot];
        // Good only while no holder went down. If the largest was 12, its holder drops to 9 and
        // another cell rises to 10, this gives 12, which may be stale, and the scan replaces it.
        std::int32_t largest = std::max(area_largest_[at(a)], key_largest_[slot]);
        if (key_lost_[slot])
            largest = scan_largest(a, outside_start_[slot], s);
        outside_largest_[slot] = largest;
        // Needs no largest_or_all: the area was met from a cell that was already reporting and had
        // credited it, so neither value is 0.
        delta += static_cast<CostTotal>(area_call_[at(a)]) * (largest - area_largest_[at(a)]);
    }
    priced_total_ = total_ + delta;
    work_ += static_cast<std::int64_t>(region_.size() + touched_.size());
    return priced_total_;
}

// Walks the whole area from one of its cells and takes the largest vicinity of the reporting cells
// around it, using the new value where this pricing has made one. It has its own stamp because the
// marks of s are still being read and one pricing may scan several areas.
std::int32_t GraphLiteratureMoves::scan_largest(std::int32_t area, std::int32_t start, std::uint32_t s)
{
    const CellGraph& graph = *graph_;
    const std::uint32_t scan = next(scan_, scan_stamp_);
    std::int32_t largest = 0;
    scan_stamp_[at(start)] = scan;
    queue_.assign(1, start);
    for (std::size_t k = 0; k < queue_.size(); ++k) {
        for (const std::int32_t y : graph.neighbours(queue_[k])) {
            if (reporting_[at(y)]) {
                // Reporting before and after: y is not p, whose areas are all in the region.
                largest = std::max(largest, reporting_stamp_[at(y)] == s ? new_vicinity_[at(y)]
                                                                        : reporting_vicinity_[at(y)]);
            } else if (area_of_[at(y)] == area && scan_stamp_[at(y)] != scan) {
                scan_stamp_[at(y)] = scan;
                queue_.push_back(y);
            }
        }
    }
    work_ += static_cast<std::int64_t>(queue_.size());
    return largest;
}

// Prices two flips together by committing p, pricing q on top of it, then flipping p back. The
// layout and total end as they began, though area ids may differ, and no flip is left for commit
// to take.
CostTotal GraphLiteratureMoves::price_pair(std::int32_t p, std::int32_t q)
{
    if (p == q)
        throw std::invalid_argument("the same cell " + std::to_string(p) + " flipped twice");
    // Checked before p is committed: if q were rejected only by its own price_flip, the layout
    // would be left with p flipped. A bad p is caught by the first price_flip, before anything is
    // committed.
    if (q < 0 || q >= cells_)
        throw std::invalid_argument("cell " + std::to_string(q) + " outside a network of " + std::to_string(cells_) +
                                    " cells");
    price_flip(p);
    commit();
    const CostTotal total = price_flip(q);
    price_flip(p);
    commit();
    evaluations_ -= 2;  // one pair, one evaluation
    return total;
}

// Makes the last priced flip the current layout, touching only what the pricing visited. It works
// once per pricing, since the scratch describes a change from the layout before it.
void GraphLiteratureMoves::commit()
{
    if (priced_cell_ < 0)
        throw std::logic_error("commit without a priced flip");
    const std::int32_t p = priced_cell_;
    // Freed first so that the new areas can take these ids. When three areas join into one, one id
    // is used again and two wait in free_areas_.
    for (const std::int32_t a : old_areas_)
        free_areas_.push_back(a);
    for (std::size_t slot = 0; slot < outside_areas_.size(); ++slot)
        area_largest_[at(outside_areas_[slot])] = outside_largest_[slot];
    // new_tag_ is scratch of the pricing: it now holds each new area's id.
    for (std::size_t k = 0; k < new_size_.size(); ++k) {
        const std::int32_t id = new_area_id();
        area_size_[at(id)] = new_size_[k];
        area_call_[at(id)] = new_call_[k];
        area_largest_[at(id)] = new_largest_[k];
        new_tag_[k] = static_cast<std::uint32_t>(id);
    }
    const bool was_reporting = reporting_[at(p)] != 0;
    // Must come before the region is relabelled: the loop below reads reporting_ to give -1 to a p
    // turned reporting, which has no new area to look up.
    reporting_[at(p)] = was_reporting ? 0 : 1;
    reporting_count_ += was_reporting ? -1 : 1;
    for (const std::int32_t x : region_)
        area_of_[at(x)] = reporting_[at(x)] ? -1 : static_cast<std::int32_t>(new_tag_[at(new_area_of_[at(x)])]);
    for (const std::int32_t r : touched_)
        reporting_vicinity_[at(r)] = new_vicinity_[at(r)];
    total_ = priced_total_;
    priced_cell_ = -1;
}

} // namespace rcplan
