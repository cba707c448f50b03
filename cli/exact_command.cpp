#include "cli/exact_command.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <system_error>

#include "cli/command_errors.h"
#include "cli/common_options.h"
#include "cli/progress_bar.h"
#include "cli/stop_signals.h"
#include "control/run_command.h"
#include "core/network_file.h"
#include "core/number_text.h"
#include "core/worker_pool.h"
#include "experiment/result_files.h"
#include "solver/exact_branch_and_bound.h"
#include "solver/exact_enumeration.h"

namespace rcplan::cli {

namespace {

// Work the command starts without --force: an estimate above this is refused.
constexpr double longest_unforced_seconds = 600;

// Set by SIGINT, SIGTERM or SIGHUP (see StopSignals): the search ends with its best so far.
std::atomic<bool> exact_stop{false};

// "3 min 20 s", "2.5 h", "40 days": enough to tell whether to wait.
std::string duration_text(double seconds)
{
    char buffer[64];
    if (!std::isfinite(seconds) || seconds > 1e12)
        return "far longer than a lifetime";
    if (seconds < 1)
        return "under a second";
    if (seconds < 120)
        std::snprintf(buffer, sizeof buffer, "%.0f s", seconds);
    else if (seconds < 2 * 3600)
        std::snprintf(buffer, sizeof buffer, "%.0f min", seconds / 60);
    else if (seconds < 3 * 86400)
        std::snprintf(buffer, sizeof buffer, "%.1f h", seconds / 3600);
    else if (seconds < 3 * 365.25 * 86400)
        std::snprintf(buffer, sizeof buffer, "%.0f days", seconds / 86400);
    else
        std::snprintf(buffer, sizeof buffer, "%.0f years", seconds / (365.25 * 86400));
    return buffer;
}

std::optional<Network> exact_network(const ExactCommandOptions& options)
{
    if (options.network_file.empty() == (options.network_size == 0)) {
        print_error("rcplan exact: give either --network FILE or --network-size N");
        return std::nullopt;
    }
    if (!options.network_file.empty())
        return read_network_option(options.network_file);
    // The seed as rcplan run takes it, so --seed fixed --seed-value S there draws
    // the same network.
    RandomSource random;
    random.seed = options.seed_value.value_or(1);
    return generate_network(options.network_size, random);
}

// The progress bar, fed from the search threads one at a time.
class ExactProgress {
public:
    void operator()(const std::string& stage, std::int64_t done, std::int64_t total)
    {
        if (stage != stage_) {
            bar_.finish();
            bar_.start(stage);
            stage_ = stage;
        }
        bar_.update(static_cast<std::int32_t>(done), static_cast<std::int32_t>(total));
    }
    void finish() { bar_.finish(); }

private:
    ProgressBar bar_;
    std::string stage_;
};

// Guesses what the stages still to come take from how the last row of stages
// grew: toward the first cell they get dearer by a roughly steady factor. Stages
// too short to time well give no guess.
class StageClock {
public:
    explicit StageClock(std::int32_t row) : row_(static_cast<std::size_t>(std::max(row, 1))) {}

    // The seconds the stages before `first` are likely to take, 0 for no guess.
    double remaining_after(std::int32_t first, double seconds)
    {
        seconds_.push_back(std::max(seconds, 1e-9));
        const std::size_t n = seconds_.size();
        if (n <= row_ || seconds < 0.5)
            return 0;
        const double growth =
            std::clamp(std::pow(seconds_[n - 1] / seconds_[n - 1 - row_], 1.0 / static_cast<double>(row_)), 1.0, 64.0);
        double remaining = 0;
        double stage = seconds_[n - 1];
        for (std::int32_t p = first - 1; p >= 0 && remaining < 1e15; --p) {
            stage *= growth;
            remaining += stage;
        }
        return remaining;
    }

private:
    std::size_t row_;
    std::vector<double> seconds_;
};

// Sets `stop` once `seconds` have passed (none for 0), from a thread of its own
// that ends with the object.
class TimeLimit {
public:
    TimeLimit(double seconds, std::atomic<bool>& stop)
    {
        if (seconds <= 0)
            return;
        thread_ = std::thread([this, seconds, &stop] {
            std::unique_lock lock(mutex_);
            const auto until =
                std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(seconds));
            if (!ended_.wait_until(lock, until, [this] { return done_; })) {
                expired_ = true;
                stop.store(true);
            }
        });
    }
    ~TimeLimit()
    {
        if (!thread_.joinable())
            return;
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;

    bool expired()
    {
        const std::lock_guard lock(mutex_);
        return expired_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    bool expired_ = false;
    std::thread thread_;
};

// The exit status of a search its --seconds ended before the proof.
constexpr int exit_time_limit = 1;

// Prints where the branch and bound's nodes went.
void print_profile(const solver::BranchAndBoundReport& report)
{
    std::printf("nodes by stage (cells from k on, k = 0 first):");
    for (const std::int64_t nodes : report.nodes_by_stage)
        std::printf(" %lld", static_cast<long long>(nodes));
    std::printf("\nnodes by fixed cells (whole network's stage):");
    for (const std::int64_t nodes : report.nodes_by_depth)
        std::printf(" %lld", static_cast<long long>(nodes));
    std::printf("\nchildren cut before pricing: %lld\nchildren cut by their bound: %lld\n"
                "children cut after a sibling: %lld\n",
                static_cast<long long>(report.cut_unpriced), static_cast<long long>(report.cut_priced),
                static_cast<long long>(report.cut_after_sibling));
}

} // namespace

void add_exact_options(CLI::App& command, ExactCommandOptions& options)
{
    command.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    add_network_option(command, options.network_file, "its layout ignored; give this or --network-size");
    command
        .add_option("--network-size", options.network_size,
                    "cells a side of a generated network, 1 to 8, drawn as rcplan run draws it; give this or "
                    "--network")
        ->check(CLI::Range(1, solver::largest_exact_size).description(""))
        ->type_name("N");
    add_seed_value_option(command, options.seed_value,
                          "seed the generated network is drawn from, as rcplan run --seed fixed draws it");
    command
        .add_option("--method", options.method,
                    "auto (the default: enumeration up to 25 cells, branch and bound above), enumerate or "
                    "branch-and-bound")
        ->check(CLI::IsMember({"auto", "enumerate", "branch-and-bound"}));
    add_cost_model_option(command, options.cost_model);
    add_thread_count_option(command, "--threads", options.threads,
                            "threads of the search; any count gives the same result");
    add_progress_flag(command, options.progress, "a progress bar of each stage");
    add_json_flag(command, options.json, "the result");
    command.add_flag("--force", options.force, "start even when the search is estimated at more than ten minutes");
    command
        .add_option("--seconds", options.seconds,
                    "end the search after this many seconds with its best layout and a proven lower bound (0, the "
                    "default: no limit; a limit also lets a long branch and bound start without --force)")
        ->check(CLI::Range(0.0, 1e9).description(""))
        ->type_name("T");
    command.add_flag("--profile", options.profile,
                     "where the branch and bound's nodes went: per number of fixed cells, and how children were cut");
    add_workdir_option(command, options.workdir, "the optimum goes to Files/optimum in it");
    add_decimal_separator_option(command, options.decimal_separator);
}

int run_exact(const ExactCommandOptions& options)
{
    const char separator = decimal_separator_or_locale(options.decimal_separator);
    const std::optional<Network> network = exact_network(options);
    if (!network)
        return exit_message;
    if (network->total_call_weight == 0) {
        print_error(std::string(zero_call_weight_message));
        return exit_message;
    }
    std::optional<solver::MaskPricer> pricer;
    try {
        pricer.emplace(*network, solver::mask_moves(options.cost_model));
    } catch (const solver::ExactSolverError& error) {
        print_error(std::string("rcplan exact: ") + error.what());
        return exit_message;
    }
    const std::int32_t cells = pricer->cell_count();
    const bool enumerate = options.method == "enumerate" || (options.method == "auto" && cells <= 25);
    if (!enumerate && !pricer->weights_non_negative()) {
        print_error("rcplan exact: the branch and bound needs weights of 0 or more; this network has negative "
                    "ones" +
                    std::string(cells <= solver::largest_enumerated_cell_count ? " (use --method enumerate)" : ""));
        return exit_message;
    }
    const unsigned threads = resolve_thread_count(options.threads);
    if (enumerate) {
        if (cells > solver::largest_enumerated_cell_count) {
            print_error("rcplan exact: complete enumeration takes up to " +
                        std::to_string(solver::largest_enumerated_cell_count) + " cells; this network has " +
                        std::to_string(cells) + " (use --method branch-and-bound)");
            return exit_message;
        }
        const double estimate = solver::enumeration_seconds_estimate(*pricer, threads);
        if (estimate > longest_unforced_seconds && !options.force && options.seconds == 0) {
            print_error("rcplan exact: enumerating the " + std::to_string(std::uint64_t{1} << cells) +
                        " layouts of this network would take about " + duration_text(estimate) + " on " +
                        std::to_string(threads) + " threads; give --force to start anyway");
            return exit_message;
        }
    }

    const std::filesystem::path folder = working_folder(options.workdir) / result_folder_name;
    try {
        ensure_result_folder(folder);
    } catch (const std::system_error& error) {
        print_error(error.what());
        return exit_message;
    }

    solver::ExactOptions search;
    search.threads = threads;
    search.stop = &exact_stop;
    std::mutex progress_mutex;
    ExactProgress progress;
    if (options.progress) {
        search.progress = [&](const std::string& stage, std::int64_t done, std::int64_t total) {
            const std::lock_guard lock(progress_mutex);
            progress(stage, done, total);
        };
    }
    StageClock clock(pricer->size());
    std::optional<double> refused_estimate;
    search.stage_finished = [&](std::int32_t first, double seconds) {
        const double remaining = clock.remaining_after(first, seconds);
        if (remaining > longest_unforced_seconds && !options.force && options.seconds == 0) {
            refused_estimate = remaining;
            return false;
        }
        return true;
    };

    solver::ExactResult result;
    solver::BranchAndBoundReport report;
    int stopped_status = exit_interrupted;
    const auto started = std::chrono::steady_clock::now();
    bool timed_out = false;
    {
        exact_stop.store(false);
        StopSignals signals(exact_stop);
        TimeLimit limit(options.seconds, exact_stop);
        try {
            result = enumerate ? solver::enumerate_layouts(*pricer, search)
                               : solver::branch_and_bound(*pricer, search, &report);
            timed_out = limit.expired() && !signals.received();
            stopped_status = signals.received() ? signals.exit_status() : timed_out ? exit_time_limit : exit_interrupted;
        } catch (const std::exception& error) {
            progress.finish();
            print_error(std::string("rcplan exact: ") + error.what());
            return exit_message;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    progress.finish();
    if (refused_estimate) {
        print_error("rcplan exact: the branch and bound on this network would take about " +
                    duration_text(*refused_estimate + seconds) + " on " + std::to_string(threads) +
                    " threads (estimated from how its stages grew); give --force to start anyway");
        return exit_message;
    }

    const std::string layout = solver::mask_layout_text(result.layout, cells);
    // A result file that cannot be written still leaves the result on the screen: it
    // is printed, then the file's error, and the exit status tells.
    std::optional<std::string> write_error;
    try {
        write_best_layout(folder, layout, result.cost, separator);
    } catch (const std::system_error& error) {
        write_error = error.what();
    }
    const char* examined_name = enumerate ? "layouts examined" : "nodes examined";
    if (options.json) {
        nlohmann::ordered_json json;
        json["method"] = enumerate ? "enumerate" : "branch-and-bound";
        json["cost_model"] = std::string(cost_model_name(options.cost_model));
        json["network_size"] = pricer->size();
        json["proven"] = result.proven;
        json["cost"] = result.cost;
        json["total"] = result.total;
        json["layout"] = layout;
        if (result.proven)
            json["optimal_layouts"] = result.optimal_count;
        else
            json["lower_bound_cost"] = pricer->cost(report.lower_bound);
        json[enumerate ? "layouts_examined" : "nodes_examined"] = result.examined;
        json["seconds"] = seconds;
        json["threads"] = threads;
        if (!enumerate)
            json["descent_cost"] = pricer->cost(report.descent_total);
        if (!enumerate && options.profile) {
            json["nodes_by_stage"] = report.nodes_by_stage;
            json["nodes_by_depth"] = report.nodes_by_depth;
            json["cut_unpriced"] = report.cut_unpriced;
            json["cut_priced"] = report.cut_priced;
            json["cut_after_sibling"] = report.cut_after_sibling;
            json["solver_cost"] = pricer->cost(report.solver_total);
        }
        std::cout << json.dump(2) << std::endl;
    } else {
        if (result.proven) {
            std::printf("optimum cost: %s\n", format_number(result.cost, separator).c_str());
            if (pricer->neighbourhood() == solver::MaskMoves::hexagonal)
                std::printf("optimum total: %lld\n", static_cast<long long>(result.total));
            std::printf("optimal layout: %s\n", layout.c_str());
            std::printf("optimal layouts: %lld\n", static_cast<long long>(result.optimal_count));
        } else {
            std::printf("stopped: optimality is NOT proven\n");
            std::printf("best cost found: %s\n", format_number(result.cost, separator).c_str());
            if (pricer->neighbourhood() == solver::MaskMoves::hexagonal)
                std::printf("best total found: %lld\n", static_cast<long long>(result.total));
            std::printf("best layout found: %s\n", layout.c_str());
            if (!enumerate)
                std::printf("lower bound: %s\n", format_number(pricer->cost(report.lower_bound), separator).c_str());
        }
        std::printf("%s: %lld\n", examined_name, static_cast<long long>(result.examined));
        std::printf("time: %.3f s on %u threads\n", seconds, threads);
        if (!enumerate && options.profile)
            print_profile(report);
    }
    if (write_error) {
        std::fflush(stdout);
        print_error(*write_error);
        return exit_message;
    }
    return result.proven ? exit_success : stopped_status;
}

} // namespace rcplan::cli
