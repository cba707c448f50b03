#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "control/run_controls.h"
#include "control/run_messages.h"
#include "control/run_window.h"
#include "control/session.h"
#include "control/solve_run.h"
#include "experiment/run_display.h"
#include "experiment/run_method.h"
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
//      method (the genetic algorithm, the tabu search or the solver), talking only
//      through RunDisplay and checking session.stop_requested between generations
//      or steps (the solver: throughout its search).
//   3. finish_run, on the window thread: the end of every run, and the message of
//      a run that ended on an error.
//
// run_command runs all three in sequence on the calling thread (the command line).
//
// A caller without window texts (a sweep, `rcplan solve`) fills a PreparedRun's typed
// parameters itself, asks neighbourhood_refusal about tabu ones, sets session.random.seed
// to the state the run starts from (1 is what "z ziarnem" gives), makes the
// result folder (ensure_result_folder), opens session.data_file if it wants the
// data file (a closed one is not written), and hands the PreparedRun to
// execute_run and the outcome to finish_run.

// The typed parameters of each method, in the order of RunMethod: the one table of
// the methods (experiment/run_method.h) gives their names, this their parameters.
using MethodParameters = std::variant<ga::GaParameters, TabuParameters, SolveParameters>;
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(RunMethod::ga), MethodParameters>,
                             ga::GaParameters>);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(RunMethod::tabu), MethodParameters>,
                             TabuParameters>);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(RunMethod::solve), MethodParameters>,
                             SolveParameters>);
static_assert(std::variant_size_v<MethodParameters> == run_methods.size());

// What phase 1 hands to the worker.
struct PreparedRun {
    MethodParameters parameters;
    CostModel cost_model = CostModel::rcplan;  // prices every layout the method evaluates

    RunMethod method() const noexcept { return static_cast<RunMethod>(parameters.index()); }
};

// What phase 1 ends with: the run to execute, or nothing and the messages of the
// check that abandoned it.
struct RunStart {
    std::vector<RunMessage> messages;
    std::optional<PreparedRun> run;
};

// What a method's run gave, the same for every method.
struct MethodResult {
    double best_cost = 0;         // as priced, not rounded
    std::string best_layout;      // the record's layout text
    // The generation (from 1) or the step (0: the start layout) of the best; the solver: 0.
    std::int32_t best_step = 0;
    double best_seconds = 0;            // the solver: when its best was first found; the others: 0
    std::int64_t best_evaluations = 0;  // the solver: the evaluations made when its best was found
    std::int64_t evaluations = 0;
    double seconds = 0;                 // the method's time
    bool stopped = false;
};

// How phase 2 ended.
struct RunOutcome {
    enum class Kind {
        finished,  // every generation or step ran; the solver: its budget was spent
        stopped,   // ended early on stop_requested, like a finished run
        failed,    // a file could not be written or the network cannot be priced
    };
    Kind kind = Kind::finished;
    RunMessage message;  // failed: what finish_run shows in a message box
    // Finished or stopped: what the method gave. Failed: the solver's result when it
    // was the result file that could not be written, else nothing.
    std::optional<MethodResult> result;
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
