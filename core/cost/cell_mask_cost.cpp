#include "core/cost/cell_mask_cost.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace rcplan {

namespace {

// The shape of a network's masks, a constant of the pricing: rows of w = size + 1
// bits, the spare column stopping the shifts from wrapping, given as w; or, for
// 8 x 8, whose rows so would not fit 64 bits, rows of 8 bits without the spare
// column, given as -8, where the moves across a row's ends are masked instead.
constexpr int width_of(int shape) noexcept { return shape < 0 ? -shape : shape; }
constexpr bool packed(int shape) noexcept { return shape < 0; }

// The masks of a pricing: 64 bits when the network fits them (up to 8 x 8
// cells), else 128. Each helper below takes either.
template <int shape>
using MaskOf = std::conditional_t<packed(shape) || (shape - 1) * shape <= 64, std::uint64_t, CellMask>;

// The moves of one cell by one step, on the masks of a shape.
template <int shape, typename Mask>
struct Grid {
    static constexpr int w = width_of(shape);
    Mask left_ok;   // the cells with a column on their left (used when packed)
    Mask right_ok;  // and on their right

    [[gnu::always_inline]] Mask up(Mask s) const noexcept { return s >> w; }
    [[gnu::always_inline]] Mask down(Mask s) const noexcept { return s << w; }
    [[gnu::always_inline]] Mask left(Mask s) const noexcept { return keep_left(s) >> 1; }
    [[gnu::always_inline]] Mask right(Mask s) const noexcept { return keep_right(s) << 1; }
    [[gnu::always_inline]] Mask up_left(Mask s) const noexcept { return keep_left(s) >> (w + 1); }
    [[gnu::always_inline]] Mask down_left(Mask s) const noexcept { return keep_left(s) << (w - 1); }
    [[gnu::always_inline]] Mask up_right(Mask s) const noexcept { return keep_right(s) >> (w - 1); }
    [[gnu::always_inline]] Mask down_right(Mask s) const noexcept { return keep_right(s) << (w + 1); }
    // The four straight moves.
    [[gnu::always_inline]] Mask straight(Mask s) const noexcept { return up(s) | down(s) | left(s) | right(s); }

private:
    [[gnu::always_inline]] Mask keep_left(Mask s) const noexcept
    {
        if constexpr (packed(shape))
            return s & left_ok;
        else
            return s;
    }
    [[gnu::always_inline]] Mask keep_right(Mask s) const noexcept
    {
        if constexpr (packed(shape))
            return s & right_ok;
        else
            return s;
    }
};

template <typename Mask>
[[gnu::always_inline]] inline std::int32_t popcount(Mask m) noexcept
{
    if constexpr (sizeof(Mask) == 8)
        return std::popcount(m);
    else
        return std::popcount(static_cast<std::uint64_t>(m)) + std::popcount(static_cast<std::uint64_t>(m >> 64));
}

// Calls f(bit) for every set bit, lowest first.
template <typename Mask, typename F>
[[gnu::always_inline]] inline void for_each_bit(Mask m, F&& f)
{
    auto low = static_cast<std::uint64_t>(m);
    while (low != 0) {
        f(std::countr_zero(low));
        low &= low - 1;
    }
    if constexpr (sizeof(Mask) > 8) {
        auto high = static_cast<std::uint64_t>(m >> 64);
        while (high != 0) {
            f(64 + std::countr_zero(high));
            high &= high - 1;
        }
    }
}

template <typename Mask>
[[gnu::always_inline]] inline Mask lowest_bit(Mask m) noexcept
{
    return m & (~m + 1);
}

template <typename Mask>
[[gnu::always_inline]] inline int lowest_index(Mask m) noexcept
{
    const auto low = static_cast<std::uint64_t>(m);
    if constexpr (sizeof(Mask) == 8)
        return std::countr_zero(low);
    else
        return low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<std::uint64_t>(m >> 64));
}

// The cells the model's moves lead to from the cells of s.
template <MaskMoves kind, int shape, typename Mask>
[[gnu::always_inline]] inline Mask moves_in(Mask s, Mask cells, Mask even_columns, const Grid<shape, Mask>& g) noexcept
{
    if constexpr (kind == MaskMoves::six_moves) {
        return (g.straight(s) | g.up_left(s) | g.down_left(s)) & cells;
    } else {
        const Mask e = s & even_columns;
        const Mask o = s & ~even_columns;
        return (g.straight(s) | g.up_left(e) | g.up_right(e) | g.down_left(o) | g.down_right(o)) & cells;
    }
}

// Calls f(std::integral_constant<int, shape>) for the shape of a network of
// `size` cells a side: the pricing is compiled once per shape, since shifts of
// masks by a known amount take a fraction of the instructions of shifts by a
// variable one.
template <typename F>
[[gnu::always_inline]] inline decltype(auto) with_shape(std::int32_t size, F&& f)
{
    switch (size) {
    case 1: return f(std::integral_constant<int, 2>{});
    case 2: return f(std::integral_constant<int, 3>{});
    case 3: return f(std::integral_constant<int, 4>{});
    case 4: return f(std::integral_constant<int, 5>{});
    case 5: return f(std::integral_constant<int, 6>{});
    case 6: return f(std::integral_constant<int, 7>{});
    case 7: return f(std::integral_constant<int, 8>{});
    case 8: return f(std::integral_constant<int, -8>{});
    case 9: return f(std::integral_constant<int, 10>{});
    default: return f(std::integral_constant<int, 11>{});
    }
}

} // namespace

CellMaskCost::CellMaskCost(const Network& network, CostModel model) : CellMaskCost(network, describe(model).moves) {}

CellMaskCost::CellMaskCost(const Network& network, MaskMoves moves)
    : n_(network.size()), w_(network.size() == 8 ? 8 : network.size() + 1), moves_(moves),
      total_call_weight_(network.total_call_weight)
{
    if (n_ < 1 || n_ > largest_size)
        throw std::invalid_argument("mask pricing takes networks of 1 to 10 cells a side");
    index_.resize(static_cast<std::size_t>(network.cell_count()));
    position_.assign(128, -1);
    call_.assign(128, 0);
    update_.assign(128, 0);
    const std::size_t bytes = static_cast<std::size_t>((n_ * w_ + 7) / 8);
    call_bytes_.assign(bytes, {});
    update_bytes_.assign(bytes, {});
    for (std::int32_t p = 0; p < network.cell_count(); ++p) {
        const Cell& cell = network[p];
        const std::int32_t i = p / n_ * w_ + p % n_;
        index_[static_cast<std::size_t>(p)] = i;
        position_[static_cast<std::size_t>(i)] = p;
        call_[static_cast<std::size_t>(i)] = cell.call_weight;
        update_[static_cast<std::size_t>(i)] = cell.update_weight;
        non_negative_ = non_negative_ && cell.call_weight >= 0 && cell.update_weight >= 0;
        cells_ |= CellMask{1} << i;
        if (p % n_ % 2 == 0)
            even_columns_ |= CellMask{1} << i;
        if (p % n_ != 0)
            left_ok_ |= CellMask{1} << i;
        if (p % n_ != n_ - 1)
            right_ok_ |= CellMask{1} << i;
        const auto byte = static_cast<std::size_t>(i / 8);
        for (std::size_t value = 0; value < 256; ++value) {
            if ((value >> (i % 8) & 1u) != 0) {
                call_bytes_[byte][value] += cell.call_weight;
                update_bytes_[byte][value] += cell.update_weight;
            }
        }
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

std::int64_t CellMaskCost::numerator(CellMask reporting) const
{
    return price_any(reporting, nullptr);
}

std::int64_t CellMaskCost::numerator(CellMask reporting, std::span<std::int32_t> vicinity) const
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

template <bool with_vicinity, int w>
[[gnu::always_inline]] inline std::int64_t CellMaskCost::price_literature(CellMask reporting_cells,
                                                                          std::int32_t* vicinity) const
{
    using Mask = MaskOf<w>;
    const auto cells = static_cast<Mask>(cells_);
    const Mask reporting = static_cast<Mask>(reporting_cells) & cells;
    if (reporting == 0)
        return price_empty(vicinity);
    const Mask ordinary = cells & ~reporting;
    const auto even = static_cast<Mask>(even_columns_);
    const Grid<w, Mask> grid{static_cast<Mask>(left_ok_), static_cast<Mask>(right_ok_)};
    // The symmetric hexagonal neighbourhood; the spare column takes what would wrap.
    const auto around = [even, grid](Mask s) { return moves_in<MaskMoves::hexagonal>(s, ~Mask{0}, even, grid); };

    std::int32_t reporting_vicinity[128];  // per bit of a reporting cell
    for_each_bit(reporting, [&](int i) { reporting_vicinity[static_cast<std::size_t>(i)] = 1; });
    // Each area, and the reporting cells around it.
    Mask area_cells[64];
    Mask area_border[64];
    std::int32_t areas = 0;
    Mask remaining = ordinary;
    while (remaining != 0) {
        Mask area = lowest_bit(remaining);
        for (;;) {
            const Mask grown = area | (around(area) & ordinary);
            if (grown == area)
                break;
            area = grown;
        }
        remaining &= ~area;
        const Mask border = around(area) & reporting;
        const std::int32_t size = popcount(area);
        for_each_bit(border, [&](int i) { reporting_vicinity[static_cast<std::size_t>(i)] += size; });
        area_cells[areas] = area;
        area_border[areas] = border;
        ++areas;
    }

    std::int64_t sum = 0;
    for_each_bit(reporting, [&](int i) {
        const auto at = static_cast<std::size_t>(i);
        const std::int32_t value = reporting_vicinity[at];
        sum += call_[at] * value + update_factor * update_[at];
        if constexpr (with_vicinity)
            vicinity[position_[at]] = value;
    });
    for (std::int32_t k = 0; k < areas; ++k) {
        std::int32_t largest = 0;
        for_each_bit(area_border[k],
                     [&](int i) { largest = std::max(largest, reporting_vicinity[static_cast<std::size_t>(i)]); });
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
[[gnu::always_inline]] inline std::int64_t CellMaskCost::price(CellMask reporting_cells, std::int32_t* vicinity) const
{
    using Mask = MaskOf<w>;
    const Mask reporting = static_cast<Mask>(reporting_cells & cells_);
    const Mask ordinary = static_cast<Mask>(cells_) & ~reporting;
    // The four straight moves, symmetric; a piece's six moves add its two
    // diagonal ones (up-left, down-left), and the cells that move into it by them
    // are those down-right and up-right of it.
    const Grid<w, Mask> grid{static_cast<Mask>(left_ok_), static_cast<Mask>(right_ok_)};
    const auto forward4 = [grid](Mask s) { return grid.straight(s); };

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

    // Per bit: of a reporting cell, the union of the reaches it moves into and
    // its vicinity; of an ordinary cell, its piece.
    Mask reach_union[128];
    std::int32_t reporting_vicinity[128];
    std::uint8_t piece_of[128];
    for_each_bit(reporting, [&](int i) { reach_union[static_cast<std::size_t>(i)] = 0; });
    // The pieces; a network of 100 cells has at most 50 (a checkerboard), so a
    // set of pieces fits one word.
    Mask piece_cells[64];
    Mask piece_around[64];     // the cells the four straight moves lead to from each piece
    std::int64_t piece_calls[64];  // the call weights of each piece's cells
    std::int32_t pieces = 0;
    Mask remaining = ordinary;
    while (remaining != 0) {
        Mask piece = lowest_bit(remaining);
        for (;;) {
            const Mask around = forward4(piece);
            const Mask grown = piece | (around & ordinary);
            if (grown == piece) {
                piece_around[pieces] = around;
                break;
            }
            piece = grown;
        }
        remaining &= ~piece;
        std::int64_t calls = 0;
        for_each_bit(piece, [&](int i) {
            piece_of[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(pieces);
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
        const Mask piece = piece_cells[k];
        std::uint64_t links = std::uint64_t{1} << k;
        const Mask targets = (grid.up_left(piece) | grid.down_left(piece)) & ordinary & ~piece;
        if (targets != 0) {
            for_each_bit(targets,
                         [&](int i) { links |= std::uint64_t{1} << piece_of[static_cast<std::size_t>(i)]; });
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
        Mask reach = piece_cells[k];
        for (std::uint64_t set = closure[k] & ~(std::uint64_t{1} << k); set != 0; set &= set - 1)
            reach |= piece_cells[std::countr_zero(set)];
        const Mask piece = piece_cells[k];
        for_each_bit((piece_around[k] | grid.down_right(piece) | grid.up_right(piece)) & reporting,
                     [&](int i) { reach_union[static_cast<std::size_t>(i)] |= reach; });
    }

    for_each_bit(reporting, [&](int i) {
        const auto at = static_cast<std::size_t>(i);
        const std::int32_t value = 1 + popcount(reach_union[at]);
        reporting_vicinity[at] = value;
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
        const Mask piece = piece_cells[k];
        for_each_bit((piece_around[k] | grid.up_left(piece) | grid.down_left(piece)) & reporting,
                     [&](int i) { largest = std::max(largest, reporting_vicinity[static_cast<std::size_t>(i)]); });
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
[[gnu::always_inline]] inline std::int64_t CellMaskCost::price_own(CellMask reporting, std::int32_t* vicinity) const
{
    // Inlined whole into the caller, which is compiled for the processor's
    // population count; so are the lambdas below.
    return with_shape(n_, [&](auto shape) __attribute__((always_inline)) {
        return price<with_vicinity, shape()>(reporting, vicinity);
    });
}

// Population counts are much of a pricing: the processor's own instruction is
// used where it has one.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("popcnt", "default")))
#endif
std::int64_t CellMaskCost::price_any(CellMask reporting, std::int32_t* vicinity) const
{
    if (moves_ == MaskMoves::six_moves)
        return vicinity == nullptr ? price_own<false>(reporting, nullptr) : price_own<true>(reporting, vicinity);
    return with_shape(n_, [&](auto shape) __attribute__((always_inline)) {
        return vicinity == nullptr ? price_literature<false, shape()>(reporting, nullptr)
                                   : price_literature<true, shape()>(reporting, vicinity);
    });
}

CellMask CellMaskCost::moves(CellMask from) const noexcept
{
    return with_shape(n_, [&](auto shape) __attribute__((always_inline)) {
        const Grid<shape(), CellMask> grid{left_ok_, right_ok_};
        return moves_ == MaskMoves::six_moves ? moves_in<MaskMoves::six_moves>(from, cells_, even_columns_, grid)
                                              : moves_in<MaskMoves::hexagonal>(from, cells_, even_columns_, grid);
    });
}

template <MaskMoves kind, int w>
[[gnu::always_inline]] inline std::int64_t CellMaskCost::bound(CellMask region_cells, CellMask layout_cells,
                                                               std::span<const CellMask> next,
                                                               std::int64_t* next_terms,
                                                               std::int64_t next_above) const
{
    using Mask = MaskOf<w>;
    const auto cells = static_cast<Mask>(cells_);
    const auto even = static_cast<Mask>(even_columns_);
    const Mask region = static_cast<Mask>(region_cells) & cells;
    const Mask layout = static_cast<Mask>(layout_cells);
    const Mask reporting = layout & region;
    const Mask ordinary = region & ~layout;
    const Grid<w, Mask> grid{static_cast<Mask>(left_ok_), static_cast<Mask>(right_ok_)};
    const auto moves = [cells, even, grid](Mask s) { return moves_in<kind>(s, cells, even, grid); };
    // The symmetric moves: the four straight ones, or all hexagonal ones.
    const auto symmetric = [cells, even, grid](Mask s) {
        if constexpr (kind == MaskMoves::six_moves)
            return grid.straight(s) & cells;
        else
            return moves_in<kind>(s, cells, even, grid);
    };

    // The pieces of the ordinary cells (at most 50 in 100 cells).
    Mask piece[64];
    std::uint8_t piece_of[128];
    int pieces = 0;
    for (Mask rest = ordinary; rest != 0; ++pieces) {
        Mask grown = lowest_bit(rest);
        for (;;) {
            const Mask next = (grown | symmetric(grown)) & ordinary;
            if (next == grown)
                break;
            grown = next;
        }
        piece[pieces] = grown;
        for_each_bit(grown, [&](int i) { piece_of[i] = static_cast<std::uint8_t>(pieces); });
        rest &= ~grown;
    }

    // The closure of every piece: the ordinary cells it reaches, itself
    // included. Whole pieces are added at a time, and finished closures whole.
    Mask closure[64];
    std::uint64_t finished = 0;
    for (int k = 0; k < pieces; ++k) {
        Mask reached = piece[k];
        for (;;) {
            Mask fresh = moves(reached) & ordinary & ~reached;
            if (fresh == 0)
                break;
            while (fresh != 0) {
                const int j = piece_of[lowest_index(fresh)];
                const Mask add = (finished >> j & 1u) != 0 ? closure[j] : piece[j];
                reached |= add;
                fresh &= ~add;
            }
        }
        closure[k] = reached;
        finished |= std::uint64_t{1} << k;
    }

    std::int64_t total = update_factor * update_sum(reporting);
    std::int32_t vicinity[128];
    for_each_bit(reporting, [&](int i) {
        Mask into = moves(Mask{1} << i) & ordinary;
        Mask reached = 0;
        while (into != 0) {
            const Mask add = closure[piece_of[lowest_index(into)]];
            reached |= add;
            into &= ~add;
        }
        const std::int32_t value = 1 + popcount(reached);
        vicinity[i] = value;
        total += call_[static_cast<std::size_t>(i)] * value;
    });
    std::int32_t piece_value[64];
    for (int k = 0; k < pieces; ++k) {
        std::int32_t value = 1 + popcount(closure[k]);
        for_each_bit(moves(closure[k]) & reporting, [&](int i) { value = std::max(value, vicinity[i]); });
        piece_value[k] = value;
        total += call_sum(piece[k]) * value;
    }
    if (total > next_above)
        return total;
    // A cell u outside the region, added to it: as an ordinary cell its piece
    // takes in the pieces of its straight neighbours and its closure all the
    // closures of the cells its moves lead to, U, and u itself; as a reporting
    // cell it reaches U. The pieces and closures of the region only grow with u,
    // and so do the vicinities of its reporting cells.
    for (std::size_t f = 0; f < next.size(); ++f) {
        const Mask u = static_cast<Mask>(next[f]);
        const int at = lowest_index(u);
        const Mask around = moves(u);
        Mask into = around & ordinary;
        Mask reached = 0;
        // The vicinities of the region's reporting cells U's moves lead to: each
        // piece's value holds those of its closure's.
        std::int32_t value = 0;
        while (into != 0) {
            const int k = piece_of[lowest_index(into)];
            reached |= closure[k];
            value = std::max(value, piece_value[k]);
            into &= ~reached;
        }
        const std::int32_t size = popcount(reached);
        const std::int64_t call = call_[static_cast<std::size_t>(at)];
        const std::int64_t as_reporting = update_factor * update_[static_cast<std::size_t>(at)] + call * (1 + size);
        value = std::max(value, 2 + size);
        for_each_bit(around & reporting, [&](int i) { value = std::max(value, vicinity[i]); });
        next_terms[f] = std::min(as_reporting, call * value);
    }
    return total;
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("popcnt", "default")))
#endif
std::int64_t CellMaskCost::region_bound(CellMask region, CellMask layout) const
{
    return with_shape(n_, [&](auto shape) __attribute__((always_inline)) {
        return moves_ == MaskMoves::six_moves ? bound<MaskMoves::six_moves, shape()>(region, layout, {}, nullptr, 0)
                                              : bound<MaskMoves::hexagonal, shape()>(region, layout, {}, nullptr, 0);
    });
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("popcnt", "default")))
#endif
std::int64_t CellMaskCost::region_bound(CellMask region, CellMask layout, std::span<const CellMask> next,
                                        std::int64_t* next_terms, std::int64_t next_above) const
{
    return with_shape(n_, [&](auto shape) __attribute__((always_inline)) {
        return moves_ == MaskMoves::six_moves ? bound<MaskMoves::six_moves, shape()>(region, layout, next, next_terms, next_above)
                                              : bound<MaskMoves::hexagonal, shape()>(region, layout, next, next_terms, next_above);
    });
}

} // namespace rcplan
