#include "ui/hex_geometry.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"

namespace rcplan {

namespace {

std::int32_t rounded_step(double factor, double scale)
{
    return static_cast<std::int32_t>(round_half_even(factor * scale));
}

} // namespace

HexSteps hex_steps(std::int32_t network_size)
{
    const double scale = 20.0 / network_size;
    return HexSteps{rounded_step(20, scale), rounded_step(10, scale), rounded_step(6.5, scale),
                    rounded_step(16.5, scale), rounded_step(23, scale)};
}

std::int32_t row_shift(const HexSteps& steps, std::int32_t row) { return row % 2 == 0 ? 0 : steps.half_step; }

HexPolygon hex_polygon(const HexSteps& steps, std::int32_t row, std::int32_t column)
{
    const std::int32_t x = row_shift(steps, row) + column * steps.column_step;
    const std::int32_t y = row * steps.row_step;
    const std::int32_t w = steps.column_step;
    const std::int32_t h = steps.half_step;
    const std::int32_t s = steps.shoulder;
    const std::int32_t r = steps.row_step;
    const std::int32_t t = steps.height;
    return HexPolygon{{{x, y + s}, {x + h, y}, {x + w, y + s}, {x + w, y + r}, {x + h, y + t}, {x, y + r}, {x, y + s}}};
}

std::optional<HexCell> hex_cell_at(const HexSteps& steps, std::int32_t network_size, double x, double y)
{
    if (network_size <= 0 || steps.column_step <= 0 || steps.row_step <= 0)
        return std::nullopt;
    // Rows whose outline spans y: from row y div R back to the rows reaching down to y.
    const auto last_row = static_cast<std::int32_t>(std::floor(y / steps.row_step));
    const auto first_row = static_cast<std::int32_t>(std::floor((y - steps.height) / steps.row_step));
    for (std::int32_t row = std::min(last_row, network_size - 1); row >= std::max(first_row, 0); --row) {
        const auto column = static_cast<std::int32_t>(std::floor((x - row_shift(steps, row)) / steps.column_step));
        // A point on the vertical side of two cells lies in both; the right one is drawn later.
        for (std::int32_t c = std::min(column, network_size - 1); c >= std::max(column - 1, 0); --c) {
            const HexPolygon polygon = hex_polygon(steps, row, c);
            bool inside = true;
            for (std::size_t k = 0; k + 1 < polygon.size() && inside; ++k) {
                const double ex = polygon[k + 1].x - polygon[k].x;
                const double ey = polygon[k + 1].y - polygon[k].y;
                // The outline runs clockwise on screen (y down): inside is to the right.
                // A point on a side belongs to the hexagon when it is a side that a scan
                // line leaves the hexagon by (going down the outline), as the fill of the
                // drawing has it.
                const double side = ex * (y - polygon[k].y) - ey * (x - polygon[k].x);
                inside = side > 0 || (side == 0 && (ey > 0 || (ey == 0 && ex < 0)));
            }
            if (inside)
                return HexCell{row, c};
        }
    }
    return std::nullopt;
}

PixelSize view_window_outer_size(std::int32_t network_size)
{
    const HexSteps steps = hex_steps(network_size);
    return PixelSize{steps.column_step * network_size + steps.half_step + 10,
                     steps.shoulder * (network_size + 1) + steps.half_step * network_size + 29};
}

PixelSize hex_grid_extent(std::int32_t network_size)
{
    const HexSteps steps = hex_steps(network_size);
    return PixelSize{steps.column_step * network_size + steps.half_step,
                     (network_size - 1) * steps.row_step + steps.height};
}

} // namespace rcplan
