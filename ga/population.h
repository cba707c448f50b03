#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <memory>
#include <vector>

#include "core/cost/cost_model.h"
#include "core/cost/cell_mask_cost.h"
#include "core/cost/layout_cost.h"
#include "core/network.h"
#include "core/worker_pool.h"
#include "ga/ga_tables.h"

namespace rcplan::ga {

struct GaRun;

// Prices population rows on a pool of threads that lives as long as the pricer,
// every thread with a LayoutCost of its own. A cost depends only on the row and
// the network's weights, so any thread count gives the same costs; the network is
// only read.
//
// Pricing can run behind the draws that make the next population: breed() hands
// the helper threads a Breeding plan, release() tells them which rows' plans are
// final, and each row is bred (and priced, when asked) as soon as it is. finish()
// has the calling thread join in and returns the costs. The evaluations are
// counted in evaluation_count when finish() hands their costs over, so a pricing
// started ahead and then cancelled counts nothing.
//
// Only one thread uses a pricer.
class PopulationPricer {
public:
    // `threads` 0 means one per core.
    PopulationPricer(const Network& network, std::atomic<std::int64_t>& evaluation_count, unsigned threads,
                     CostModel model = CostModel::rcplan);
    ~PopulationPricer();
    PopulationPricer(const PopulationPricer&) = delete;
    PopulationPricer& operator=(const PopulationPricer&) = delete;

    // The costs of rows first .. first + count - 1 of `table`, in row order; valid
    // until the next pricing. Rethrows the first error a thread met
    // (ZeroCallWeightError, a failed allocation), counting nothing then.
    std::span<const double> price(const ChromosomeTable& table, std::int32_t first, std::int32_t count);

    // Starts breeding rows 0 .. count - 1 of `target` from the rows of `source` by
    // `plan` in the background, each once it is released, and pricing each bred
    // row when `price_rows` is set. Until the job is waited for (complete(),
    // finish(), cancel()), the tables' rows must stay where they are (swapping the
    // tables is fine), `source` must not change, nothing may read `target`'s
    // rows, and a released row's plan must not change.
    void breed(const ChromosomeTable& source, const Breeding& plan, ChromosomeTable& target, std::int32_t count,
               bool price_rows);
    // Rows 0 .. rows - 1 are final (a call never takes back rows released before).
    void release(std::int32_t rows) noexcept;
    // Whether costs are waiting for finish(): a pricing job started or completed.
    bool has_costs() const noexcept { return (started_ && pricing_) || held_; }
    // Releases every row and waits until each is bred and priced; the costs wait
    // for finish(), nothing is counted yet.
    void complete();
    // Completes the job and hands over the costs, as price().
    std::span<const double> finish();
    // Ends a started job without its costs: the rows are still bred, nothing is
    // priced any more or counted.
    void cancel() noexcept;

    unsigned thread_count() const noexcept { return pool_.thread_count(); }

private:
    struct RowTask {
        PopulationPricer* pricer;
        void operator()(unsigned worker, std::size_t item) const { pricer->price_row(worker, item); }
    };

    void start_rows(const std::int32_t* rows, std::int32_t cell_count, std::int32_t first, std::int32_t count);
    void price_row(unsigned worker, std::size_t item);

    const Network& network_;
    std::atomic<std::int64_t>& evaluation_count_;
    std::atomic<std::int64_t> priced_{0};  // what the pricer's own LayoutCosts count
    std::vector<CostFunction> costs_of_workers_;  // each in the run's cost model
    // On a network of up to 10 x 10 cells, under either model, each
    // worker prices on bit masks instead (the same costs, quicker).
    void take_masks();
    CostModel model_ = CostModel::rcplan;
    bool use_masks_ = false;  // for the job running
    std::vector<std::unique_ptr<CellMaskCost>> masks_of_workers_;
    std::vector<double> costs_;
    // The job: the rows priced (row first_ + k of cell_count_ genes at rows_), and
    // when breeding, the plan and the rows it reads.
    const std::int32_t* rows_ = nullptr;
    std::int32_t cell_count_ = 0;
    std::int32_t first_ = 0;
    const Breeding* plan_ = nullptr;
    const std::int32_t* parents_ = nullptr;
    std::int32_t* bred_ = nullptr;  // rows_, written
    bool pricing_ = true;
    std::atomic<std::int32_t> released_{0};
    std::atomic<bool> cancelled_{false};
    bool started_ = false;
    bool held_ = false;  // a completed pricing whose costs finish() has not handed over
    RowTask row_task_{this};
    WorkerPool pool_;  // last: its threads stop before what they use goes
};

// Breeds rows 0 .. P-1 of run.breeding on this thread into `offspring` and swaps
// the two tables, so that `population` holds the new rows; then resets the plan.
void breed_in_place(GaRun& run);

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
