#pragma once

// The networks both cost benchmarks price: weights as drawn for a random network
// (call 0..99, update 0..199) and a layout of one of four kinds, the same seed
// every time, so that the two programs' figures stand side by side.

#include <cstdint>
#include <random>

#include "core/network.h"

namespace rcplan::bench {

enum class LayoutKind { random_half, random_sparse, planned, single };

inline const char* layout_kind_name(LayoutKind kind)
{
    switch (kind) {
    case LayoutKind::random_half: return "random50";
    case LayoutKind::random_sparse: return "random15";
    case LayoutKind::planned: return "planned";
    case LayoutKind::single: return "single";
    }
    return "";
}

inline Network drawn_network(std::int32_t size, LayoutKind kind)
{
    std::mt19937 random(20240611u + static_cast<std::uint32_t>(size));
    std::uniform_real_distribution<double> real(0.0, 1.0);
    std::uniform_int_distribution<std::int32_t> call(0, 99);
    std::uniform_int_distribution<std::int32_t> update(0, 199);
    Network network(size);
    for (std::int32_t r = 0; r < size; ++r)
        for (std::int32_t c = 0; c < size; ++c) {
            Cell& cell = network.at(r, c);
            const double draw = real(random);
            switch (kind) {
            case LayoutKind::random_half: cell.reporting = draw < 0.5 ? 1 : 0; break;
            case LayoutKind::random_sparse: cell.reporting = draw < 0.15 ? 1 : 0; break;
            case LayoutKind::planned: cell.reporting = (r % 5 == 0 || c % 5 == 0) ? 1 : 0; break;
            case LayoutKind::single: cell.reporting = (r == size / 2 && c == size / 3) ? 1 : 0; break;
            }
            cell.call_weight = call(random);
            cell.update_weight = update(random);
        }
    network.compute_total_call_weight();
    return network;
}

} // namespace rcplan::bench
