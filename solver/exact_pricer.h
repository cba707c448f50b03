#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

#include "core/cost/cell_mask_cost.h"
#include "core/cost/cost_model.h"
#include "core/network.h"

namespace rcplan::solver {

// A layout of a network of up to 8 x 8 cells as a bit mask: bit p set when the
// cell at position p is a reporting cell.
using LayoutMask = std::uint64_t;

// Largest network size the exact solvers handle (cell_count <= 64).
inline constexpr std::int32_t largest_exact_size = 8;

// A network the exact solvers cannot take; what() says why.
class ExactSolverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The neighbourhood of a cost model, as its descriptor gives it.
using rcplan::MaskMoves;
constexpr MaskMoves mask_moves(CostModel model) noexcept { return describe(model).moves; }

// The exact searches' view of the mask pricer (CellMaskCost) of one network of
// up to 8 x 8 cells: the searches price on its masks (cells(), bit()), and hand
// out layouts as position masks (LayoutMask). The cost of a layout is
// total(layout) / total_call_weight, the same integer and the same division as
// the cost model's own class, so equal totals are equal costs bit for bit and
// the order of the totals is the order of the costs (for a positive
// total_call_weight).
class MaskPricer {
public:
    // Throws ExactSolverError for a network above largest_exact_size or one whose
    // call weights add up to 0. Keeps its own copy of the weights.
    explicit MaskPricer(const Network& network, MaskMoves neighbourhood = MaskMoves::six_moves);

    // The pricer itself, shared by the searches' threads.
    const CellMaskCost& cells() const noexcept { return masks_; }
    // Position p's bit on its masks.
    CellMask bit(std::int32_t p) const noexcept { return bit_[static_cast<std::size_t>(p)]; }
    // A position mask on its masks, and back.
    CellMask cells_of(LayoutMask layout) const noexcept;
    LayoutMask layout_of(CellMask cells) const noexcept;

    MaskMoves neighbourhood() const noexcept { return masks_.neighbourhood(); }
    std::int32_t size() const noexcept { return masks_.size(); }
    std::int32_t cell_count() const noexcept { return masks_.cell_count(); }
    LayoutMask all_cells() const noexcept { return all_; }
    std::int64_t total_call_weight() const noexcept { return masks_.total_call_weight(); }
    std::int32_t call_weight(std::int32_t p) const noexcept { return call_[static_cast<std::size_t>(p)]; }
    std::int32_t update_weight(std::int32_t p) const noexcept { return update_[static_cast<std::size_t>(p)]; }
    // No weight below 0: what the lower bounds of the branch and bound need.
    bool weights_non_negative() const noexcept { return masks_.weights_non_negative(); }

    // sum of call_weight x vicinity + update_factor x sum of update weights of
    // reporting cells. The empty layout pages the whole network: cell_count x
    // total_call_weight.
    std::int64_t total(LayoutMask layout) const { return masks_.numerator(cells_of(layout)); }

    // The cost of a total, as LayoutCost computes it.
    double cost(std::int64_t total) const noexcept
    {
        return static_cast<double>(total) / static_cast<double>(total_call_weight());
    }

    // CellMaskCost::region_bound of position masks.
    std::int64_t region_bound(LayoutMask region, LayoutMask layout) const
    {
        return masks_.region_bound(cells_of(region), cells_of(layout));
    }

private:
    CellMaskCost masks_;
    LayoutMask all_ = 0;
    std::array<CellMask, 64> bit_{};
    std::array<std::int32_t, 64> call_{};
    std::array<std::int32_t, 64> update_{};
};

} // namespace rcplan::solver
