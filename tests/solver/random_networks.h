#pragma once

#include <cstdint>
#include <random>

#include "core/network.h"

namespace rcplan::solver::testing {

// A network of random weights (optionally some negative: calls from -20, updates
// from -50) and a random layout in which each cell is a reporting cell with the
// given probability. The total call weight is never 0.
inline Network random_network(std::int32_t size, double reporting_share, bool negative_weights, std::mt19937& random)
{
    Network network(size);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    std::uniform_int_distribution<std::int32_t> call(negative_weights ? -20 : 0, 99);
    std::uniform_int_distribution<std::int32_t> update(negative_weights ? -50 : 0, 199);
    for (Cell& cell : network.cells())
        cell = Cell{share(random) < reporting_share ? 1 : 0, update(random), call(random)};
    network.compute_total_call_weight();
    if (network.total_call_weight == 0) {
        network[0].call_weight += 1;
        network.compute_total_call_weight();
    }
    return network;
}

} // namespace rcplan::solver::testing
