#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "core/cost/cost_model.h"
#include "core/cost/cost_sum.h"
#include "core/network.h"

namespace rcplan {

__extension__ typedef unsigned __int128 CellMask;

// The one pricing of the layouts of a small network (up to 10 x 10) on 128-bit
// masks, for both cost models: the GA and the tabu search price whole layouts
// on it, the solver's state its flips on small networks, and the exact searches
// (through solver::MaskPricer) every layout and the bounds of the branch and
// bound. Bit r x (size + 1) + c is cell (r, c), and the spare column at c = size
// stops the shifts from wrapping into the next row; an 8 x 8 network, whose
// rows so would not fit 64 bits, has bit r x 8 + c and masks the moves across a
// row's ends instead. Either way the bits keep the order of the positions. The
// masks are 64 bits wide up to 8 x 8 and 128 above.
//
// The ordinary cells fall into pieces connected by the symmetric moves of the
// model (the four straight ones, or the whole hexagonal neighbourhood); all
// cells of a piece reach the same cells, its reach: the pieces it reaches in the
// graph of the pieces that the other moves (the two diagonal ones of the
// program's own model) lead into, taken as a closure on 64-bit sets of pieces. A
// reporting cell's vicinity is 1 + the size of the union of the reaches of the
// pieces it moves into; an ordinary cell's is the largest vicinity among the
// reporting cells its piece's reach moves into. A layout without reporting cells
// gives every cell the whole network.
//
// Under the literature's model a piece is a whole ordinary area and reaches only
// itself: a reporting cell's vicinity is 1 + the sizes of the areas it touches, an
// ordinary cell's the largest vicinity among the reporting cells around its area.
//
// Pricing keeps nothing between calls, so one object may be shared by threads.
class CellMaskCost {
public:
    static constexpr std::int32_t largest_size = 10;

    // Takes the network's weights; its size must be 1 .. largest_size.
    explicit CellMaskCost(const Network& network, CostModel model = CostModel::rcplan);
    CellMaskCost(const Network& network, MaskMoves moves);

    // Whether it can stand in for the cost function of `model` on `network`,
    // giving the same costs: a size it takes, and call weights that do not add
    // up to 0 (which the cost function refuses). Every model's numerator fits 64
    // bits there, and is divided as the model's own class divides it.
    static bool can_stand_in(const Network& network, CostModel) noexcept
    {
        return network.size() >= 1 && network.size() <= largest_size && network.total_call_weight != 0;
    }

    MaskMoves neighbourhood() const noexcept { return moves_; }
    std::int32_t size() const noexcept { return n_; }
    std::int32_t cell_count() const noexcept { return n_ * n_; }
    CellMask all_cells() const noexcept { return cells_; }
    std::int64_t total_call_weight() const noexcept { return total_call_weight_; }
    // No weight below 0.
    bool weights_non_negative() const noexcept { return non_negative_; }

    // Bits a row of cells takes on the masks.
    std::int32_t row_bits() const noexcept { return w_; }
    CellMask bit(std::int32_t p) const noexcept { return CellMask{1} << index_[static_cast<std::size_t>(p)]; }
    CellMask mask_of(std::span<const std::int32_t> layout) const noexcept;

    // The numerator of the cost: sum of call weight x vicinity + update_factor x the update
    // weights of the reporting cells.
    std::int64_t numerator(CellMask reporting) const;
    // The same, with every cell's vicinity (position order) written to `vicinity`.
    std::int64_t numerator(CellMask reporting, std::span<std::int32_t> vicinity) const;
    // The cost of a layout: its numerator divided as the cost function divides it.
    double cost(CellMask reporting) const { return cost_from_sums(numerator(reporting), 0, total_call_weight_); }

    // A lower bound on what the cells of `region` add to the numerator of every
    // layout of the whole network that agrees with `layout` on the region and has
    // a reporting cell somewhere. The region is priced on its own, as if the other
    // cells were not there: a reporting cell pays update_factor x its update
    // weight plus its call weight x (1 + the ordinary cells of the region it
    // reaches); an ordinary cell its call weight x the larger of 1 + the cells of
    // the region it reaches (itself included: some reporting cell next to its
    // piece reaches all of them) and the vicinities of the region's reporting
    // cells it reaches. Reach sets only grow with the region, so each term only
    // grows. For the whole network and a layout with a reporting cell it is
    // numerator(layout) exactly.
    std::int64_t region_bound(CellMask region, CellMask layout) const;
    // The same, and for each cell of `next` (cells outside the region) a lower
    // bound on its term in every such layout, whether it is a reporting cell or
    // an ordinary one, written to next_terms: its term in the pricing of the
    // region with that cell added, where it reaches at least the cells its moves
    // lead to in the region's ordinary cells and all they reach (U): as a
    // reporting cell update_factor x its update weight + its call weight x (1 +
    // |U|); as an ordinary one its call weight x the larger of 2 + |U| and the
    // vicinities of the region's reporting cells its moves or U's lead to. When
    // the region's bound comes out above next_above, next_terms are left
    // unwritten.
    std::int64_t region_bound(CellMask region, CellMask layout, std::span<const CellMask> next,
                              std::int64_t* next_terms,
                              std::int64_t next_above = std::numeric_limits<std::int64_t>::max()) const;

    // The cells the model's moves lead to from the cells of `from`.
    CellMask moves(CellMask from) const noexcept;
    // Sum of the call weights, or of the update weights, of the cells of a mask.
    std::int64_t call_sum(CellMask cells) const noexcept { return byte_sum(call_bytes_, cells); }
    std::int64_t update_sum(CellMask cells) const noexcept { return byte_sum(update_bytes_, cells); }
    std::int64_t call_sum(std::uint64_t cells) const noexcept { return byte_sum(call_bytes_, cells); }
    std::int64_t update_sum(std::uint64_t cells) const noexcept { return byte_sum(update_bytes_, cells); }

private:
    using ByteTable = std::vector<std::array<std::int64_t, 256>>;  // per byte of a mask, per value of it

    // Prices in the network's model; the vicinities written when given.
    std::int64_t price_any(CellMask reporting, std::int32_t* vicinity) const;
    template <bool with_vicinity, int w>
    std::int64_t price(CellMask reporting, std::int32_t* vicinity) const;
    template <bool with_vicinity>
    std::int64_t price_own(CellMask reporting, std::int32_t* vicinity) const;
    template <bool with_vicinity, int w>
    std::int64_t price_literature(CellMask reporting, std::int32_t* vicinity) const;
    std::int64_t price_empty(std::int32_t* vicinity) const;
    template <MaskMoves moves, int w>
    std::int64_t bound(CellMask region, CellMask layout, std::span<const CellMask> next, std::int64_t* next_terms,
                       std::int64_t next_above) const;

    template <typename Mask>  // CellMask, or 64 bits where the network fits them
    static std::int64_t byte_sum(const ByteTable& table, Mask cells) noexcept
    {
        std::int64_t sum = 0;
        for (std::size_t b = 0; b < table.size() && cells != 0; ++b, cells >>= 8)
            sum += table[b][static_cast<std::size_t>(cells & 0xffu)];
        return sum;
    }

    std::int32_t n_ = 0;
    std::int32_t w_ = 0;  // bits per row: size + 1, or 8 for 8 x 8 (no spare column)
    MaskMoves moves_ = MaskMoves::six_moves;  // the model's, from its descriptor
    CellMask cells_ = 0;  // every cell of the network
    CellMask even_columns_ = 0;
    CellMask left_ok_ = 0;   // the cells with a column on their left
    CellMask right_ok_ = 0;  // and on their right
    std::vector<std::int32_t> index_;     // bit of each position
    std::vector<std::int32_t> position_;  // position of each bit, -1 for the spare column
    std::vector<std::int64_t> call_;      // per bit
    std::vector<std::int64_t> update_;    // per bit
    std::int64_t total_call_weight_ = 0;  // the network's, as taken
    bool non_negative_ = true;
    ByteTable call_bytes_;
    ByteTable update_bytes_;
};

} // namespace rcplan
