#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/run_command.h"
#include "core/cost/cost_model.h"
#include "control/run_controls.h"
#include "control/run_window.h"
#include "control/session.h"
#include "experiment/run_display.h"

namespace rcplan {

// The third method of the window: the solver's best layout within a time budget,
// in the same three phases as the run command (checks on the window thread, the
// search on a worker, the end steps on the window thread again).

// The method's name in the history.
inline constexpr std::string_view solve_method_name = "Rozwiązanie najlepsze";
// The title of its chart, the best cost against seconds.
inline constexpr std::string_view solve_chart_title = "Najlepszy koszt w czasie [s]";
// The range of the time budget, in seconds.
inline constexpr double solve_shortest_seconds = 0.1;
inline constexpr double solve_longest_seconds = 3600;

struct PreparedSolve {
    double seconds = 1;
    std::string seconds_text;  // as typed, for the record
    std::uint32_t seed = 1;
    unsigned threads = 0;      // 0 = all cores
    CostModel cost_model = CostModel::rcplan;
};

struct SolveStart {
    std::vector<RunMessage> messages;
    std::optional<PreparedSolve> run;
};

// Phase 1: the budget, the network size, the seed policy and the cost model read
// and checked; the windows prepared ("Wykres" enabled for a run that starts, so its
// live chart can be opened during the run). Clears session.stop_requested.
SolveStart begin_solve(Session& session, const RunControls& controls, std::string_view seconds_text,
                       RunWindow& window, RunDisplay& display);

// Phase 2: the network prepared as for the other methods (a generated one written
// to its file), the search run until its budget is spent or stop_requested is set,
// every new best drawn in the chart (best cost against seconds) and the network
// view; Files/optimum written and the record appended. Never throws.
RunOutcome execute_solve(Session& session, const PreparedSolve& run, RunDisplay& display);

} // namespace rcplan
