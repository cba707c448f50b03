#include "ui/hex_geometry.h"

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
