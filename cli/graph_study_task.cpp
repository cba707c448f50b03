// A study task on a graph network: the solver's search of `rcplan solve --network
// FILE` with the task's options, seed and budget.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "cli/common_options.h"
#include "cli/graph_commands.h"
#include "cli/run_options.h"
#include "cli/study_task.h"
#include "core/network.h"
#include "solver/graph_solve.h"

namespace rcplan::cli {

namespace {

// Turns a task's options into solver settings and throws for what a graph search cannot honour.
// check_graph_study_task calls it too, so a task is refused by the same rules that run it.
solver::SolveSettings task_settings(const RunOptions& options, std::uint32_t seed)
{
    if (options.method != "solve")
        throw std::runtime_error("a graph network is searched by the solver only: give the task the method solve");
    if (options.cost_model != CostModel::literature)
        throw std::runtime_error("the rcplan cost model is defined by its six moves on the square grid and does not "
                                 "price a graph network; use --cost-model literature");
    solver::SolveSettings settings;
    settings.cost_model = CostModel::literature;
    settings.seed = seed;
    // A thread count of 0 becomes 1, while 4 stays 4.
    settings.threads = options.threads == 0 ? 1 : options.threads;
    if (options.seconds) {
        double seconds = 0;
        const std::string& text = *options.seconds;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // The whole text must be consumed, so "10s" fails because parsing ends at the s. Writing
        // the test as !(seconds >= 0) also refuses nan, which from_chars accepts and which a plain
        // seconds < 0 would let through; inf falls to the upper bound.
        if (error != std::errc{} || end != text.data() + text.size() || !(seconds >= 0) || seconds > 1e9)
            throw std::runtime_error("--seconds: '" + text + "' is not a number of seconds from 0 to 1e9");
        settings.seconds = seconds;
    }
    settings.evaluations = options.evaluations;
    // With neither budget given the search would have no limit set here, so it gets 10 seconds. An
    // evaluation budget alone adds no time limit.
    if (!settings.seconds && !settings.evaluations)
        settings.seconds = 10;
    return settings;
}

} // namespace

std::optional<study::TaskResult> run_graph_study_task(const study::Task& task, const std::filesystem::path& workdir,
                                                      const std::atomic<bool>& stop)
{
    const RunOptions options = study_task_run_options(task, workdir);
    solver::SolveSettings settings = task_settings(options, task.seed);
    const CellGraph graph = read_cell_graph_file(task.network_file).graph;
    settings.start_layout = graph.layout();
    // The settings keep a pointer to the caller's flag, so the flag must outlive the solve_graph
    // call.
    settings.stop = &stop;
    study::TaskResult result;
    std::mutex mutex;
    settings.on_best = [&](const solver::SolveBest& best) {
        // The lock keeps the step number and the push together, so steps stay equal to curve
        // indices even if improvements are reported from several threads.
        const std::lock_guard lock(mutex);
        const auto step = static_cast<std::int32_t>(result.curve.size());
        // A single search has one cost at each point, so the three cost fields of the curve hold
        // the same value.
        result.curve.push_back({step, best.cost, best.cost, best.cost, best.evaluations, best.elapsed_seconds});
    };
    const solver::GraphSolveResult solved = solver::solve_graph(graph, settings);
    // A stopped search yields nothing, and the curve gathered so far is dropped with it, so a
    // partial search is not taken for a finished task.
    if (solved.stopped)
        return std::nullopt;
    append_layout_text(result.best_layout, solved.layout);
    result.best_cost = solved.cost;
    result.evaluations = solved.evaluations;
    result.seconds = solved.elapsed_seconds;
    result.seconds_to_best = solved.best_seconds;
    // The total stands when no curve point reaches the best cost. Otherwise the first point at or
    // below it counts: costs 120, 110, 105 at 10, 40, 90 evaluations with a best of 105 give 90.
    result.evaluations_to_best = result.evaluations;
    for (const study::CurvePoint& point : result.curve)
        if (point.minimum <= result.best_cost) {
            result.evaluations_to_best = point.evaluations;
            break;
        }
    return result;
}

void check_graph_study_task(const study::Task& task, const std::filesystem::path& workdir)
{
    // Called only for its exceptions; the settings are discarded. Bad options are therefore
    // reported before the file is read.
    task_settings(study_task_run_options(task, workdir), task.seed);
    try {
        const CellGraph graph = read_cell_graph_file(task.network_file).graph;
        if (graph.total_call_weight() == 0)
            throw std::runtime_error("total call weight is 0");
    } catch (const CellGraphError& error) {
        // A line number above 0 goes between file and reason, as in "net.csv:12: reason"; a fault
        // of the whole file gives "net.csv: reason".
        throw std::runtime_error(task.network_file + (error.line() > 0 ? ":" + std::to_string(error.line()) : "") +
                                 ": " + error.reason());
    }
}

} // namespace rcplan::cli
