#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/cost/cost_model.h"
#include "core/network.h"

namespace rcplan::solver {

// A new best layout, as the search reports it.
struct SolveBest {
    double cost = 0;
    std::span<const std::int32_t> layout;  // valid during the call only
    double elapsed_seconds = 0;
    std::int64_t evaluations = 0;          // priced moves of all threads so far
};

// How each thread searches.
enum class SolveMethod {
    iterated_local_search,  // kicks and descents from the threads' starts (the solver)
    restarted_descent,      // descents from random layouts only (a yardstick)
};

struct SolveSettings {
    SolveMethod method = SolveMethod::iterated_local_search;
    CostModel cost_model = CostModel::rcplan;  // prices every layout of the search
    std::uint32_t seed = 1;
    unsigned threads = 1;  // at least 1
    // The budget: the search ends when either is spent (at least one must be set).
    // With evaluations alone the result depends only on the seed and the thread count.
    std::optional<double> seconds;
    std::optional<std::int64_t> evaluations;  // over all threads
    // A layout to start from as well (the loaded network's flags); empty for none.
    std::vector<std::int32_t> start_layout;
    // Hears every new best of the whole search, from the search threads, one call
    // at a time; it must return quickly.
    std::function<void(const SolveBest&)> on_best;
    // Set from anywhere to end the search early; the best so far is returned.
    const std::atomic<bool>* stop = nullptr;
    // When given, kept at the evaluations of all threads so far (updated whenever the
    // threads meet and at every new best), for a progress display.
    std::atomic<std::int64_t>* evaluations_done = nullptr;
};

struct SolveResult {
    std::vector<std::int32_t> layout;  // 0 and 1, position order
    double cost = 0;
    std::int64_t evaluations = 0;
    double elapsed_seconds = 0;
    double best_seconds = 0;  // when the returned layout was first found
    bool stopped = false;  // ended by the stop flag
};

// The best layout the search finds for the network's weights within the budget.
// Each thread runs an iterated local search from its own start (the given layout,
// every cell a reporting cell, random dense layouts); at fixed numbers of evaluations
// the threads meet, and those that stopped improving go on from the best layout
// found so far. Throws ZeroCallWeightError when the call weights add up to 0 and
// std::invalid_argument for settings without a budget or threads.
SolveResult solve(const Network& network, const SolveSettings& settings);

} // namespace rcplan::solver
