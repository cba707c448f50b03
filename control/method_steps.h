#pragma once

#include <stdexcept>
#include <string>

#include "control/run_command.h"

namespace rcplan {

// The steps of the run command that differ by method, for run_command.cpp. Each
// method's run has the same shape: it runs on the worker with the session's state
// and the display, and returns its MethodResult or throws.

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
