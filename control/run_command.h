#pragma once

#include <optional>
#include <string>

#include "control/run_controls.h"
#include "control/run_window.h"
#include "control/session.h"
#include "experiment/run_display.h"
#include "ga/ga_parameters.h"
#include "tabu/tabu_search.h"

namespace rcplan {

// The run command, "Uruchom", in three phases so that the window stays responsive:
//
//   1. begin_run, on the window thread: the start of every run and every check and
//      read in its order, with the side effects that come before a failed check
//      (seed policy, range file, empty data file). A failed check shows its
//      messages through the window and returns nothing: the run is abandoned.
//   2. execute_run, on a worker thread: the chosen method, talking only through
//      RunDisplay and checking session.stop_requested between generations or steps.
//   3. finish_run, on the window thread: the end of every run, and the message of
//      a run that ended on an error.
//
// run_command runs all three in sequence on the calling thread (the command line).

enum class RunMethod { genetic_algorithm, tabu_search };

// What phase 1 hands to the worker.
struct PreparedRun {
    RunMethod method = RunMethod::genetic_algorithm;
    ga::GaParameters ga;
    TabuParameters tabu;
};

// How phase 2 ended.
struct RunOutcome {
    enum class Kind {
        finished,  // every generation or step ran
        stopped,   // ended early on stop_requested, like a finished run
        failed,    // a file could not be written or the network cannot be priced
    };
    Kind kind = Kind::finished;
    std::string message;  // failed: the text finish_run shows in a message box
};

// Message of a network whose call weights add up to 0.
inline constexpr std::string_view zero_call_weight_message =
    "Suma wag wywołań w sieci wynosi 0 - nie można obliczyć kosztu.";

// Phase 1. Clears session.stop_requested.
std::optional<PreparedRun> begin_run(Session& session, const RunControls& controls, RunWindow& window);

// Phase 2. Never throws for a file or pricing error: those come back as `failed`,
// with the data file closed and the record (if appended) keeping what was written.
RunOutcome execute_run(Session& session, const PreparedRun& run, RunDisplay& display);

// Phase 3. A finished or stopped run gets the end steps (result buttons, history
// buttons, automatic sizing, data file closed, elapsed time shown); a failed one
// gets its message box and keeps the result buttons disabled.
void finish_run(Session& session, const RunOutcome& outcome, RunWindow& window);

// The three phases in sequence. Returns the outcome, or nothing when a check
// abandoned the run.
std::optional<RunOutcome> run_command(Session& session, const RunControls& controls, RunWindow& window,
                                      RunDisplay& display);

} // namespace rcplan
