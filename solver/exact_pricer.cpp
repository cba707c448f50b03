#include "solver/exact_pricer.h"

#include <algorithm>
#include <bit>
#include <string>

namespace rcplan::solver {

namespace {

inline std::size_t low_cell(LayoutMask cells) noexcept { return static_cast<std::size_t>(std::countr_zero(cells)); }

} // namespace

MaskPricer::MaskPricer(const Network& network, MaskMoves neighbourhood)
    : moves_(neighbourhood), size_(network.size()), cells_(network.cell_count())
{
    if (size_ < 1 || size_ > largest_exact_size)
        throw ExactSolverError("the exact solvers take networks of 1 x 1 to " + std::to_string(largest_exact_size) +
                               " x " + std::to_string(largest_exact_size) + " cells, not " + std::to_string(size_) +
                               " x " + std::to_string(size_));
    all_ = cells_ == 64 ? ~LayoutMask{0} : (LayoutMask{1} << cells_) - 1;
    for (std::int32_t r = 0; r < size_; ++r) {
        first_column_ |= LayoutMask{1} << (r * size_);
        last_column_ |= LayoutMask{1} << (r * size_ + size_ - 1);
        for (std::int32_t c = 0; c < size_; c += 2)
            even_columns_ |= LayoutMask{1} << (r * size_ + c);
    }
    for (std::int32_t p = 0; p < cells_; ++p) {
        const Cell& cell = network[p];
        call_[static_cast<std::size_t>(p)] = cell.call_weight;
        update_[static_cast<std::size_t>(p)] = cell.update_weight;
        total_call_weight_ += cell.call_weight;
        non_negative_ = non_negative_ && cell.call_weight >= 0 && cell.update_weight >= 0;
        const auto byte = static_cast<std::size_t>(p / 8);
        const int bit = p % 8;
        for (std::size_t value = 0; value < 256; ++value) {
            if ((value >> bit & 1u) != 0) {
                call_bytes_[byte][value] += cell.call_weight;
                update_bytes_[byte][value] += cell.update_weight;
            }
        }
    }
    if (total_call_weight_ == 0)
        throw ExactSolverError("total call weight is 0: the layouts of this network have no cost");
    for (std::int32_t p = 0; p < cells_; ++p)
        cell_moves_[static_cast<std::size_t>(p)] = moves(LayoutMask{1} << p);
}

std::int64_t MaskPricer::total(LayoutMask layout) const
{
    layout &= all_;
    if (layout == 0)
        return static_cast<std::int64_t>(cells_) * total_call_weight_;
    return region_bound(all_, layout);
}

std::int64_t MaskPricer::region_bound(LayoutMask region, LayoutMask layout) const
{
    const LayoutMask reporting = layout & region;
    const LayoutMask ordinary = region & ~layout;

    // The 4-connected components of the ordinary cells (at most 32 in 64 cells).
    std::array<LayoutMask, 32> component;
    std::array<std::int8_t, 64> component_of;
    int components = 0;
    for (LayoutMask rest = ordinary; rest != 0; ++components) {
        LayoutMask grown = rest & (~rest + 1);
        for (;;) {
            const LayoutMask next = (grown | straight_moves(grown)) & ordinary;
            if (next == grown)
                break;
            grown = next;
        }
        component[static_cast<std::size_t>(components)] = grown;
        for (LayoutMask cells = grown; cells != 0; cells &= cells - 1)
            component_of[low_cell(cells)] = static_cast<std::int8_t>(components);
        rest &= ~grown;
    }

    // The closure of every component: the ordinary cells it reaches, itself
    // included. Whole components are added at a time, and finished closures whole.
    std::array<LayoutMask, 32> closure;
    std::uint32_t finished = 0;
    for (int k = 0; k < components; ++k) {
        LayoutMask reached = component[static_cast<std::size_t>(k)];
        for (;;) {
            LayoutMask fresh = moves(reached) & ordinary & ~reached;
            if (fresh == 0)
                break;
            while (fresh != 0) {
                const auto j = static_cast<std::size_t>(component_of[low_cell(fresh)]);
                const LayoutMask add = (finished >> j & 1u) != 0 ? closure[j] : component[j];
                reached |= add;
                fresh &= ~add;
            }
        }
        closure[static_cast<std::size_t>(k)] = reached;
        finished |= 1u << k;
    }

    std::int64_t total = update_factor * update_sum(reporting);
    std::array<std::int32_t, 64> vicinity;
    for (LayoutMask cells = reporting; cells != 0; cells &= cells - 1) {
        const std::size_t p = low_cell(cells);
        LayoutMask into = cell_moves_[p] & ordinary;
        LayoutMask reached = 0;
        while (into != 0) {
            const LayoutMask add = closure[static_cast<std::size_t>(component_of[low_cell(into)])];
            reached |= add;
            into &= ~add;
        }
        const std::int32_t value = 1 + std::popcount(reached);
        vicinity[p] = value;
        total += static_cast<std::int64_t>(call_[p]) * value;
    }
    for (int k = 0; k < components; ++k) {
        const LayoutMask reached = closure[static_cast<std::size_t>(k)];
        std::int32_t value = 1 + std::popcount(reached);
        for (LayoutMask met = moves(reached) & reporting; met != 0; met &= met - 1)
            value = std::max(value, vicinity[low_cell(met)]);
        total += call_sum(component[static_cast<std::size_t>(k)]) * value;
    }
    return total;
}

} // namespace rcplan::solver
