#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "core/cell_graph.h"
#include "core/cost/literature_cost.h"

namespace rcplan {

// The literature's cost model on a network of any shape: LiteratureCost's rule
// with the graph's neighbours in place of the grid's six. An ordinary area is a
// maximal set of ordinary cells connected through neighbours; the vicinity of a
// reporting cell is 1 + the cells of the ordinary areas it touches; that of an
// ordinary cell the largest vicinity among the reporting cells touching its area,
// and cell_count when none does (an area cut off from every reporting cell, an
// isolated ordinary cell, every cell of a layout without reporting cells).
//
//   total    = update_factor x (update weights of the reporting cells) + sum of call_weight x vicinity
//   per call = total / total call weight
//
// The grid as a graph (grid_cell_graph) prices every layout exactly as
// LiteratureCost prices it on the grid. O(cells + neighbours) a pricing. One
// object per thread; counts every pricing in the shared counter.
class GraphLiteratureCost {
public:
    explicit GraphLiteratureCost(std::atomic<std::int64_t>& evaluation_count) : evaluation_count_(&evaluation_count) {}

    // The exact total of the graph's own flags, or of the given layout (cell
    // order; a flag other than 1 is an ordinary cell). Throws std::invalid_argument
    // for a layout of the wrong length.
    CostTotal layout_total(const CellGraph& graph);
    CostTotal layout_total(const CellGraph& graph, std::span<const std::int32_t> layout);
    // The per-call value; ZeroCallWeightError when the call weights add up to 0.
    double layout_cost(const CellGraph& graph, std::span<const std::int32_t> layout);

    // The vicinity of every cell after the last pricing, cell order.
    std::span<const std::int32_t> vicinities() const noexcept { return vicinity_; }

private:
    std::atomic<std::int64_t>* evaluation_count_;
    std::vector<std::int32_t> vicinity_;
    std::vector<std::int32_t> area_of_, area_size_, area_largest_, queue_;
    std::vector<std::int64_t> area_call_;
    std::vector<std::int32_t> area_seen_;
};

// A layout held with its ordinary areas and vicinities, so that flipping one cell
// is priced by what it changes, exactly equal to a whole pricing: the areas
// holding or touching the cell are rebuilt, the reporting cells around them
// priced again and the areas those touch given their new largest vicinity. On a
// layout of small areas a flip costs some tens of cells' work, whatever the
// network's size.
//
// Not thread-safe: one per thread. The graph must outlive it unchanged.
class GraphLiteratureMoves {
public:
    explicit GraphLiteratureMoves(const CellGraph& graph);

    // Takes the layout (cell order; a flag other than 1 is ordinary) and prices it
    // whole. Throws std::invalid_argument for a layout of the wrong length.
    void set_layout(std::span<const std::int32_t> layout);
    std::vector<std::int32_t> layout() const;
    bool reporting(std::int32_t cell) const noexcept { return reporting_[static_cast<std::size_t>(cell)] != 0; }
    std::int32_t reporting_count() const noexcept { return reporting_count_; }
    CostTotal total() const noexcept { return total_; }
    std::int32_t vicinity(std::int32_t cell) const noexcept;

    // The total with `cell` flipped; the layout is unchanged until commit().
    CostTotal price_flip(std::int32_t cell);
    // Makes the flip priced last part of the layout.
    void commit();
    // The total with cells p and q (p != q) both flipped, the layout unchanged
    // afterwards: p's flip made, q's priced on it, p's taken back, each by change.
    // Counts one evaluation; leaves nothing for commit() (flip p, then q, to take it).
    CostTotal price_pair(std::int32_t p, std::int32_t q);
    // Flips priced so far, and the cells they looked at (a flip next to a large
    // ordinary area looks at all of it), for a search that keeps to a deadline.
    std::int64_t evaluations() const noexcept { return evaluations_; }
    std::int64_t work() const noexcept { return work_; }

private:
    std::int32_t new_area_id();
    std::int32_t largest_or_all(std::int32_t largest) const noexcept { return largest > 0 ? largest : cells_; }
    std::int32_t scan_largest(std::int32_t area, std::int32_t start, std::uint32_t stamp);

    const CellGraph* graph_;
    std::int32_t cells_ = 0;
    std::vector<std::uint8_t> reporting_;
    std::vector<std::int32_t> area_of_;        // -1 for a reporting cell
    std::vector<std::int32_t> reporting_vicinity_;
    // Per area id: cells, call weight, largest vicinity around (0: none touches it).
    std::vector<std::int32_t> area_size_, area_largest_;
    std::vector<std::int64_t> area_call_;
    std::vector<std::int32_t> free_areas_;
    CostTotal total_ = 0;
    std::int32_t reporting_count_ = 0;
    std::int64_t evaluations_ = 0;
    std::int64_t work_ = 0;

    // Scratch of one pricing, kept for commit().
    // Marks by stamp: stamp_ of one pricing (cells of the region, reporting cells
    // priced again, areas met), tag_ of one reporting cell's areas, scan_ of one
    // walk through an area.
    std::uint32_t stamp_ = 0, tag_ = 0, scan_ = 0;
    std::vector<std::uint32_t> cell_stamp_, reporting_stamp_, area_stamp_, area_tag_, new_tag_, scan_stamp_;
    std::vector<std::int32_t> new_area_of_;   // where cell_stamp_ holds the stamp
    std::vector<std::int32_t> new_vicinity_;  // where reporting_stamp_ holds it
    std::int32_t priced_cell_ = -1;
    CostTotal priced_total_ = 0;
    std::vector<std::int32_t> old_areas_, region_, queue_, touched_;
    std::vector<std::int32_t> new_size_, new_largest_;
    std::vector<std::int64_t> new_call_;
    std::vector<std::int32_t> outside_areas_, outside_largest_;
    std::vector<std::int32_t> key_largest_;     // per outside area met: the largest new vicinity around it
    std::vector<std::uint8_t> key_lost_;        // per outside area met: a cell at its largest went down
    std::vector<std::int32_t> outside_start_;   // per outside area met: one of its cells
    std::vector<std::int32_t> outside_slot_;    // per area id: its place in outside_areas_
};

} // namespace rcplan
