/*
 * Fills a network cell by cell from the caller's random source, then totals its call weights.
 */
#include "solver/exact_network.h"

namespace rcplan::solver {

Network generate_network(std::int32_t size, RandomSource& random)
{
    Network network(size);
    for (Cell& cell : network.cells()) {
        // Reordering these three draws would give a different network from the same state.
        cell.reporting = random.real() > 0.5 ? 1 : 0;
        cell.call_weight = random.below(100);
        cell.update_weight = random.below(200);
    }
    network.compute_total_call_weight();
    return network;
}

} // namespace rcplan::solver
