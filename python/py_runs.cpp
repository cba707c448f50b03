// The runs from Python: the solver as `rcplan solve` runs it, and the genetic
// algorithm and the tabu search as `rcplan run` runs them, each through the run
// command (begin_run / execute_run / finish_run) with its result files in a work
// folder of their own.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "control/network_source.h"
#include "control/run_arguments.h"
#include "control/run_command.h"
#include "control/session.h"
#include "core/cost/literature_cost.h"
#include "core/network_file.h"
#include "core/number_text.h"
#include "core/text_file.h"
#include "core/worker_pool.h"
#include "experiment/record_fields.h"
#include "experiment/result_files.h"
#include "python/py_common.h"
#include "python/py_graph.h"
#include "python/py_network.h"
#include "solver/graph_solve.h"

namespace rcplan::python {

namespace {

// The limits are inclusive and are compared with a grid's cells a side in solve;
// solve_graph_network sets no limit of size of its own.
constexpr std::int32_t solver_smallest_size = 4;
constexpr std::int32_t solver_largest_size = 100;
// Used when neither seconds nor evaluations is given. An evaluations budget alone leaves the time
// unlimited.
constexpr double solver_default_seconds = 10;
constexpr double solver_longest_seconds = 1e9;
// 2^60 is an eighth of the range of a signed 64-bit integer, so a count has room to run past the
// budget without overflow.
constexpr std::int64_t most_evaluations = std::int64_t{1} << 60;
// Checked on the argument before it is resolved, which also keeps the cast to unsigned lossless.
constexpr std::int64_t most_threads = 1024;

// Keeps the best a run has shown so far (the solver shows each best as a point of
// its chart, the methods each generation's or step's) for the progress callback.
class WatchedDisplay : public SilentDisplay, public HeadlessWindow {
public:
    // Called while the run goes on, on another thread than the one that calls best() for the
    // progress callback; the two meet at best_ alone.
    void add_chart_point(ChartSeries series, double, double cost) override
    {
        // The chart's other series hold values that are not bests, so their points must not reach
        // best_.
        if (series != ChartSeries::min)
            return;
        const std::lock_guard lock(mutex_);
        // The first cost is taken whatever its value, then just lower ones: points 12, 15, 9 leave
        // 12, 12, 9.
        if (!best_ || cost < *best_)
            best_ = cost;
    }
    // Gives a copy made under the lock, empty until the first point of the min series;
    // progress_tick makes no call to Python while it is empty.
    std::optional<double> best() const
    {
        const std::lock_guard lock(mutex_);
        return best_;
    }

private:
    // Mutable so that the const best() can lock it.
    mutable std::mutex mutex_;
    std::optional<double> best_;
};

// Raises the messages of a failed run (or of its end) as the exception they call
// for: MemoryError when it ran out of memory, OSError for a file's error, else
// RuntimeError.
void raise_failed(const RunOutcome& outcome, const std::vector<RunMessage>& end_messages)
{
    // The messages of the run's end take precedence; the outcome's own message stands in when
    // there are none and the run failed.
    std::vector<RunMessage> messages = end_messages;
    if (messages.empty() && outcome.kind == RunOutcome::Kind::failed)
        messages.push_back(outcome.message);
    // The exception's text joins all the messages, though a single one of them decides its type.
    const std::string text = joined_messages(messages);
    // The first message with one of the two special ids decides: a text message ahead of an
    // out_of_memory one gives FileError, the other order gives bad_alloc.
    for (const RunMessage& message : messages) {
        if (message.id == MessageId::out_of_memory)
            throw std::bad_alloc();
        if (message.id == MessageId::text)
            throw FileError(text);
    }
    // Also reached with no messages at all. Each path of this function throws, and callers depend
    // on it: solve reads the outcome's result right after the call.
    throw std::runtime_error(text);
}

// ArgumentTypeError unless `progress` is None or a callable.
void require_progress_callable(const py::object& progress)
{
    // Made before a run's thread is started, so a wrong argument costs no search time.
    if (!progress.is_none() && !PyCallable_Check(progress.ptr()))
        throw ArgumentTypeError("progress: a callable is needed, not " + type_name(progress));
}

// The `tick` of run_watched for a `progress` callback (none for None): once a
// best cost is known, progress(seconds since `started`, best) is called, and a
// False it returns stops the run.
std::function<bool()> progress_tick(const py::object& progress, std::chrono::steady_clock::time_point started,
                                    std::function<std::optional<double>()> best_cost)
{
    if (progress.is_none())
        return {};
    // The closure owns a reference to the Python callable, so it must be copied, called and
    // destroyed with the GIL held. best_cost may refer to locals of the caller, as in watched_run,
    // so the closure must not outlive them.
    return [progress, started, best_cost = std::move(best_cost)]() {
        // The best is copied out and its lock is free again before Python is called, so a slow
        // callback does not hold up a search thread that reports a new best.
        const std::optional<double> best = best_cost();
        // True means go on: nothing has been found yet to report.
        if (!best)
            return true;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const py::object answer = progress(seconds, *best);
        // Just the bool False stops the run. A callback without a return statement gives None,
        // which goes on, and so does the number 0.
        return !(py::isinstance<py::bool_>(answer) && !answer.cast<bool>());
    };
}

// Runs a prepared run on a thread of its own, Ctrl-C and `progress` watched from
// the calling thread; raises what `progress` raised, after the run ended.
struct WatchedRun {
    // Written by the run's own thread through a reference, so it may be read only after
    // run_watched has returned.
    RunOutcome outcome;
    // Its error, when set, is an exception of the callback; callers raise it after they have dealt
    // with the run's result.
    WatchEnd end;
};
WatchedRun watched_run(Session& session, const PreparedRun& run, const py::object& progress)
{
    // Shared by the run, which adds points to it, and by the tick, which reads the best from it;
    // it lives in this frame until run_watched has returned.
    WatchedDisplay display;
    WatchedRun watched;
    const auto started = std::chrono::steady_clock::now();
    require_progress_callable(progress);
    const std::function<bool()> tick = progress_tick(progress, started, [&display] { return display.best(); });
    // Cleared before the run starts, since the flag lives in the session; clearing it any later
    // could wipe out a stop already asked for.
    session.stop_requested = false;
    // The lambda works on locals by reference from the other thread, which holds because
    // run_watched comes back after the run has ended.
    watched.end = run_watched([&] { watched.outcome = execute_run(session, run, display); }, session.stop_requested,
                              tick);
    return watched;
}

// The result of `solve`.
struct SolveResult {
    // Filled by both solve and solve_graph_network. It holds Python objects, so it is made, copied
    // and destroyed with the GIL held.
    double cost = 0;
    py::object layout;
    std::string layout_text;
    py::object total;  // the literature's exact total; None for the program's own model
    std::int64_t evaluations = 0;
    // On a graph network this is 0 when the result's cost is not the best one reported during the
    // search.
    std::int64_t evaluations_to_best = 0;
    double seconds = 0;
    double seconds_to_best = 0;
    // The resolved number: a caller who asked for 0 threads reads here how many were used.
    unsigned threads = 0;
    std::uint32_t seed = 0;
    std::string model;
    bool stopped = false;
};

// Reads the seconds argument for both kinds of network. None gives no value, which differs from 0:
// a budget of 0 counts as given and keeps the default of 10 seconds from being applied.
std::optional<double> seconds_budget(const py::handle& value)
{
    if (value.is_none())
        return std::nullopt;
    // Python's bool is a kind of int and would pass the index check, making True one second, so it
    // is refused first. Floats and whatever offers __index__, such as NumPy integers, are taken; a
    // text such as "2.5" is a TypeError.
    if (py::isinstance<py::bool_>(value) || !(py::isinstance<py::float_>(value) || PyIndex_Check(value.ptr())))
        throw ArgumentTypeError("seconds: a number of seconds is needed, not " +
                             py::str(py::type::of(value).attr("__name__")).cast<std::string>());
    const double seconds = py::reinterpret_borrow<py::object>(value).cast<double>();
    // nan needs a test of its own: both comparisons below are false for it, so it would pass as a
    // budget.
    if (std::isnan(seconds))
        throw py::value_error("seconds: nan is not a number of seconds such as 2.5");
    // Infinity is caught by the upper limit. Both 0 and 1e9 themselves are accepted.
    if (seconds < 0 || seconds > solver_longest_seconds)
        throw py::value_error("seconds: " + py::repr(value).cast<std::string>() + " is outside 0 to 1e9");
    return seconds;
}

// Builds the PreparedRun itself from the checked arguments, where run_method leaves that to
// begin_run. The order is: check the arguments, fill a fresh session, run it under watch, finish
// the run, copy the result into Python objects, and last raise what the callback raised.
SolveResult solve(const PyNetwork& net, const py::object& seconds_value, const py::object& evaluations_value,
                  const py::object& seed_value, const py::object& threads_value, const std::string& model_name,
                  const py::object& start, const py::object& progress, const py::object& workdir)
{
    const CostModel model = model_from_name(model_name);
    const Network& grid = grid_network(net, "solve");
    SolveParameters parameters;
    parameters.seconds = seconds_budget(seconds_value);
    // None leaves the budget unset; 0 is a budget like any other.
    if (!evaluations_value.is_none())
        parameters.evaluations = whole_number(evaluations_value, "evaluations", 0, most_evaluations);
    // The range is that of 32 bits, so the cast loses nothing.
    parameters.seed = static_cast<std::uint32_t>(whole_number(seed_value, "seed", 0, 4294967295));
    // A 0 is turned into a real number of threads here, so that the result can report it.
    parameters.threads = resolve_thread_count(static_cast<unsigned>(whole_number(threads_value, "threads", 0, most_threads)));
    // With evaluations=1000 alone, seconds stays empty and no time limit is added; seconds=0 also
    // counts as given.
    if (!parameters.seconds && !parameters.evaluations)
        parameters.seconds = solver_default_seconds;
    // Sides of 4 and 100 pass; 3 and 101 are refused.
    if (grid.size() < solver_smallest_size || grid.size() > solver_largest_size)
        throw py::value_error("the network has " + std::to_string(grid.size()) + " cells a side; the solver takes " +
                              std::to_string(solver_smallest_size) + " to " + std::to_string(solver_largest_size));
    // Refused before a session or a folder is made.
    if (grid.total_call_weight == 0)
        throw py::value_error(std::string(zero_call_weight_message));

    // As `rcplan solve --network FILE`: the run command's solver on the network as
    // loaded, its layout the start, searching with the seed.
    auto session = std::make_unique<Session>();
    session->decimal_separator = '.';
    // A copy: the PyNetwork may be in use by other threads and must not change, so a start layout
    // is set on the session's network instead.
    session->network = grid;
    // The temporary LayoutArgument lives to the end of this statement, which keeps the flags it
    // hands out valid while set_layout reads them.
    if (!start.is_none())
        session->network.set_layout(LayoutArgument(start, grid.size(), "start").flags());
    // The session and the parameters must both carry the size of this network, as no begin_run is
    // called to settle it.
    session->network_size = grid.size();
    session->random_network = false;
    parameters.network_size = session->network_size;
    PreparedRun run;
    run.parameters = parameters;
    run.cost_model = model;

    // Must live until finish_run is done, since the result files go into it; without a workdir it
    // is a temporary folder that goes when this object is destroyed.
    const WorkFolder folder(workdir);
    session->start_directory = folder.path();
    WatchedRun watched = watched_run(*session, run, progress);
    HeadlessWindow window;
    // Called for a failed run too, before it is decided whether to raise, warn or return.
    const std::vector<RunMessage> end_messages = finish_run(*session, watched.outcome, window);
    // raise_failed does not return, so the result is present from here on.
    if (!watched.outcome.result)
        raise_failed(watched.outcome, end_messages);
    if (!end_messages.empty() || watched.outcome.kind == RunOutcome::Kind::failed) {
        // The result file could not be written: the result is kept, the error said.
        std::vector<RunMessage> messages = end_messages;
        // A failed run that kept its result may end without messages; its own message is then the
        // one to warn with.
        if (messages.empty())
            messages.push_back(watched.outcome.message);
        warn_messages(messages);
    }

    // A reference into watched, which stays in place until the function returns.
    const MethodResult& result = *watched.outcome.result;
    SolveResult out;
    out.cost = result.best_cost;
    out.layout_text = result.best_layout;
    out.layout = layout_array(result.best_layout, grid.size());
    out.evaluations = result.evaluations;
    out.evaluations_to_best = result.best_evaluations;
    out.seconds = result.seconds;
    out.seconds_to_best = result.best_seconds;
    out.threads = parameters.threads;
    out.seed = parameters.seed;
    out.model = std::string(cost_model_name(model));
    out.stopped = result.stopped;
    out.total = py::none();
    // The exact total belongs to the literature's model; it is priced afresh from the best layout,
    // and the other model leaves None.
    if (model == CostModel::literature) {
        // A counter of its own, so this extra pricing is not added to the evaluations reported.
        std::atomic<std::int64_t> count{0};
        std::vector<std::int32_t> flags(result.best_layout.size());
        // The layout comes as text, one character a cell: "0110" becomes the flags 0, 1, 1, 0.
        for (std::size_t p = 0; p < flags.size(); ++p)
            flags[p] = result.best_layout[p] - '0';
        out.total = total_object(LiteratureCost(count).layout_total(session->network, flags));
    }
    // Raised last, when finish_run has already dealt with the result files, so an exception in the
    // callback does not cost the caller those.
    if (watched.end.error)
        throw std::move(*watched.end.error);
    return out;
}

// The solver on a graph network, as `rcplan solve --network FILE --cost-model
// literature` runs it: solve_graph from the network's own layout (or `start`).
SolveResult solve_graph_network(const PyGraph& net, const py::object& seconds_value,
                                const py::object& evaluations_value, const py::object& seed_value,
                                const py::object& threads_value, const std::string& model_name,
                                const py::object& start, const py::object& progress, const py::object& workdir)
{
    // Graph networks are priced with the literature's model alone; another name is refused before
    // anything else is read.
    require_literature_model(model_name);
    const CellGraph& graph = net.graph();
    solver::SolveSettings settings;
    settings.cost_model = CostModel::literature;
    settings.seconds = seconds_budget(seconds_value);
    if (!evaluations_value.is_none())
        settings.evaluations = whole_number(evaluations_value, "evaluations", 0, most_evaluations);
    settings.seed = static_cast<std::uint32_t>(whole_number(seed_value, "seed", 0, 4294967295));
    settings.threads = resolve_thread_count(static_cast<unsigned>(whole_number(threads_value, "threads", 0, most_threads)));
    // The same rule as for a grid: the 10 seconds apply when both budgets are missing, not when
    // one of them is 0.
    if (!settings.seconds && !settings.evaluations)
        settings.seconds = solver_default_seconds;
    // This path does not go through watched_run, so it makes the check itself, ahead of the folder
    // and the search thread.
    require_progress_callable(progress);
    if (net.total_call_weight() == 0)
        throw py::value_error(std::string(zero_call_weight_message));
    if (start.is_none())
        settings.start_layout = graph.layout();
    else {
        // LayoutArgument may read a NumPy array in place, so the flags are copied into the
        // settings: the search runs on another thread and must not depend on an array that Python
        // can change.
        const LayoutArgument flags(start, LayoutArgument::Flat{graph.cells.size()}, "start");
        settings.start_layout.assign(flags.flags().begin(), flags.flags().end());
    }
    // Stays empty without a workdir, and then no file is written; solve, by contrast, makes a
    // temporary folder in that case.
    std::optional<WorkFolder> folder;
    if (!workdir.is_none()) {
        folder.emplace(workdir);
        try {
            // Made before the search, so that a folder that cannot be made is reported at once and
            // not after the whole budget is spent.
            ensure_result_folder(folder->path() / result_folder_name);
        } catch (const std::system_error&) {
            throw;  // OSError with its errno
        }
    }

    // The best cost the threads have reported, for `progress`, and the evaluations
    // made when it was first reported.
    std::mutex best_mutex;
    // Guarded by best_mutex together with best_evaluations, so that the two belong to the same
    // report.
    std::optional<double> best_cost;
    std::int64_t best_evaluations = 0;
    // Called by the search threads. An equal cost does not replace the one held: 40 reported at
    // 100 evaluations and again at 180 keeps 100. The locals it refers to outlive the search, as
    // run_watched returns after it.
    settings.on_best = [&](const solver::SolveBest& best) {
        const std::lock_guard lock(best_mutex);
        if (!best_cost || best.cost < *best_cost) {
            best_cost = best.cost;
            best_evaluations = best.evaluations;
        }
    };
    // One flag shared by both sides: run_watched is given it to ask for a stop, and the solver
    // sees it through the pointer in its settings, so it must outlive the search.
    std::atomic<bool> stop{false};
    settings.stop = &stop;
    const auto started = std::chrono::steady_clock::now();
    // Hands out a copy made under the lock; the lock is free again before the callback runs.
    const std::function<bool()> tick = progress_tick(progress, started, [&] {
        const std::lock_guard lock(best_mutex);
        return best_cost;
    });
    solver::GraphSolveResult result;
    // The result is assigned on the search's thread and read below, once run_watched has returned.
    const WatchEnd end = run_watched([&] { result = solver::solve_graph(graph, settings); }, stop, tick);

    SolveResult out;
    out.cost = result.cost;
    std::string text;
    append_layout_text(text, result.layout);
    out.layout_text = text;
    out.layout = graph_layout_array(result.layout);
    out.total = total_object(result.total);
    out.evaluations = result.evaluations;
    {
        const std::lock_guard lock(best_mutex);
        // Compares the two doubles exactly, as the same cost should have been reported and
        // returned. With 37.5 reported at 1200 evaluations, a result of 37.5 gives 1200; any other
        // result, or no report at all, gives 0.
        out.evaluations_to_best = best_cost && *best_cost == result.cost ? best_evaluations : 0;
    }
    out.seconds = result.elapsed_seconds;
    out.seconds_to_best = result.best_seconds;
    out.threads = settings.threads;
    out.seed = settings.seed;
    out.model = std::string(cost_model_name(CostModel::literature));
    out.stopped = result.stopped;
    // From here a file error costs a warning and not the result: the search is done and its layout
    // is in memory.
    if (folder) {
        try {
            write_best_layout(folder->path() / result_folder_name, out.layout_text, result.cost, '.');
        } catch (const std::system_error& error) {
            // PyErr_WarnEx returns nonzero when the caller's warning filters turn the warning into
            // an exception. Python's error is then set, and it has to be thrown on.
            if (PyErr_WarnEx(PyExc_RuntimeWarning, error.what(), 2) != 0)
                throw py::error_already_set();
        }
    }
    // Raised after the best layout has been written, so the file survives an exception of the
    // callback.
    if (end.error)
        throw std::move(*end.error);
    return out;
}

// What run_ga and run_tabu give: the run's result, its record's fields and the
// costs of each generation or step.
struct RunRecord {
    std::string method;
    double cost = 0;
    py::object layout;
    std::string layout_text;
    std::int32_t best_step = 0;
    std::int64_t evaluations = 0;
    double seconds = 0;
    bool stopped = false;
    // Texts by field name, filled from the last entry of the session's history.
    py::dict record;
    // This and the next three are arrays of one length: index k is the same generation or step in
    // each.
    py::object step;
    py::object minimum;
    py::object average;
    py::object maximum;
    // A PyNetwork of its own that carries the best layout, independent of the session, which ends
    // with the call.
    py::object network;
};

// A parameter's value as the word `rcplan run` would be given: a text as it is, a
// whole number or a float in decimal with a point, None as the empty text (a list
// with no item chosen).
std::string run_word(const char* name, const py::handle& value)
{
    if (value.is_none())
        return "";
    // Passed on unchecked; fill_run_controls judges the text, as it does for words from a command
    // line.
    if (py::isinstance<py::str>(value))
        return value.cast<std::string>();
    // Has to come before the index check, which a bool passes: True would otherwise be written as
    // a number.
    if (py::isinstance<py::bool_>(value))
        throw ArgumentTypeError(std::string(name) + ": a number or a text is needed, not bool");
    // Going through int gives plain decimal digits for NumPy integers and other index types too,
    // so 12 is "12" whatever its type.
    if (PyIndex_Check(value.ptr()))
        return py::str(py::int_(py::reinterpret_borrow<py::object>(value))).cast<std::string>();
    if (py::isinstance<py::float_>(value))
        return py::repr(value).cast<std::string>();
    throw ArgumentTypeError(std::string(name) + ": a number or a text is needed, not " +
                         py::str(py::type::of(value).attr("__name__")).cast<std::string>());
}

// The seed value as `rcplan run --seed-value` reads it.
std::uint32_t run_seed_value(const py::handle& value)
{
    // The message is made first because two checks below share it. run_word refuses a bool or
    // another unfit type here with a TypeError.
    const std::string message = "--seed-value: '" + run_word("seed_value", value) +
                                "' is not a decimal number from 0 to 4294967295";
    const std::string text = run_word("seed_value", value);
    // Just digits pass, so signs, blanks and points are refused, and so is an empty text. At most
    // 10 digits keep stoull from overflowing: 9999999999 fits easily in 64 bits. Leading zeros
    // count towards the 10.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        throw py::value_error(message);
    const unsigned long long read = std::stoull(text);
    // Ten digits can still be too large for 32 bits: 4294967295 passes, 4294967296 does not.
    if (read > 4294967295ULL)
        throw py::value_error(message);
    return static_cast<std::uint32_t>(read);
}

// Both methods share this path: keywords become command-line words, the words become controls, and
// begin_run checks those and prepares the run. After the watched run and finish_run, the session's
// last history entry and the result are copied into a RunRecord.
RunRecord run_method(RunMethod method, const py::object& net_value, const py::kwargs& parameters)
{
    // Named in the errors, so that they speak of the function the caller used.
    const char* function = method == RunMethod::ga ? "run_ga" : "run_tabu";
    RunWords words;
    words.method = std::string(method_word(method));
    std::optional<std::uint32_t> seed_value;
    py::object workdir = py::none();
    py::object progress = py::none();
    bool model_given = false;
    for (const auto& [key, value] : parameters) {
        const std::string name = key.cast<std::string>();
        // Points to the field that takes the value as plain text; it stays null for names that
        // need other handling, which the branches below give.
        std::string* word = nullptr;
        if (name == "iterations") word = &words.iterations;
        else if (name == "network_size") word = &words.network_size;
        else if (name == "seed") word = &words.seed;
        else if (name == "population") word = &words.population;
        else if (name == "selection") word = &words.selection;
        else if (name == "mode") word = &words.mode;
        else if (name == "elite_percent") word = &words.elite_percent;
        else if (name == "elite_size") word = &words.elite_size;
        else if (name == "operator") word = &words.neighbourhood_operator;
        else if (name == "neighbourhood") word = &words.neighbourhood;
        else if (name == "initial_set") word = &words.initial_set;
        else if (name == "tabu_interval") word = &words.tabu_interval;
        if (word) {
            *word = run_word(name.c_str(), value);
        } else if (name == "cost_model" || name == "model") {
            // Two names for one option. Python does not let a keyword repeat, so a second visit to
            // this branch means that both names were used.
            if (model_given)
                throw py::type_error(std::string(function) + "() takes model or cost_model, not both");
            model_given = true;
            words.cost_model = run_word(name.c_str(), value);
        } else if (name == "threads") {
            // A typed option of `rcplan run`, read as the command line reads it.
            words.threads = std::to_string(whole_number(value, "--threads", 0, most_threads));
        } else if (name == "pc") {
            words.crossover = run_word("pc", value);
        } else if (name == "pm") {
            words.mutation = run_word("pm", value);
        } else if (name == "seed_value") {
            // None is the same as leaving the keyword out: the session's seed is not touched.
            if (!value.is_none())
                seed_value = run_seed_value(value);
        } else if (name == "workdir") {
            // Takes a reference of its own, so the object outlives the loop's borrowed handle.
            workdir = py::reinterpret_borrow<py::object>(value);
        } else if (name == "progress") {
            progress = py::reinterpret_borrow<py::object>(value);
        } else {
            // The keywords are collected without a check by pybind11, so a misspelt name has to be
            // refused here, with the TypeError Python itself would raise.
            throw py::type_error(std::string(function) + "() got an unexpected keyword argument '" + name + "'");
        }
    }

    auto session = std::make_unique<Session>();
    // The same point is given to fill_run_controls below, so a word such as "0.5" is read the way
    // it was written.
    session->decimal_separator = '.';
    RunControls controls;
    if (const std::optional<std::string> error = fill_run_controls(words, '.', controls))
        throw py::value_error(*error);
    // Done before begin_run, which may have to draw a network from the seed.
    if (seed_value)
        start_seed_at(*session, *seed_value);

    const WorkFolder folder(workdir);
    session->start_directory = folder.path();
    // Declared after folder, so it is destroyed first: the result folder is unlocked before a
    // temporary work folder is removed. It is held past finish_run, until the function returns.
    std::optional<ResultFolderLock> lock;
    try {
        lock.emplace(session->result_folder());
    } catch (const ResultFolderBusy& busy) {
        // A folder already in use reaches Python as a file error, an OSError.
        throw FileError(busy.what());
    }
    // A network given is loaded from its file, as `rcplan run --network FILE` loads it.
    std::optional<TemporaryFolder> network_folder;
    // The network's file goes to a temporary folder of its own and so does not appear among the
    // results in the caller's workdir. Without a network the session keeps the settings made from
    // the words.
    if (!net_value.is_none()) {
        // Tested ahead of the general type check, so that a graph network gets a message saying
        // where it can be used.
        if (py::isinstance<PyGraph>(net_value))
            throw py::value_error("the genetic algorithm and the tabu search take grid networks only, as `rcplan run` "
                                  "does; solve and exact search a graph network");
        if (!py::isinstance<PyNetwork>(net_value))
            throw ArgumentTypeError("net: an rcplan.Network is needed, not " +
                                    py::str(py::type::of(net_value).attr("__name__")).cast<std::string>());
        const PyNetwork& net = net_value.cast<const PyNetwork&>();
        network_folder.emplace();
        const std::filesystem::path file = network_folder->path() / "network.txt";
        try {
            write_text_file(file, network_file_text(grid_network(net, function)));
        } catch (const std::system_error&) {
            throw;  // OSError with its errno
        }
        // Takes both the session and the controls, so it has to come after fill_run_controls and
        // before begin_run, which reads them.
        const NetworkLoadResult loaded = load_network(*session, controls, file);
        if (loaded.message)
            throw py::value_error(loaded.message->text());
    }

    // Serves begin_run as both display and window. watched_run makes another one, so the best
    // shown to progress starts empty there.
    WatchedDisplay checks;
    const RunStart start = begin_run(*session, controls, checks, checks);
    // Without a run the messages are the reasons for the refusal; with one they are remarks, given
    // as warnings below.
    if (!start.run)
        throw py::value_error(joined_messages(start.messages));
    warn_messages(start.messages);
    WatchedRun watched = watched_run(*session, *start.run, progress);
    HeadlessWindow window;
    const std::vector<RunMessage> end_messages = finish_run(*session, watched.outcome, window);
    // Stricter than solve: any message from the run's end raises, even when there is a result,
    // because the record is part of what is returned.
    if (watched.outcome.kind == RunOutcome::Kind::failed || !watched.outcome.result || !end_messages.empty())
        raise_failed(watched.outcome, end_messages);

    const MethodResult& result = *watched.outcome.result;
    // A copy of the last entry; an empty history gives a default-made record, since back() on an
    // empty container is undefined.
    const eksperyment kept = session->history.empty() ? eksperyment{} : session->history.back();
    RunRecord out;
    out.method = std::string(method_word(method));
    out.cost = result.best_cost;
    out.layout_text = result.best_layout;
    // The size is taken from the session, as the network may have been drawn there and not given
    // by the caller.
    out.layout = layout_array(result.best_layout, session->network.size());
    out.best_step = result.best_step;
    out.evaluations = result.evaluations;
    out.seconds = result.seconds;
    out.stopped = result.stopped;
    // The method is set apart from the other fields, which the loop below copies by their member
    // pointers.
    out.record[record_method_field] = std::string(record_method_text(kept));
    // As the history's JSON form: the completed count only when a stopped run has one.
    for (const RecordField& field : record_fields)
        if (field.member != &eksperyment::completed_count || !kept.completed_count.empty())
            out.record[field.name] = kept.*field.member;
    // The common length of the four arrays; a record without points gives arrays of length 0.
    const auto points = static_cast<py::ssize_t>(kept.stats.size());
    py::array_t<std::int32_t> step(points);
    py::array_t<double> minimum(points), average(points), maximum(points);
    for (py::ssize_t k = 0; k < points; ++k) {
        const HistoryPoint& point = kept.stats[static_cast<std::size_t>(k)];
        step.mutable_at(k) = point.generation;
        minimum.mutable_at(k) = point.minimum;
        average.mutable_at(k) = point.average;
        maximum.mutable_at(k) = point.maximum;
    }
    out.step = step;
    out.minimum = minimum;
    out.average = average;
    out.maximum = maximum;
    // The layout is set on a copy before it is wrapped, because a PyNetwork does not change once
    // made.
    Network priced = session->network;
    std::vector<std::int32_t> best_flags(result.best_layout.size());
    for (std::size_t p = 0; p < best_flags.size(); ++p)
        best_flags[p] = result.best_layout[p] - '0';
    priced.set_layout(best_flags);
    out.network = py::cast(std::make_shared<PyNetwork>(std::move(priced)));
    // Raised at the very end, when the result files and the history are already complete.
    if (watched.end.error)
        throw std::move(*watched.end.error);
    return out;
}

} // namespace

// Registers the two result classes with read-only attributes, then the functions. solve is bound
// twice under one name, and pybind11 picks the overload by the type of net.
void bind_runs(py::module_& m)
{
    py::class_<SolveResult>(m, "SolveResult", "What `solve` found.")
        .def_readonly("cost", &SolveResult::cost, "The best cost, unrounded.")
        .def_readonly("layout", &SolveResult::layout, "The best layout, an N x N int8 array of 0 and 1.")
        .def_readonly("layout_text", &SolveResult::layout_text, "The best layout as `rcplan solve` prints it.")
        .def_readonly("total", &SolveResult::total, "The literature model's exact total of the best; None for \"rcplan\".")
        .def_readonly("evaluations", &SolveResult::evaluations, "Priced moves over all threads.")
        .def_readonly("evaluations_to_best", &SolveResult::evaluations_to_best,
                      "The evaluations made when the best was first found.")
        .def_readonly("seconds", &SolveResult::seconds, "The search's time.")
        .def_readonly("seconds_to_best", &SolveResult::seconds_to_best, "When the best was first found.")
        .def_readonly("threads", &SolveResult::threads, "The search threads.")
        .def_readonly("seed", &SolveResult::seed)
        .def_readonly("model", &SolveResult::model)
        .def_readonly("stopped", &SolveResult::stopped, "True when stopped before its budget was spent.")
        .def("__repr__", [](const SolveResult& r) {
            return "<rcplan.SolveResult cost " + format_number(r.cost) + ", " + std::to_string(r.evaluations) +
                   " evaluations, " + format_number(r.seconds) + " s" + (r.stopped ? ", stopped" : "") + ">";
        });

    py::class_<RunRecord>(m, "RunRecord", "What `run_ga` or `run_tabu` gave: the result and the run's record.")
        .def_readonly("method", &RunRecord::method, "\"ga\" or \"tabu\".")
        .def_readonly("cost", &RunRecord::cost, "The best cost, unrounded.")
        .def_readonly("layout", &RunRecord::layout, "The best layout, an N x N int8 array of 0 and 1.")
        .def_readonly("layout_text", &RunRecord::layout_text, "The best layout as the record writes it.")
        .def_readonly("best_step", &RunRecord::best_step,
                      "The generation (from 1) or the step (0: the start layout) of the best.")
        .def_readonly("evaluations", &RunRecord::evaluations)
        .def_readonly("seconds", &RunRecord::seconds, "The method's time.")
        .def_readonly("stopped", &RunRecord::stopped, "True when stopped (Ctrl-C) before its last step.")
        .def_readonly("record", &RunRecord::record,
                      "The record's fields as texts, by the names of the history's exports (\"method\", "
                      "\"best_cost\", ...).")
        .def_readonly("step", &RunRecord::step, "Each generation's or step's number, an int32 array.")
        .def_readonly("minimum", &RunRecord::minimum, "Each generation's or step's lowest cost, a float64 array.")
        .def_readonly("average", &RunRecord::average, "... its average cost.")
        .def_readonly("maximum", &RunRecord::maximum, "... its highest cost.")
        .def_readonly("network", &RunRecord::network, "The network the run priced on (drawn or given), its reporting flags the best layout.")
        .def("__repr__", [](const RunRecord& r) {
            return "<rcplan.RunRecord " + r.method + " cost " + format_number(r.cost) + " at step " +
                   std::to_string(r.best_step) + ", " + std::to_string(r.evaluations) + " evaluations" +
                   (r.stopped ? ", stopped" : "") + ">";
        });

    // Budgets, seed and threads are taken as plain objects, so that wrong values meet the checks
    // inside solve and their messages rather than pybind11's overload error.
    m.def("solve", &solve, py::arg("net"), py::arg("seconds") = py::none(), py::arg("evaluations") = py::none(),
          py::arg("seed") = 1, py::arg("threads") = 0, py::arg("model") = "rcplan", py::arg("start") = py::none(),
          py::arg("progress") = py::none(), py::kw_only(), py::arg("workdir") = py::none(),
          R"doc(The solver of `rcplan solve`: an iterated local search on `threads` threads (0:
one per core) within a budget of `seconds` (0 to 1e9) and/or `evaluations` (priced
moves over all threads, 0 to 2^60); 10 seconds when neither is given. Searches
from `start` (a layout; the network's own when omitted) with `seed`.

solve(net, evaluations=E, seed=S, threads=1) finds what
`rcplan solve --network FILE --seed-value S --evaluations E --threads 1` finds for
the network saved to FILE.

`progress(seconds, best_cost)` is called from the calling thread at most ten
times a second once there is a best; returning False stops the search. Ctrl-C
(KeyboardInterrupt) stops it too: the best so far is returned, `stopped` set. Any
other exception of `progress` stops the search and is raised.

Result files go to `workdir`/Files when given, else to a temporary folder
removed afterwards.)doc");
    // The second overload, tried when net is not a PyNetwork. Its default model differs from the
    // grid's, because require_literature_model would refuse "rcplan" here.
    m.def("solve", &solve_graph_network, py::arg("net"), py::arg("seconds") = py::none(),
          py::arg("evaluations") = py::none(), py::arg("seed") = 1, py::arg("threads") = 0,
          py::arg("model") = "literature", py::arg("start") = py::none(), py::arg("progress") = py::none(),
          py::kw_only(), py::arg("workdir") = py::none(),
          R"doc(On a GraphNetwork: the search of `rcplan solve --network FILE --cost-model
literature` (the literature's model only), from the network's own layout or
`start`, with the same budgets, `progress` and Ctrl-C as on a grid.
solve(graph, evaluations=E, seed=S, threads=1) finds what
`rcplan solve --network FILE --cost-model literature --seed-value S --evaluations E
--threads 1` finds for the graph saved to FILE. The layout is flat, one flag a
cell. With `workdir` the best is written to its Files/optimum.)doc");

    // Builds the text shared by both functions; just the opening words differ.
    const auto run_doc = [](const char* what) {
        return std::string(what) + R"doc( as `rcplan run` runs it, with its parameters as keywords
(its options' names, - written _): iterations, network_size, seed ("fixed",
"continue"), seed_value, population, selection, mode, elite_percent, elite_size,
pc, pm, operator, neighbourhood, initial_set, tabu_interval, threads,
cost_model (or model); each a number or the option's text, None for an empty
list. They are checked as `rcplan run` checks them, with its messages
(ValueError).

`net` is the network to run on, as `--network FILE` loads it; None draws one of
`network_size` from the seed, as `rcplan run` does without --network.
`progress(seconds, best_cost)` and Ctrl-C as in `solve`. Result files go to
`workdir`/Files when given, else to a temporary folder removed afterwards.
Returns a RunRecord.)doc";
    };
    // net can be given by position or by name; other keywords land in parameters. The text from
    // run_doc is a temporary that lasts through this statement, and pybind11 keeps its own copy.
    m.def(
        "run_ga",
        [](const py::object& net, const py::kwargs& parameters) { return run_method(RunMethod::ga, net, parameters); },
        py::arg("net") = py::none(), run_doc("The genetic algorithm").c_str());
    m.def(
        "run_tabu",
        [](const py::object& net, const py::kwargs& parameters) { return run_method(RunMethod::tabu, net, parameters); },
        py::arg("net") = py::none(), run_doc("The tabu search").c_str());
}

} // namespace rcplan::python
