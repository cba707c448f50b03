#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace rcplan {

// The rounded lengths of the hexagon drawing for an N x N network. Each is its own
// product with the scale 20 / N rounded half to even (32.5 gives 32, 2.5 gives 2),
// so positions are sums of rounded steps, never rounded products of the exact scale.
struct HexSteps {
    std::int32_t column_step = 0;  // W: 20 x scale, the width of a hexagon
    std::int32_t half_step = 0;    // H: 10 x scale, the shift of an odd row
    std::int32_t shoulder = 0;     // S: 6.5 x scale, height of the upper slanted edges
    std::int32_t row_step = 0;     // R: 16.5 x scale, distance between row origins
    std::int32_t height = 0;       // T: 23 x scale, from top to bottom vertex
};

HexSteps hex_steps(std::int32_t network_size);

struct HexPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const HexPoint&, const HexPoint&) = default;
};

// The horizontal origin of row j: 0 for even rows, H for odd rows.
std::int32_t row_shift(const HexSteps& steps, std::int32_t row);

// The outline of cell (row, column), seven points with the last repeating the first:
// (x, y+S), (x+H, y), (x+W, y+S), (x+W, y+R), (x+H, y+T), (x, y+R), (x, y+S)
// with x = row_shift + column x W and y = row x R.
using HexPolygon = std::array<HexPoint, 7>;
HexPolygon hex_polygon(const HexSteps& steps, std::int32_t row, std::int32_t column);

struct HexCell {
    std::int32_t row = 0;
    std::int32_t column = 0;
    friend bool operator==(const HexCell&, const HexCell&) = default;
};

// The cell drawn at the point (x, y) of the drawing, in its pixels: the last cell in
// drawing order (rows from the top, columns from the left) whose hexagon holds the
// point, so that where hexagons overlap the one drawn over the others is found.
// A point on a side belongs to the hexagon only on the sides where the outline runs
// downwards (right side, upper right and lower right edges), which is where the
// filled drawing puts a pixel whose centre lies on the side. Nothing outside every
// hexagon. A pixel (px, py) is asked for at its centre, (px + 0.5, py + 0.5).
std::optional<HexCell> hex_cell_at(const HexSteps& steps, std::int32_t network_size, double x, double y);

struct PixelSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// Outer size of a layout window for N: W x N + H + 10 by S x (N + 1) + H x N + 29.
PixelSize view_window_outer_size(std::int32_t network_size);

// The area the hexagons cover: W x N + H by (N - 1) x R + T.
PixelSize hex_grid_extent(std::int32_t network_size);

// Designed outer sizes and positions of the two layout windows before any sizing.
inline constexpr PixelSize network_view_designed_size{190, 210};
inline constexpr HexPoint network_view_designed_position{2, 5};
inline constexpr PixelSize best_layout_designed_size{256, 251};

} // namespace rcplan
