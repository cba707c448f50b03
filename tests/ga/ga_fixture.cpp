/*
 * Builds networks with repeatable weights for the genetic algorithm tests.
 */
#include "ga_fixture.h"

#include <atomic>
#include <unistd.h>

namespace rcplan::ga::testing {

Network weighted_network(std::int32_t size, const std::vector<std::int32_t>& flags)
{
    Network network(size);
    for (std::int32_t p = 0; p < network.cell_count(); ++p) {
        network[p].call_weight = 1 + p % 7;
        network[p].update_weight = 3 * p % 11;
        // Flags that are not empty need one entry per cell.
        network[p].reporting = flags.empty() ? 0 : flags[static_cast<std::size_t>(p)];
    }
    // Summed last, once the call weights are set.
    network.compute_total_call_weight();
    return network;
}

} // namespace rcplan::ga::testing
