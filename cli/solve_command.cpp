#include "cli/solve_command.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <system_error>

#include "cli/command_errors.h"
#include "cli/common_options.h"
#include "cli/graph_commands.h"
#include "cli/solve_result.h"
#include "cli/solve_status_line.h"
#include "cli/stop_signals.h"
#include "control/run_command.h"
#include "control/session.h"
#include "core/cost/cost_model.h"
#include "core/cost/literature_cost.h"
#include "core/network_file.h"
#include "core/number_text.h"
#include "core/worker_pool.h"
#include "experiment/result_files.h"
#include "solver/solve.h"
#include "study/statistics.h"

namespace rcplan::cli {

namespace {

constexpr double default_seconds = 10;
constexpr std::int32_t smallest_size = 4;
constexpr std::int32_t largest_size = 100;

// Set by SIGINT, SIGTERM or SIGHUP (see StopSignals): the search ends with its best so far.
std::atomic<bool> solve_interrupted{false};

// The network of a file to solve, read as every command reads one
// (read_network_option), and checked for the solver: 4 to 100 cells a side and some
// call weight. Prints why not and returns nothing when it cannot be solved, or
// nothing without a word when `stop` ended the read.
std::optional<Network> solve_network(const std::string& file, const std::atomic<bool>* stop)
{
    std::optional<Network> network = read_network_option(file, stop);
    if (!network)
        return std::nullopt;
    // A loaded grid may be as large as a network file may be; generated ones keep
    // the run's sizes.
    if (network->size() < smallest_size || network->size() > largest_loadable_size) {
        print_error("network '" + file + "' has " + std::to_string(network->size()) +
                    " cells a side; the solver takes " + std::to_string(smallest_size) + " to " +
                    std::to_string(largest_loadable_size));
        return std::nullopt;
    }
    if (network->total_call_weight == 0) {
        print_error(std::string(zero_call_weight_message));
        return std::nullopt;
    }
    return network;
}

// The line redrawn on standard error (SolveStatusLine), started with the search
// (at the run's first trace line) and drawn a last time with the run's result.
class SolveProgress : public SilentDisplay, public HeadlessWindow {
public:
    SolveProgress(const SolveOptions& options, unsigned threads, const std::atomic<std::int64_t>& evaluations_done)
        : line_(options.seconds || !options.evaluations ? std::optional<double>(options.seconds.value_or(default_seconds))
                                                        : std::nullopt,
                threads, evaluations_done),
          evaluations_done_(evaluations_done)
    {
    }

    void trace(std::string_view) override { line_.start(); }

    void add_chart_point(ChartSeries, double, double cost) override { line_.best(cost, evaluations_done_.load()); }

    // The last line, with the result when the run gave one; nothing when the search
    // never started.
    void finish(const std::optional<MethodResult>& result)
    {
        if (result && line_.started())
            line_.best(result->best_cost, result->evaluations);
        line_.finish();
    }

private:
    SolveStatusLine line_;
    const std::atomic<std::int64_t>& evaluations_done_;
};

} // namespace

void add_solve_options(CLI::App& command, SolveOptions& options)
{
    command.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    CLI::Option* file = add_network_option(
        command, options.network_file,
        "whose layout starts the search (default: a network generated from --network-size and --seed-value)");
    command
        .add_option("--network-size", options.network_size,
                    "cells a side of the generated network, 4 to 100 (default 10), drawn from --seed-value as a "
                    "run draws it")
        ->check(CLI::Range(smallest_size, largest_size).description(""))
        ->type_name("N")
        ->excludes(file);
    add_seed_value_option(command, options.seed_value, "seed of the generated network and of the search");
    add_seconds_option(command, options.seconds, 1e9,
                       "time budget in seconds, 0 to 1e9, written with a point (default 10 when neither budget is "
                       "given)");
    command
        .add_option("--evaluations", options.evaluations,
                    "budget of priced moves over all threads, 0 to 2^60 (default: none); alone, the result "
                    "depends only on the seed and the thread count")
        ->check(CLI::Range(std::int64_t{0}, std::int64_t{1} << 60).description(""))
        ->type_name("E");
    add_thread_count_option(command, "--threads", options.threads, "search threads, each a search of its own");
    add_cost_model_option(command, options.cost_model);
    add_workdir_option(command, options.workdir, "the best layout goes to Files/optimum in it");
    add_decimal_separator_option(command, options.decimal_separator);
    add_json_flag(command, options.json, "the result");
    add_progress_flag(command, options.progress, "the best cost so far, the time and the evaluations");
    add_graph_solve_options(command, options, file);
}

void add_bench_solve_options(CLI::App& command, BenchSolveOptions& options)
{
    command.add_option("FILES", options.files, "network files");
    command
        .add_option("--generated", options.generated,
                    "sizes of generated networks, seed 1, each 4 to 100 (default 20 50; none when given without a "
                    "size)")
        ->expected(0, 1000)
        ->check(CLI::Range(smallest_size, largest_size).description(""))
        ->type_name("N");
    command
        .add_option("--evaluations", options.evaluations, "evaluations of one run, 1 to 2^60 (default 200000)")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{1} << 60).description(""))
        ->type_name("E");
    add_seconds_option(command, options.seconds, 1e6,
                       "time of one run in seconds, 0 to 1e6, instead of the evaluations (not repeatable)");
    command.add_option("--seeds", options.seeds, "runs per network, seeds 1 to this, 1 to 100000 (default 5)")
        ->check(CLI::Range(1u, 100000u).description(""))
        ->type_name("N");
    add_thread_count_option(command, "--threads", options.threads, "search threads of one run", 1);
    command
        .add_option("--method", options.method,
                    "ils (the solver's iterated local search, the default) or restarts (restarted descent)")
        ->check(CLI::IsMember({"ils", "restarts"}));
    add_cost_model_option(command, options.cost_model);
}

int bench_solve(const BenchSolveOptions& options)
{
    struct Named {
        std::string name;
        Network network;
    };
    // Before any work: a stop while the files are read ends the command there.
    solve_interrupted.store(false);
    const StopSignals signals(solve_interrupted);  // a stopped run is not counted: the command ends there
    std::vector<Named> networks;
    for (const std::string& file : options.files) {
        std::optional<Network> network = solve_network(file, &solve_interrupted);
        if (signals.received())
            return signals.exit_status();
        if (!network)
            return exit_message;
        networks.push_back({file, std::move(*network)});
    }
    for (const std::int32_t size : options.generated) {
        if (size < smallest_size || size > largest_size)
            continue;  // "--generated" alone stands for no generated network
        RandomSource random;
        random.seed = 1;
        networks.push_back({"generated " + std::to_string(size) + "x" + std::to_string(size) + " seed 1",
                            generate_network(size, random)});
    }
    if (networks.empty()) {
        print_error("rcplan bench solve: no network: give network files or --generated sizes (4 to 100)");
        return exit_message;
    }
    std::printf("%-36s %5s %18s %18s %18s %5s %9s\n", "network", "runs", "best", "mean", "worst", "hits",
                "seconds");
    for (const Named& named : networks) {
        std::vector<double> costs;
        double seconds = 0;
        for (std::uint32_t seed = 1; seed <= options.seeds; ++seed) {
            solver::SolveSettings settings;
            settings.seed = seed;
            settings.threads = options.threads;
            settings.cost_model = options.cost_model;
            if (options.seconds)
                settings.seconds = options.seconds;
            else
                settings.evaluations = options.evaluations;
            settings.method = options.method == "restarts" ? solver::SolveMethod::restarted_descent
                                                           : solver::SolveMethod::iterated_local_search;
            settings.stop = &solve_interrupted;
            const solver::SolveResult result = solver::solve(named.network, settings);
            if (signals.received())
                return signals.exit_status();
            costs.push_back(result.cost);
            seconds += result.elapsed_seconds;
        }
        const study::Summary summary = study::summarize(costs);
        const auto hits = std::count(costs.begin(), costs.end(), summary.minimum);
        std::printf("%-36s %5zu %18s %18s %18s %5ld %9.3f\n", named.name.c_str(), costs.size(),
                    format_number(summary.minimum).c_str(), format_number(summary.mean).c_str(),
                    format_number(summary.maximum).c_str(), static_cast<long>(hits),
                    seconds / static_cast<double>(costs.size()));
        std::fflush(stdout);
    }
    return exit_success;
}

int solve_command(const SolveOptions& options)
{
    if (options.sites > 0 || (!options.network_file.empty() && is_cell_graph_file(options.network_file)))
        return solve_graph_network(options);
    const char separator = decimal_separator_or_locale(options.decimal_separator);
    const std::filesystem::path workdir = working_folder(options.workdir);
    const std::filesystem::path folder = workdir / result_folder_name;
    // The run command's solver, on the network loaded here or generated in the run
    // from the seed value, searching with the seed value.
    Session session;
    session.decimal_separator = separator;
    session.start_directory = workdir;
    // Before any work: a stop while the network file is read, or before the search,
    // ends the command with nothing written.
    session.stop_requested = false;
    StopSignals signals(session.stop_requested);
    if (!options.network_file.empty()) {
        std::optional<Network> network = solve_network(options.network_file, &session.stop_requested);
        if (signals.received())
            return signals.exit_status();
        if (!network)
            return exit_message;
        // Above the run's sizes the literature's model is searched on the grid's graph.
        if (network->size() > largest_size && options.cost_model == CostModel::literature)
            return solve_graph_network(options, &*network);
        session.network_size = network->size();
        session.network = std::move(*network);
        session.random_network = false;
    } else {
        if (options.network_size < smallest_size || options.network_size > largest_size) {
            print_error("--network-size: " + std::to_string(options.network_size) + " is outside " +
                        std::to_string(smallest_size) + " to " + std::to_string(largest_size));
            return exit_message;
        }
        session.network_size = options.network_size;
        session.random_network = true;
        session.generate_weights = true;
        session.random.seed = options.seed_value;
    }

    // Before anything is written: a second search (or run) in the same folder is
    // refused at once, so the files of two never mix.
    std::error_code created;
    std::filesystem::create_directories(workdir, created);
    std::optional<ResultFolderLock> folder_lock;
    try {
        folder_lock.emplace(folder);
    } catch (const ResultFolderBusy& busy) {
        print_error(busy.what());
        return exit_message;
    }

    SolveParameters parameters;
    parameters.network_size = session.network_size;
    parameters.seed = options.seed_value;
    parameters.threads = resolve_thread_count(options.threads);
    parameters.seconds = options.seconds;
    parameters.evaluations = options.evaluations;
    if (!parameters.seconds && !parameters.evaluations)
        parameters.seconds = default_seconds;
    PreparedRun run;
    run.parameters = parameters;
    run.cost_model = options.cost_model;

    std::optional<SolveProgress> progress;
    SilentDisplay silent;
    HeadlessWindow window;
    if (options.progress)
        progress.emplace(options, parameters.threads, session.evaluation_count);
    RunDisplay& display = progress ? static_cast<RunDisplay&>(*progress) : silent;

    if (signals.received())
        return signals.exit_status();
    const RunOutcome outcome = execute_run(session, run, display);
    if (progress)
        progress->finish(outcome.result);
    const int stopped_status = signals.received() ? signals.exit_status() : exit_interrupted;
    std::vector<RunMessage> end_messages = finish_run(session, outcome, window);
    // Out of memory, the command says what every command but a run says.
    for (RunMessage& message : end_messages)
        if (message.id == MessageId::out_of_memory)
            message = text_message(std::string(out_of_memory_command_message));
    // A result file that cannot be written still leaves the search's result on the
    // screen: it is printed, then the file's error, and the exit status tells.
    if (!outcome.result) {
        for (const RunMessage& message : end_messages)
            print_error(message.text());
        return exit_message;
    }
    const MethodResult& result = *outcome.result;
    const Network& network = session.network;
    const std::string& layout = result.best_layout;
    // The literature's values are published as totals.
    std::optional<std::string> total;
    if (options.cost_model == CostModel::literature) {
        std::atomic<std::int64_t> count{0};
        std::vector<std::int32_t> flags(layout.size());
        for (std::size_t p = 0; p < flags.size(); ++p)
            flags[p] = layout[p] - '0';
        total = cost_total_text(LiteratureCost(count).layout_total(network, flags));
    }
    SolveReport report;
    report.cost = result.best_cost;
    report.cost_model = options.cost_model;
    report.total = std::move(total);
    report.layout = layout;
    report.network_size = network.size();
    report.evaluations = result.evaluations;
    report.seconds = result.seconds;
    report.best_seconds = result.best_seconds;
    report.threads = parameters.threads;
    report.seed = options.seed_value;
    report.stopped = result.stopped;
    print_solve_report(report, options.json, separator);
    if (outcome.kind == RunOutcome::Kind::failed) {
        std::fflush(stdout);
        for (const RunMessage& message : end_messages)
            print_error(message.text());
        return exit_message;
    }
    return result.stopped ? stopped_status : exit_success;
}

} // namespace rcplan::cli
