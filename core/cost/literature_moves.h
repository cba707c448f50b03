#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "core/cost/literature_cost.h"
#include "core/network.h"

namespace rcplan {

// The literature's cost of layouts one or two flipped cells away from a base
// layout, priced by what the flips change: the ordinary areas touching the
// flipped cells are rebuilt, the reporting cells around them re-priced and the
// areas those touch given their new largest vicinity. Every result equals
// LiteratureCost::layout_total of the flipped layout.
//
// Flipping turns a reporting cell (flag 1) into an ordinary one (flag 0) and any
// other cell into a reporting one; the base keeps its flags as 0 and 1.
//
// It also offers MoveCost's interface (set_layout, layout, flip_cost,
// pair_cost), so that a search prices the neighbours of either model alike.
//
// One object per thread; the network must stay unchanged while it is the base's.
class LiteratureMoveCost {
public:
    explicit LiteratureMoveCost(std::atomic<std::int64_t>& evaluation_count) : evaluation_count_(&evaluation_count) {}

    // Whether pricing flips by change beats pricing the flipped layouts whole on
    // a layout whose ordinary areas have these sizes: a flip rebuilds the areas
    // around it, so a layout with a few large areas (a random one of few
    // reporting cells) is priced quicker whole. Depends only on the sizes.
    static bool pays_by_change(std::span<const std::int32_t> area_sizes, std::int32_t cell_count) noexcept;
    // The same for the base's areas.
    bool pays_by_change() const noexcept { return pays_by_change(area_size_, size_ * size_); }

    // As MoveCost::set_layout: takes the layout (position order, its flags kept
    // as given) as the base, counting nothing; the cost of the base. Throws
    // std::invalid_argument for a layout of the wrong length, ZeroCallWeightError
    // when the total call weight is 0.
    double set_layout(const Network& network, std::span<const std::int32_t> layout);
    // The layout given to set_layout, with the flips made since.
    std::span<const std::int32_t> layout() const noexcept { return given_; }
    // As MoveCost: the cost of the base with cell p, or p and then q, flipped as
    // MoveCost::flipped flips a flag (0 becomes 1, every other flag 0, so a flag
    // other than 0 and 1 stays ordinary); counts one evaluation.
    double flip_cost(std::int32_t p);
    double pair_cost(std::int32_t p, std::int32_t q);
    // The flags' flip made part of the base, as MoveCost::apply with the flipped flag.
    void apply_flip(std::int32_t p);

    // The vicinity of every cell of the base, position order.
    std::span<const std::int32_t> vicinity_grid() const noexcept { return vicinity_; }

    // Takes the layout (position order) on the network's weights as the base and
    // prices it, counting one evaluation. Throws std::invalid_argument when it
    // does not have cell_count values.
    CostTotal set_base(const Network& network, std::span<const std::int32_t> layout);

    CostTotal base_total() const noexcept { return total_; }
    std::span<const std::int32_t> base_layout() const noexcept { return layout_; }

    // The total of the base with cell p, or cells p and q, flipped; counts one
    // evaluation and leaves the base as it was. Throws std::invalid_argument for a
    // cell outside the network or p == q, counting nothing.
    CostTotal flipped_total(std::int32_t p);
    CostTotal flipped_total(std::int32_t p, std::int32_t q);

    // Makes the flip part of the base, counting nothing (its price is known).
    void flip(std::int32_t p);
    void flip(std::int32_t p, std::int32_t q);

private:
    void check_cell(std::int32_t p) const;
    CostTotal price_flips(const std::int32_t* flips, int count);
    // The cost of the given flags at p (and q) on the base, as flip_cost prices them.
    double cost_with_flags(std::int32_t p, std::int32_t p_value, std::int32_t q, std::int32_t q_value);
    void build_base();

    // The neighbours of p inside the grid; returns how many.
    int neighbours(std::int32_t p, std::int32_t out[6]) const;

    std::atomic<std::int64_t>* evaluation_count_;
    const Network* network_ = nullptr;
    std::int32_t size_ = 0;
    std::vector<std::int32_t> layout_;  // 0 and 1
    std::vector<std::int32_t> given_;   // the flags as given to set_layout
    CostTotal total_ = 0;
    std::int32_t reporting_count_ = 0;

    // The base's ordinary areas: each cell's area (-1 for a reporting cell), each
    // area's cells and the reporting cells touching it, and the vicinities.
    std::vector<std::int32_t> area_of_;
    std::vector<std::int32_t> area_cell_start_, area_cells_;
    std::vector<std::int32_t> area_touch_start_, area_touches_;
    std::vector<std::int32_t> area_size_, area_largest_;
    std::vector<std::int64_t> area_call_;
    std::vector<std::int32_t> vicinity_;  // of every cell

    // Scratch of one pricing: marks by stamp, the rebuilt areas and the
    // re-priced reporting cells.
    std::uint32_t stamp_ = 0;
    std::vector<std::uint32_t> in_region_, seen_reporting_, seen_area_;
    std::vector<std::int32_t> new_area_of_;  // valid where in_region_ holds the stamp
    std::vector<std::int32_t> region_, queue_, touched_reporting_, new_vicinity_;
    std::vector<std::int32_t> old_areas_, new_size_, new_largest_, outside_areas_;
    std::vector<std::int64_t> new_call_;
};

} // namespace rcplan
