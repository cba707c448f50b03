#include "core/cost/cell_mask_cost.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace rcplan {

namespace {

[[gnu::always_inline]] inline std::int32_t popcount(CellMask m) noexcept
{
    return std::popcount(static_cast<std::uint64_t>(m)) + std::popcount(static_cast<std::uint64_t>(m >> 64));
}

// Calls f(bit) for every set bit, lowest first.
template <typename F>
[[gnu::always_inline]] inline void for_each_bit(CellMask m, F&& f)
{
    auto low = static_cast<std::uint64_t>(m);
    while (low != 0) {
        f(std::countr_zero(low));
        low &= low - 1;
    }
    auto high = static_cast<std::uint64_t>(m >> 64);
    while (high != 0) {
        f(64 + std::countr_zero(high));
        high &= high - 1;
    }
}

[[gnu::always_inline]] inline CellMask lowest_bit(CellMask m) noexcept { return m & (~m + 1); }

} // namespace

CellMaskCost::CellMaskCost(const Network& network, CostModel model)
    : n_(network.size()), w_(network.size() + 1), moves_(describe(model).moves), total_call_weight_(network.total_call_weight)
{
    if (n_ < 1 || n_ > largest_size)
        throw std::invalid_argument("mask pricing takes networks of 1 to 10 cells a side");
    index_.resize(static_cast<std::size_t>(network.cell_count()));
    position_.assign(128, -1);
    call_.assign(128, 0);
    update_.assign(128, 0);
    reach_union_.assign(128, 0);
    reporting_vicinity_.assign(128, 0);
    piece_of_.assign(128, 0);
    for (std::int32_t p = 0; p < network.cell_count(); ++p) {
        const std::int32_t i = p / n_ * w_ + p % n_;
        index_[static_cast<std::size_t>(p)] = i;
        position_[static_cast<std::size_t>(i)] = p;
        call_[static_cast<std::size_t>(i)] = network[p].call_weight;
        update_[static_cast<std::size_t>(i)] = network[p].update_weight;
        cells_ |= CellMask{1} << i;
        if (p % n_ % 2 == 0)
            even_columns_ |= CellMask{1} << i;
    }
}

CellMask CellMaskCost::mask_of(std::span<const std::int32_t> layout) const noexcept
{
    CellMask mask = 0;
    for (std::size_t p = 0; p < layout.size() && p < index_.size(); ++p)
        if (layout[p] == 1)
            mask |= CellMask{1} << index_[p];
    return mask;
}

std::int64_t CellMaskCost::numerator(CellMask reporting)
{
    return price_any(reporting, nullptr);
}

std::int64_t CellMaskCost::numerator(CellMask reporting, std::span<std::int32_t> vicinity)
{
    if (vicinity.size() != index_.size())
        throw std::invalid_argument("a vicinity grid of the wrong size");
    return price_any(reporting, vicinity.data());
}

std::int64_t CellMaskCost::price_empty(std::int32_t* vicinity) const
{
    std::int64_t sum = 0;
    const std::int64_t whole = static_cast<std::int64_t>(n_) * n_;
    for_each_bit(cells_, [&](int i) {
        sum += call_[static_cast<std::size_t>(i)] * whole;
        if (vicinity != nullptr)
            vicinity[position_[static_cast<std::size_t>(i)]] = static_cast<std::int32_t>(whole);
    });
    return sum;
}

template <bool with_vicinity>
[[gnu::always_inline]] inline std::int64_t CellMaskCost::price_literature(CellMask reporting, std::int32_t* vicinity)
{
    reporting &= cells_;
    if (reporting == 0)
        return price_empty(vicinity);
    const CellMask ordinary = cells_ & ~reporting;
    const std::int32_t w = w_;
    const CellMask even = even_columns_;
    // The symmetric hexagonal neighbourhood; the spare column takes what would wrap.
    const auto around = [w, even](CellMask s) {
        const CellMask e = s & even;
        const CellMask o = s & ~even;
        return s >> w | s << w | s >> 1 | s << 1 | e >> (w + 1) | e >> (w - 1) | o << (w - 1) | o << (w + 1);
    };

    for_each_bit(reporting, [&](int i) { reporting_vicinity_[static_cast<std::size_t>(i)] = 1; });
    // Each area, and the reporting cells around it.
    CellMask area_cells[64];
    CellMask area_border[64];
    std::int32_t areas = 0;
    CellMask remaining = ordinary;
    while (remaining != 0) {
        CellMask area = lowest_bit(remaining);
        for (;;) {
            const CellMask grown = area | (around(area) & ordinary);
            if (grown == area)
                break;
            area = grown;
        }
        remaining &= ~area;
        const CellMask border = around(area) & reporting;
        const std::int32_t size = popcount(area);
        for_each_bit(border, [&](int i) { reporting_vicinity_[static_cast<std::size_t>(i)] += size; });
        area_cells[areas] = area;
        area_border[areas] = border;
        ++areas;
    }

    std::int64_t sum = 0;
    for_each_bit(reporting, [&](int i) {
        const auto at = static_cast<std::size_t>(i);
        const std::int32_t value = reporting_vicinity_[at];
        sum += call_[at] * value + update_factor * update_[at];
        if constexpr (with_vicinity)
            vicinity[position_[at]] = value;
    });
    for (std::int32_t k = 0; k < areas; ++k) {
        std::int32_t largest = 0;
        for_each_bit(area_border[k],
                     [&](int i) { largest = std::max(largest, reporting_vicinity_[static_cast<std::size_t>(i)]); });
        for_each_bit(area_cells[k], [&](int i) {
            sum += call_[static_cast<std::size_t>(i)] * largest;
            if constexpr (with_vicinity)
                vicinity[position_[static_cast<std::size_t>(i)]] = largest;
        });
    }
    return sum;
}

// The row width w is a constant here: shifts of 128-bit masks by a known amount
// take a fraction of the instructions of shifts by a variable one.
template <bool with_vicinity, int w>
[[gnu::always_inline]] inline std::int64_t CellMaskCost::price(CellMask reporting, std::int32_t* vicinity)
{
    reporting &= cells_;
    const CellMask ordinary = cells_ & ~reporting;
    // The four straight moves, symmetric; a piece's six moves add its two
    // diagonal ones (s >> (w + 1), s << (w - 1)), and the cells that move into it
    // by them are s << (w + 1) and s >> (w - 1).
    const auto forward4 = [](CellMask s) { return s >> w | s << w | s >> 1 | s << 1; };

    std::int64_t sum = 0;
    if (reporting == 0) {
        const std::int64_t whole = static_cast<std::int64_t>(n_) * n_;
        for_each_bit(ordinary, [&](int i) {
            sum += call_[static_cast<std::size_t>(i)] * whole;
            if constexpr (with_vicinity)
                vicinity[position_[static_cast<std::size_t>(i)]] = static_cast<std::int32_t>(whole);
        });
        return sum;
    }

    for_each_bit(reporting, [&](int i) { reach_union_[static_cast<std::size_t>(i)] = 0; });
    // The pieces; a network of 100 cells has at most 50 (a checkerboard), so a
    // set of pieces fits one word.
    CellMask piece_cells[64];
    CellMask piece_around[64];     // the cells the four straight moves lead to from each piece
    std::int64_t piece_calls[64];  // the call weights of each piece's cells
    std::int32_t pieces = 0;
    CellMask remaining = ordinary;
    while (remaining != 0) {
        CellMask piece = lowest_bit(remaining);
        for (;;) {
            const CellMask around = forward4(piece);
            const CellMask grown = piece | (around & ordinary);
            if (grown == piece) {
                piece_around[pieces] = around;
                break;
            }
            piece = grown;
        }
        remaining &= ~piece;
        std::int64_t calls = 0;
        for_each_bit(piece, [&](int i) {
            piece_of_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(pieces);
            calls += call_[static_cast<std::size_t>(i)];
        });
        piece_calls[pieces] = calls;
        piece_cells[pieces++] = piece;
    }
    // Only the two diagonal moves lead out of a piece (the straight ones stay in
    // it), so the pieces a piece steps into are those of its diagonal targets. The
    // pieces each one reaches: the closure of that graph (Warshall's, on words).
    // Only pieces that step somewhere can gain from the closure: the others keep
    // themselves alone.
    std::uint64_t closure[64];
    std::uint64_t stepping = 0;
    for (std::int32_t k = 0; k < pieces; ++k) {
        const CellMask piece = piece_cells[k];
        std::uint64_t links = std::uint64_t{1} << k;
        const CellMask targets = (piece >> (w + 1) | piece << (w - 1)) & ordinary & ~piece;
        if (targets != 0) {
            for_each_bit(targets,
                         [&](int i) { links |= std::uint64_t{1} << piece_of_[static_cast<std::size_t>(i)]; });
            stepping |= std::uint64_t{1} << k;
        }
        closure[k] = links;
    }
    for (std::uint64_t ks = stepping; ks != 0; ks &= ks - 1) {
        const auto k = std::countr_zero(ks);
        const std::uint64_t via = std::uint64_t{1} << k;
        const std::uint64_t onward = closure[k];
        for (std::uint64_t is = stepping; is != 0; is &= is - 1) {
            const auto i = std::countr_zero(is);
            closure[i] |= onward & (std::uint64_t{0} - ((closure[i] & via) != 0 ? 1u : 0u));
        }
    }
    // Each piece's reach, given to the reporting cells that move into it.
    for (std::int32_t k = 0; k < pieces; ++k) {
        CellMask reach = piece_cells[k];
        for (std::uint64_t set = closure[k] & ~(std::uint64_t{1} << k); set != 0; set &= set - 1)
            reach |= piece_cells[std::countr_zero(set)];
        const CellMask piece = piece_cells[k];
        for_each_bit((piece_around[k] | piece << (w + 1) | piece >> (w - 1)) & reporting,
                     [&](int i) { reach_union_[static_cast<std::size_t>(i)] |= reach; });
    }

    for_each_bit(reporting, [&](int i) {
        const auto at = static_cast<std::size_t>(i);
        const std::int32_t value = 1 + popcount(reach_union_[at]);
        reporting_vicinity_[at] = value;
        sum += call_[at] * value + update_factor * update_[at];
        if constexpr (with_vicinity)
            vicinity[position_[at]] = value;
    });
    // An ordinary cell takes the largest vicinity among the reporting cells its
    // piece's reach moves into: the largest of the reporting cells around each
    // piece it reaches.
    std::int32_t around[64];
    for (std::int32_t k = 0; k < pieces; ++k) {
        std::int32_t largest = 0;
        const CellMask piece = piece_cells[k];
        for_each_bit((piece_around[k] | piece >> (w + 1) | piece << (w - 1)) & reporting,
                     [&](int i) { largest = std::max(largest, reporting_vicinity_[static_cast<std::size_t>(i)]); });
        around[k] = largest;
    }
    for (std::int32_t k = 0; k < pieces; ++k) {
        std::int32_t largest = 0;
        for (std::uint64_t set = closure[k]; set != 0; set &= set - 1)
            largest = std::max(largest, around[std::countr_zero(set)]);
        sum += piece_calls[k] * largest;
        if constexpr (with_vicinity)
            for_each_bit(piece_cells[k],
                         [&](int i) { vicinity[position_[static_cast<std::size_t>(i)]] = largest; });
    }
    return sum;
}

template <bool with_vicinity>
[[gnu::always_inline]] inline std::int64_t CellMaskCost::price_own(CellMask reporting, std::int32_t* vicinity)
{
    switch (w_) {
    case 2: return price<with_vicinity, 2>(reporting, vicinity);
    case 3: return price<with_vicinity, 3>(reporting, vicinity);
    case 4: return price<with_vicinity, 4>(reporting, vicinity);
    case 5: return price<with_vicinity, 5>(reporting, vicinity);
    case 6: return price<with_vicinity, 6>(reporting, vicinity);
    case 7: return price<with_vicinity, 7>(reporting, vicinity);
    case 8: return price<with_vicinity, 8>(reporting, vicinity);
    case 9: return price<with_vicinity, 9>(reporting, vicinity);
    case 10: return price<with_vicinity, 10>(reporting, vicinity);
    default: return price<with_vicinity, 11>(reporting, vicinity);
    }
}

// Population counts are much of a pricing: the processor's own instruction is
// used where it has one.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("popcnt", "default")))
#endif
std::int64_t CellMaskCost::price_any(CellMask reporting, std::int32_t* vicinity)
{
    if (moves_ == MaskMoves::six_moves)
        return vicinity == nullptr ? price_own<false>(reporting, nullptr) : price_own<true>(reporting, vicinity);
    return vicinity == nullptr ? price_literature<false>(reporting, nullptr)
                               : price_literature<true>(reporting, vicinity);
}

} // namespace rcplan
