#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/cost/cell_mask_cost.h"
#include "core/cost/cost_model.h"
#include "core/cost/cost_model_traits.h"
#include "core/cost/literature_cost.h"
#include "core/cost/move_cost.h"
#include "core/network.h"
#include "core/worker_pool.h"
#include "tabu/tabu_state.h"

namespace rcplan::tabu {

// Prices the neighbours of a step on a WorkerPool that lives as long as the
// evaluator, with the cost model of the run thread's evaluator. Every worker,
// the calling thread included, owns its pricing: on a network of up to 10 x 10
// cells a CellMaskCost, which prices a neighbour whole on bit masks quicker than
// any change; otherwise the model's move pricer (MovePricer: MoveCost,
// LiteratureMoveCost), which prices a neighbour by what its move changes in the
// step's layout, exactly the cost of a full pricing, or, on a layout where the
// model's move pricer says a change costs more, the model's whole pricer. Which
// way is asked of the model once per evaluator and once per step, never per
// neighbour. The evaluator counts the evaluations, two for each neighbour priced
// (the second one repeated from the first result since the cost depends only on
// the layout), on the worker's own cache line, adding them to evaluation_count
// after each chunk of neighbours (threads adding one by one to a shared counter
// wait on each other). The costs do not depend on which thread priced which
// neighbour, or how, so any thread count gives the same results.
//
// Only one thread calls evaluate(); the network must not change during a call.
class NeighbourEvaluator {
public:
    // `threads` 0 means one per core. `stop`, when given, abandons an evaluation
    // as soon as it is raised. Of the run thread's evaluator only the model is
    // taken: the calling thread prices with a pricing of its own.
    NeighbourEvaluator(const Network& network, std::atomic<std::int64_t>& evaluation_count,
                       CostFunction& calling_thread_cost, unsigned threads,
                       const std::atomic<bool>* stop = nullptr);
    NeighbourEvaluator(const NeighbourEvaluator&) = delete;
    NeighbourEvaluator& operator=(const NeighbourEvaluator&) = delete;

    // The calling thread and the helper threads.
    unsigned thread_count() const noexcept { return pool_.thread_count(); }

    // costs[k] := the cost of `layout` with moves[k] applied. Returns false when the
    // stop flag was raised before every neighbour was priced (the costs are then
    // incomplete). Rethrows the first error a thread met.
    bool evaluate(std::span<const std::int32_t> layout, std::span<const PositionPair> moves,
                  std::span<double> costs);

private:
    // One worker's pricing of neighbours.
    struct Pricing {
        Pricing() : whole(uncounted), moves(uncounted) {}
        std::atomic<std::int64_t> uncounted{0};  // what the pricers count themselves
        std::int64_t counted = 0;                // since the last chunk ended
        CostFunction whole;                      // the neighbour's layout priced whole, in the run's model
        PerModel<MovePricer> moves;              // each model's
        std::unique_ptr<CellMaskCost> masks;     // on a small network
        std::vector<std::int32_t> layout;        // the step's layout, a neighbour's while it is priced whole
        CellMask reporting = 0;                  // the step's layout as a mask, with `masks`
        std::uint64_t step = 0;                  // the step the pricing was set up for
    };

    struct ChunkTask {
        NeighbourEvaluator* evaluator;
        void operator()(unsigned worker, std::size_t chunk) const { evaluator->price_chunk(worker, chunk); }
    };

    void price_chunk(unsigned worker, std::size_t chunk);
    void price_on_masks(Pricing& pricing, std::size_t begin, std::size_t end);
    template <CostModel model>
    void price_by_change(Pricing& pricing, std::size_t begin, std::size_t end);
    void price_whole(Pricing& pricing, std::size_t begin, std::size_t end);

    const Network& network_;
    std::atomic<std::int64_t>& evaluation_count_;
    const std::atomic<bool>* stop_;
    CostModel model_;
    bool on_masks_ = false;
    std::vector<std::unique_ptr<Pricing>> pricings_;  // one per worker, each on its own cache lines

    // The current step: written by the calling thread before the pool's job starts.
    std::span<const std::int32_t> layout_;
    std::span<const PositionPair> moves_;
    std::span<double> costs_;
    std::size_t chunk_ = 1;
    std::uint64_t step_ = 0;
    bool by_change_ = true;  // this step's moves priced by the model's move pricer, else whole
    std::atomic<std::int64_t> step_pricing_count_{0};
    CostFunction step_pricing_;  // the calling thread's look at the step's layout, counting nothing
    std::atomic<bool> abandoned_{false};
    ChunkTask chunk_task_{this};
    WorkerPool pool_;  // last: its threads stop before what they use goes
};

} // namespace rcplan::tabu
