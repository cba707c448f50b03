#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/cost/cost_model.h"
#include "core/cost/cost_sum.h"
#include "core/network.h"

namespace rcplan {

__extension__ typedef unsigned __int128 CellMask;

// Whole pricing of the layouts of a small network (up to 10 x 10) on 128-bit
// masks: bit r x (size + 1) + c is cell (r, c), and the spare column at c = size
// stops the shifts from wrapping into the next row.
//
// The ordinary cells fall into pieces connected by the four symmetric moves; all
// cells of a piece reach the same cells, its reach: the pieces it reaches in the
// graph of the pieces that the two diagonal moves lead into, taken as a closure
// on 64-bit sets of pieces. A reporting cell's vicinity is 1 + the size of the
// union of the reaches of the pieces it moves into; an ordinary cell's is the
// largest vicinity among the reporting cells its piece's reach moves into. A layout
// without reporting cells gives every cell the whole network.
//
// Under the literature's model the neighbourhood is the symmetric hexagonal one
// (odd columns shifted down), so a piece is a whole ordinary area and reaches only
// itself: a reporting cell's vicinity is 1 + the sizes of the areas it touches, an
// ordinary cell's the largest vicinity among the reporting cells around its area.
class CellMaskCost {
public:
    static constexpr std::int32_t largest_size = 10;

    // Takes the network's weights; its size must be 1 .. largest_size.
    explicit CellMaskCost(const Network& network, CostModel model = CostModel::rcplan);

    // Whether it can stand in for the cost function of `model` on `network`,
    // giving the same costs: a size it takes, and call weights that do not add
    // up to 0 (which the cost function refuses). Every model's numerator fits 64
    // bits there, and is divided as the model's own class divides it.
    static bool can_stand_in(const Network& network, CostModel) noexcept
    {
        return network.size() >= 1 && network.size() <= largest_size && network.total_call_weight != 0;
    }

    CellMask bit(std::int32_t p) const noexcept { return CellMask{1} << index_[static_cast<std::size_t>(p)]; }
    CellMask mask_of(std::span<const std::int32_t> layout) const noexcept;

    // The numerator of the cost: sum of call weight x vicinity + update_factor x the update
    // weights of the reporting cells.
    std::int64_t numerator(CellMask reporting);
    // The same, with every cell's vicinity (position order) written to `vicinity`.
    std::int64_t numerator(CellMask reporting, std::span<std::int32_t> vicinity);
    // The cost of a layout: its numerator divided as the cost function divides it.
    double cost(CellMask reporting) { return cost_from_sums(numerator(reporting), 0, total_call_weight_); }

private:
    // Prices in the network's model; the vicinities written when given.
    std::int64_t price_any(CellMask reporting, std::int32_t* vicinity);
    template <bool with_vicinity, int w>
    std::int64_t price(CellMask reporting, std::int32_t* vicinity);
    template <bool with_vicinity>
    std::int64_t price_own(CellMask reporting, std::int32_t* vicinity);
    template <bool with_vicinity>
    std::int64_t price_literature(CellMask reporting, std::int32_t* vicinity);
    std::int64_t price_empty(std::int32_t* vicinity) const;

    std::int32_t n_ = 0;
    std::int32_t w_ = 0;  // bits per row, size + 1
    MaskMoves moves_ = MaskMoves::six_moves;  // the model's, from its descriptor
    CellMask cells_ = 0;  // every cell of the network
    CellMask even_columns_ = 0;
    std::vector<std::int32_t> index_;     // bit of each position
    std::vector<std::int32_t> position_;  // position of each bit, -1 for the spare column
    std::vector<std::int64_t> call_;      // per bit
    std::vector<std::int64_t> update_;    // per bit
    std::int64_t total_call_weight_ = 0;  // the network's, as taken
    std::vector<CellMask> reach_union_;   // per bit of a reporting cell, during a pricing
    std::vector<std::int32_t> reporting_vicinity_;  // per bit
    std::vector<std::uint8_t> piece_of_;            // per bit of an ordinary cell, during a pricing
};

} // namespace rcplan
