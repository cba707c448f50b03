#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "core/layout_cost.h"
#include "core/network.h"
#include "core/worker_pool.h"
#include "ga/ga_tables.h"

namespace rcplan::ga {

struct GaRun;

// Prices population rows on a pool of threads that lives as long as the pricer:
// the run thread with the run's own LayoutCost, every helper with one of its own
// counting into the same evaluation_count. A cost depends only on the row and the
// network's weights, so any thread count gives the same costs, and the network
// itself is only read.
class PopulationPricer {
public:
    // `threads` 0 means one per core.
    PopulationPricer(const Network& network, std::atomic<std::int64_t>& evaluation_count, LayoutCost& run_cost,
                     unsigned threads);

    // The costs of rows first .. first + count - 1 of `table`, in row order; valid
    // until the next call. Counts `count` evaluations. Rethrows the first error a
    // thread met (ZeroCallWeightError, a failed allocation).
    std::span<const double> price(const ChromosomeTable& table, std::int32_t first, std::int32_t count);

    unsigned thread_count() const noexcept { return pool_.thread_count(); }

private:
    const Network& network_;
    LayoutCost& run_cost_;
    std::vector<LayoutCost> helper_costs_;  // helper i prices with helper_costs_[i - 1]
    std::vector<double> costs_;
    WorkerPool pool_;  // last: its threads stop before the costs they use go
};

// Fills population rows 0 .. P-1 with fresh random preparations of the network
// (copies of the loaded layout for a loaded network), prices each, resets the best
// of the run with the first, and traces them. Draws what the preparation draws.
void generate_initial_population(GaRun& run);

// Prices every row into cost_table (entry k = (cost of row k, k)), lowers the best
// of the run on a strictly lower cost, and traces the rows with their costs.
// Leaves the last row's layout in the network's reporting flags.
void evaluate_population(GaRun& run, std::int32_t generation);

// Sorts cost_table entries 0 .. P-1 by cost, stable (the bubble sort of P full
// passes), and traces the sorted population numbered by evaluation row + 1.
void sort_population(GaRun& run);

} // namespace rcplan::ga
