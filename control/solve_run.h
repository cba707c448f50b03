#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "experiment/run_method.h"

namespace rcplan {

// The solver as a method of the run command: its typed parameters and its names.
// The run command (run_command.h) checks its inputs, runs it and ends it as it does
// the genetic algorithm and the tabu search.

// The range of the time budget the window's field takes, in seconds.
inline constexpr double solve_shortest_seconds = 0.1;
inline constexpr double solve_longest_seconds = 3600;

// What the solver runs with. The search ends when either budget is spent; at least
// one is set. With evaluations alone the result depends only on the seed, the
// thread count and the network.
struct SolveParameters {
    std::int32_t network_size = 0;
    std::optional<double> seconds;
    std::string seconds_text;  // the time budget as typed, for the record; empty without one
    std::optional<std::int64_t> evaluations;
    // The search's seed. The run command takes the generator's state at the start of
    // the run (after its seed policy, before the network is drawn), so "z ziarnem"
    // with the seed value S searches with S, as `rcplan solve --seed-value S` does.
    std::uint32_t seed = 1;
    unsigned threads = 0;  // search threads; 0 = all cores
};

} // namespace rcplan
