#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/run_controls.h"
#include "control/run_messages.h"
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
//      (seed policy, range file, empty data file). A failed check returns its
//      messages and no run: the run is abandoned. The chart title, the network
//      view and the panes that the genetic algorithm prepares before its checks
//      and after them go through RunDisplay, which the window thread uses only
//      while this phase runs.
//   2. execute_run, on a worker thread: sizes the tables and runs the chosen
//      method, talking only through RunDisplay and checking session.stop_requested
//      between generations or steps.
//   3. finish_run, on the window thread: the end of every run, and the message of
//      a run that ended on an error.
//
// run_command runs all three in sequence on the calling thread (the command line).
//
// A caller without window texts (a sweep) fills a PreparedRun's typed parameters
// itself, asks neighbourhood_too_large about tabu ones, sets session.random.seed
// to the state the run starts from (1 is what "z ziarnem" gives), makes the
// result folder (ensure_result_folder), opens session.data_file if it wants the
// data file (a closed one is not written), and hands the PreparedRun to
// execute_run and the outcome to finish_run.

enum class RunMethod { genetic_algorithm, tabu_search };

// What phase 1 hands to the worker.
struct PreparedRun {
    RunMethod method = RunMethod::genetic_algorithm;
    ga::GaParameters ga;
    TabuParameters tabu;
    CostModel cost_model = CostModel::rcplan;  // prices every layout the method evaluates
};

// What phase 1 ends with: the run to execute, or nothing and the messages of the
// check that abandoned it.
struct RunStart {
    std::vector<RunMessage> messages;
    std::optional<PreparedRun> run;
};

// How phase 2 ended.
struct RunOutcome {
    enum class Kind {
        finished,  // every generation or step ran
        stopped,   // ended early on stop_requested, like a finished run
        failed,    // a file could not be written or the network cannot be priced
    };
    Kind kind = Kind::finished;
    RunMessage message;  // failed: what finish_run shows in a message box
};

// The typed parameters of a run from the session values that the checks of
// phase 1 have read, each parameter converted once, here.
ga::GaParameters ga_parameters(const Session& session, unsigned threads);
TabuParameters tabu_parameters(const Session& session, unsigned threads);

// Makes the next run start from `seed`, whatever its seed text: "z ziarnem" then
// restarts every run at `seed`, any other text continues from it as it continues
// from the state a run leaves. Without it both start the program's first run at 1.
void start_seed_at(Session& session, std::uint32_t seed);

// Phase 1. Clears session.stop_requested.
RunStart begin_run(Session& session, const RunControls& controls, RunWindow& window, RunDisplay& display);

// Phase 2. Never throws for a file or pricing error: those come back as `failed`,
// with the data file closed and the record (if appended) keeping what was written.
RunOutcome execute_run(Session& session, const PreparedRun& run, RunDisplay& display);

// Phase 3. A finished or stopped run gets the end steps (result buttons, history
// buttons, automatic sizing, data file closed, elapsed time shown); a failed one
// keeps the result buttons disabled. Returns the messages to show: a failed run's,
// or that of a data file that could not be closed.
std::vector<RunMessage> finish_run(Session& session, const RunOutcome& outcome, RunWindow& window);

// The three phases in sequence: every message shown, in order, and the outcome,
// or nothing when a check abandoned the run.
struct RunResult {
    std::vector<RunMessage> messages;
    std::optional<RunOutcome> outcome;
};
RunResult run_command(Session& session, const RunControls& controls, RunWindow& window, RunDisplay& display);

} // namespace rcplan
