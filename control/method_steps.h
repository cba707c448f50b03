#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "control/run_command.h"
#include "control/run_parameters.h"

namespace rcplan {

// The steps of the run command that differ by method, for run_command.cpp. Each
// method's run has the same shape: it runs on the worker with the session's state
// and the display, and returns its MethodResult or throws.

// The seed policy of the text applied to the generator: "z ziarnem" restarts it
// at session.fixed_seed, every other text, one that is no policy too, moves it on
// by one. The policy is kept in the session and returned; nothing for no policy.
std::optional<SeedPolicy> apply_seed_policy(Session& session, std::string_view seed_text);

// Whether a loaded network's call weights, over the rows and columns the run
// takes, add up to 0 (a drawn network gets its weights in the run, which reports
// it from there).
bool loaded_network_has_no_calls(const Session& session);

// The message refusing tabu parameters, in the words of the window's lists.
RunMessage neighbourhood_refusal_message(const TabuParameters& tabu, const NeighbourhoodRefusal& refusal);

// The solver's checks and preparation of the windows, after the steps that start
// every run (solve_run.cpp).
RunStart begin_solver(Session& session, const RunControls& controls, RunWindow& window, RunDisplay& display);

MethodResult run_method(Session& session, const ga::GaParameters& parameters, RunDisplay& display);
MethodResult run_method(Session& session, const TabuParameters& parameters, RunDisplay& display);
MethodResult run_method(Session& session, const SolveParameters& parameters, RunDisplay& display);

// The search ended, but a result file could not be written: the error, with the
// result the search gave.
class UnwrittenResult : public std::runtime_error {
public:
    UnwrittenResult(const std::string& message, MethodResult given)
        : std::runtime_error(message), result(std::move(given))
    {
    }
    MethodResult result;
};

} // namespace rcplan
