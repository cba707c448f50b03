#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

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

// Prices layouts of one small network on bit masks. The cost of a layout is
// total(layout) / total_call_weight, the same integer and the same division as
// the cost model's own class, so equal totals are equal costs bit for bit and
// the order of the totals is the order of the costs (for a positive
// total_call_weight).
//
// Both models share one shape: the vicinity of a reporting cell is 1 + the
// ordinary cells it reaches through ordinary cells, that of an ordinary cell the
// largest vicinity among the reporting cells it reaches, and the empty layout
// pages the whole network. The ordinary cells fall into components connected by
// the symmetric moves (the four straight ones, or the whole hexagonal
// neighbourhood); a component reaches the same cells from each of its cells, so
// one closure per component gives every reach set.
class MaskPricer {
public:
    // Throws ExactSolverError for a network above largest_exact_size or one whose
    // call weights add up to 0. Keeps its own copy of the weights.
    explicit MaskPricer(const Network& network, MaskMoves neighbourhood = MaskMoves::six_moves);

    MaskMoves neighbourhood() const noexcept { return moves_; }

    std::int32_t size() const noexcept { return size_; }
    std::int32_t cell_count() const noexcept { return cells_; }
    LayoutMask all_cells() const noexcept { return all_; }
    std::int64_t total_call_weight() const noexcept { return total_call_weight_; }
    std::int32_t call_weight(std::int32_t p) const noexcept { return call_[static_cast<std::size_t>(p)]; }
    std::int32_t update_weight(std::int32_t p) const noexcept { return update_[static_cast<std::size_t>(p)]; }
    // No weight below 0: what the lower bounds of the branch and bound need.
    bool weights_non_negative() const noexcept { return non_negative_; }

    // sum of call_weight x vicinity + update_factor x sum of update weights of reporting
    // cells. The empty layout pages the whole network: cell_count x total_call_weight.
    std::int64_t total(LayoutMask layout) const;

    // The cost of a total, as LayoutCost computes it.
    double cost(std::int64_t total) const noexcept
    {
        return static_cast<double>(total) / static_cast<double>(total_call_weight_);
    }

    // A lower bound on what the cells of `region` add to the total of every
    // layout of the whole network that agrees with `layout` on the region and has
    // a reporting cell somewhere. The region is priced on its own, as if the other
    // cells were not there: a reporting cell pays update_factor x its update weight plus its
    // call weight x (1 + the ordinary cells of the region it reaches); an ordinary
    // cell its call weight x the larger of 1 + the cells of the region it reaches
    // (itself included: some reporting cell next to its component reaches all of
    // them) and the vicinities of the region's reporting cells it reaches. Reach
    // sets only grow with the region, so each term only grows. For the whole
    // network and a layout with a reporting cell it is total(layout) exactly.
    std::int64_t region_bound(LayoutMask region, LayoutMask layout) const;

    // The cells the moves lead to from the cells of `from`.
    LayoutMask moves(LayoutMask from) const noexcept
    {
        const auto n = static_cast<unsigned>(size_);
        const LayoutMask left_ok = from & ~first_column_;
        const LayoutMask right_ok = from & ~last_column_;
        if (moves_ == MaskMoves::six_moves)
            return ((from >> n) | (from << n) | (left_ok >> 1u) | (right_ok << 1u) | (left_ok >> (n + 1u)) |
                    (left_ok << (n - 1u))) &
                   all_;
        const LayoutMask even = from & even_columns_;
        const LayoutMask odd = from & ~even_columns_;
        return ((from >> n) | (from << n) | (left_ok >> 1u) | (right_ok << 1u) | ((even & left_ok) >> (n + 1u)) |
                ((even & right_ok) >> (n - 1u)) | (odd << (n - 1u)) | ((odd & right_ok) << (n + 1u))) &
               all_;
    }

    // Sum of the call weights, or of the update weights, of the cells of a mask.
    std::int64_t call_sum(LayoutMask cells) const noexcept { return byte_sum(call_bytes_, cells); }
    std::int64_t update_sum(LayoutMask cells) const noexcept { return byte_sum(update_bytes_, cells); }

private:
    using ByteTable = std::array<std::array<std::int64_t, 256>, 8>;

    static std::int64_t byte_sum(const ByteTable& table, LayoutMask cells) noexcept
    {
        std::int64_t sum = 0;
        for (std::size_t b = 0; b < 8 && cells != 0; ++b, cells >>= 8)
            sum += table[b][cells & 0xffu];
        return sum;
    }

    // The symmetric moves: the four straight ones, or all hexagonal ones.
    LayoutMask straight_moves(LayoutMask from) const noexcept
    {
        if (moves_ == MaskMoves::hexagonal)
            return moves(from);
        const auto n = static_cast<unsigned>(size_);
        return ((from >> n) | (from << n) | ((from & ~first_column_) >> 1u) | ((from & ~last_column_) << 1u)) &
               all_;
    }

    MaskMoves moves_ = MaskMoves::six_moves;
    std::int32_t size_ = 0;
    std::int32_t cells_ = 0;
    LayoutMask even_columns_ = 0;
    LayoutMask all_ = 0;
    LayoutMask first_column_ = 0;
    LayoutMask last_column_ = 0;
    std::int64_t total_call_weight_ = 0;
    bool non_negative_ = true;
    std::array<std::int32_t, 64> call_{};
    std::array<std::int32_t, 64> update_{};
    std::array<LayoutMask, 64> cell_moves_{};
    ByteTable call_bytes_{};
    ByteTable update_bytes_{};
};

} // namespace rcplan::solver
