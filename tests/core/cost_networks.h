#pragma once

// Small networks for the tests of the two cost algorithms: hand-made ones with
// known weights, random ones, and the cost total worked out from the definition.

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "core/cost/literature_cost.h"
#include "core/network.h"

namespace rcplan::testing {

using Grid = std::vector<std::int32_t>;

// A network of the given flags (row by row) with call weight 1 + p % 7 and update
// weight 10 + p at position p.
inline Network network_of(std::int32_t size, const Grid& flags)
{
    Network network(size);
    for (std::int32_t p = 0; p < network.cell_count(); ++p)
        network[p] = Cell{flags[static_cast<std::size_t>(p)], 10 + p, 1 + p % 7};
    network.compute_total_call_weight();
    return network;
}

// The total of a vicinity grid, worked out directly from the definition: every
// cell's vicinity times its call weight, and ten times the update weight of every
// reporting cell.
inline CostTotal total_of(const Network& network, const Grid& vicinity)
{
    CostTotal total = 0;
    for (std::int32_t p = 0; p < network.cell_count(); ++p) {
        total += static_cast<CostTotal>(vicinity[static_cast<std::size_t>(p)]) * network[p].call_weight;
        if (network[p].reporting == 1)
            total += 10 * static_cast<CostTotal>(network[p].update_weight);
    }
    return total;
}

// The per-call cost of a vicinity grid: its total over the total call weight.
inline double cost_of(const Network& network, const Grid& vicinity)
{
    return static_cast<double>(total_of(network, vicinity)) / static_cast<double>(network.total_call_weight);
}

// The vicinity grid a cost algorithm left from its last pricing.
template <typename Cost>
Grid vicinity_of(Cost& cost)
{
    const std::span<const std::int32_t> grid = cost.vicinity_grid();
    return Grid(grid.begin(), grid.end());
}

// What the weights of a random network may be.
struct RandomWeights {
    bool negative = false;           // calls from -50 and updates from -100
    bool never_zero_total = false;   // the first cell's call weight one higher
};

// Random flags with the given share of reporting cells; some cells get flags
// other than 0 and 1 when `odd_flags` is set. Calls up to 99, updates up to 199.
inline Network random_network(std::mt19937& random, std::int32_t size, double reporting_share, bool odd_flags,
                              RandomWeights weights = {})
{
    std::uniform_real_distribution<double> real(0.0, 1.0);
    std::uniform_int_distribution<std::int32_t> call(weights.negative ? -50 : 0, 99);
    std::uniform_int_distribution<std::int32_t> update(weights.negative ? -100 : 0, 199);
    Network network(size);
    for (Cell& cell : network.cells()) {
        cell.reporting = real(random) < reporting_share ? 1 : 0;
        if (odd_flags && real(random) < 0.1)
            cell.reporting = real(random) < 0.5 ? 2 : -1;
        cell.call_weight = call(random);
        cell.update_weight = update(random);
    }
    if (weights.never_zero_total && network.cell_count() > 0)
        network[0].call_weight += 1;
    network.compute_total_call_weight();
    return network;
}

} // namespace rcplan::testing
