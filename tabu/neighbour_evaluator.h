#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "core/cost_model.h"
#include "core/literature_cost.h"
#include "core/move_cost.h"
#include "core/network.h"
#include "tabu/tabu_state.h"

namespace rcplan::tabu {

// Prices the neighbours of a step on a fixed set of threads that live as long as
// the evaluator, with the cost model of the run thread's evaluator. Every thread,
// the calling one included, owns its pricing, counting into the same
// evaluation_count: under the program's own model a MoveCost, which prices a
// neighbour by what its move changes in the step's layout (exactly the cost of a
// full pricing); under the literature's a LiteratureCost, which prices the
// neighbour's layout whole, as quick as a change there. Each
// neighbour counts two evaluations, the second one repeated from the first
// result since the cost depends only on the layout. The costs do not depend on
// which thread priced which neighbour, so any thread count gives the same results.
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
    ~NeighbourEvaluator();
    NeighbourEvaluator(const NeighbourEvaluator&) = delete;
    NeighbourEvaluator& operator=(const NeighbourEvaluator&) = delete;

    // The calling thread and the helper threads.
    unsigned thread_count() const noexcept { return static_cast<unsigned>(helpers_.size()) + 1; }

    // costs[k] := the cost of `layout` with moves[k] applied. Returns false when the
    // stop flag was raised before every neighbour was priced (the costs are then
    // incomplete). Rethrows the first error a thread met.
    bool evaluate(std::span<const std::int32_t> layout, std::span<const PositionPair> moves,
                  std::span<double> costs);

    // The thread count a request gives: 0 is one per core (at least 1).
    static unsigned threads_for(unsigned requested) noexcept;

private:
    struct Helper;

    // One thread's pricing of neighbours.
    struct Pricing {
        explicit Pricing(std::atomic<std::int64_t>& evaluation_count) : moves(evaluation_count), whole(evaluation_count) {}
        MoveCost moves;                    // the program's own model
        LiteratureCost whole;              // the literature's
        std::vector<std::int32_t> layout;  // the step's layout, a neighbour's while it is priced whole
    };

    void work(Pricing& pricing) noexcept;
    void work_whole(Pricing& pricing);
    void helper_loop(Helper& helper);
    bool wait_for_job(std::uint64_t& seen);  // false when shutting down
    void finish_job();
    void shut_down() noexcept;

    const Network& network_;
    std::atomic<std::int64_t>& evaluation_count_;
    const std::atomic<bool>* stop_;
    CostModel model_;
    Pricing calling_thread_pricing_;
    std::vector<std::unique_ptr<Helper>> helpers_;

    // The current job: written by the calling thread before it publishes the next
    // generation, read by the helpers after they see it.
    std::span<const std::int32_t> layout_;
    std::span<const PositionPair> moves_;
    std::span<double> costs_;
    std::size_t chunk_ = 1;

    // The published job: its number in the upper 32 bits, the count of helpers
    // taking part (helpers 0 .. count - 1) in the lower ones, read in one load so
    // that a helper that sees a job late never mixes it up with the next one.
    std::atomic<std::uint64_t> job_{0};
    std::atomic<unsigned> helpers_running_{0};
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> abandon_{false};
    std::atomic<bool> shutting_down_{false};

    std::mutex mutex_;
    std::condition_variable job_ready_;
    std::condition_variable job_done_;
    unsigned sleeping_helpers_ = 0;
    bool caller_sleeping_ = false;
    std::exception_ptr error_;
};

} // namespace rcplan::tabu
