#pragma once

// The six moves of a cell, (r-1,c) (r+1,c) (r,c-1) (r,c+1) (r-1,c-1) (r+1,c-1),
// as steps of position in a grid padded with a border of outside cells, rows of
// m = n + 2 cells; and, in the same order, the cells whose move of that kind
// leads into the cell: from[i] + moves[i] = 0. And the kinds of its places.

#include <array>
#include <cstdint>

namespace rcplan::cost {

// The kind of each place of the padded grid.
constexpr std::uint8_t reporting_cell = 0;
constexpr std::uint8_t ordinary_cell = 1;
constexpr std::uint8_t outside = 2;

struct PaddedMoves {
    std::array<std::int32_t, 6> moves;
    std::array<std::int32_t, 6> from;
};

constexpr PaddedMoves padded_moves(std::int32_t m)
{
    return {{-m, m, -1, 1, -m - 1, m - 1}, {m, -m, 1, -1, m + 1, -m + 1}};
}

} // namespace rcplan::cost
