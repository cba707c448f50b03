/*
 * Searches a small network for its cheapest layout, by enumeration or by branch and bound, or
 * hands it over to a separate lower-bound proof. run_exact first refuses what cannot or should not
 * start, then opens or creates the checkpoint, locks the result folder and runs the search with
 * callbacks for progress, stage estimates and solved stages. Signals and the time limit work
 * through one shared flag, exact_stop, and are told apart afterwards to choose the exit status. A
 * stopped branch and bound gets a tighter lower bound before the result is written and printed.
 */
#include "cli/exact_command.h"
#include "cli/exact_command_parts.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>

#include "cli/command_errors.h"
#include "cli/common_options.h"
#include "cli/graph_commands.h"
#include "cli/stop_signals.h"
#include "control/run_command.h"
#include "core/text_file.h"
#include "core/number_text.h"
#include "core/worker_pool.h"
#include "experiment/result_files.h"
#include "solver/exact_estimate.h"
#include "solver/exact_branch_and_bound.h"
#include "solver/exact_checkpoint.h"
#include "solver/exact_enumeration.h"
#include "solver/exact_lower_bound.h"

namespace rcplan::cli {

using namespace exact_parts;

namespace {

// Prints where the branch and bound's nodes went.
void print_profile(const solver::BranchAndBoundReport& report)
{
    std::printf("nodes by stage (cells from k on, k = 0 first):");
    // The casts match %lld on platforms where std::int64_t is not long long.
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
    // Has to precede the options, since CLI11 applies these defaults to options added afterwards.
    // A repeated option then takes its last value: --seconds 5 --seconds 60 searches for 60
    // seconds.
    command.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // The parse itself does not enforce the choice between file and size. exact_network gets all
    // the options and returns one network or nothing.
    add_network_option(command, options.network_file, "its layout ignored; give this or --network-size");
    command
        .add_option("--network-size", options.network_size,
                    "cells a side of a generated network, 1 to 8, drawn as rcplan run draws it; give this or "
                    "--network")
        ->check(CLI::Range(1, solver::largest_exact_size).description(""))
        ->type_name("N");
    add_seed_value_option(command, options.seed_value,
                          "seed the generated network is drawn from, as rcplan run --seed fixed draws it");
    // Just these three words get through, which lets run_exact treat whatever does not lead to
    // enumeration as branch and bound.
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
    command.add_flag("--lower-bound", options.lower_bound,
                     "a proven lower bound on the cost within --seconds (600 unless given; networks up to 10 x 10; the optimum when "
                     "the proof ends in time), its gap to --upper or to the solver's best, nothing written to Files");
    command
        .add_option("--upper", options.upper,
                    "a known cost (of some layout) for the gap printed with a lower bound; default: the best layout "
                    "found")
        ->check(CLI::PositiveNumber.description(""))
        ->type_name("COST");
    command
        .add_option("--band-rows", options.band_rows,
                    "with --lower-bound on a network above 8 x 8: rows per band, each band solved on its own (0, "
                    "the default: chosen by size)")
        ->check(CLI::Range(0, 10).description(""))
        ->type_name("R");
    command
        .add_option("--checkpoint", options.checkpoint,
                    "the branch and bound's solved stages kept in FILE (rewritten whole every 10 s at most and at "
                    "the end), and a proof resumed from it when it exists; a damaged checkpoint or one of another "
                    "network or model is refused")
        ->type_name("FILE");
    command.add_flag("--profile", options.profile,
                     "where the branch and bound's nodes went: per number of fixed cells, and how children were cut");
    add_workdir_option(command, options.workdir, "the optimum goes to Files/optimum in it");
    add_decimal_separator_option(command, options.decimal_separator);
}

// Works in phases whose order matters: checks that need no files of their own, then the
// checkpoint, then the folder lock, then the search, and output last. A refusal in the first phase
// leaves the disk untouched. The exit status is exit_success for a proven optimum, exit_message
// for a refusal or a file error, and otherwise tells what stopped the search.
int run_exact(const ExactCommandOptions& options)
{
    if (!options.network_file.empty() && is_cell_graph_file(options.network_file))
        return exact_graph_network(options);
    const char separator = decimal_separator_or_locale(options.decimal_separator);
    // Before any work: a stop while the network file is read, or before the search,
    // ends the command with nothing written.
    exact_stop.store(false);
    const StopSignals signals(exact_stop);
    const std::optional<Network> network = exact_network(options, exact_stop);
    // Comes before the test for a missing network, because a read ended by a signal returns
    // nothing as well and should end with the signal's status.
    if (signals.received())
        return signals.exit_status();
    if (!network)
        return exit_message;
    if (network->total_call_weight == 0) {
        print_error(std::string(zero_call_weight_message));
        return exit_message;
    }
    // Leaves before the checkpoint and the folder lock, so a lower-bound run neither waits for nor
    // blocks a search in the same folder.
    if (options.lower_bound)
        return run_lower_bound(options, *network, separator, signals);
    // An optional, because the constructor may throw and the pricer has to outlive the try block.
    std::optional<solver::MaskPricer> pricer;
    try {
        pricer.emplace(*network, solver::mask_moves(options.cost_model));
    } catch (const solver::ExactSolverError& error) {
        print_error(std::string("rcplan exact: ") + error.what());
        return exit_message;
    }
    const std::int32_t cells = pricer->cell_count();
    // The limit is inclusive: a 5 x 5 network has 25 cells and is enumerated under auto, a 6 x 6
    // one has 36 and goes to the branch and bound.
    const bool enumerate = options.method == "enumerate" || (options.method == "auto" && cells <= 25);
    // The bound adds the price of the fixed cells on their own to the optimum of the cells after
    // them, leaving out what the two groups cost each other. That sum is a lower bound only while
    // the part left out cannot be negative; otherwise a branch holding the optimum could be cut.
    if (!enumerate && !pricer->weights_non_negative()) {
        print_error("rcplan exact: the branch and bound needs weights of 0 or more; this network has negative "
                    "ones" +
                    std::string(cells <= solver::largest_enumerated_cell_count ? " (use --method enumerate)" : ""));
        return exit_message;
    }
    const unsigned threads = resolve_thread_count(options.threads);
    // A search estimated longer than ten minutes starts only with --force or a time limit.
    const auto refused = [&](double estimate) {
        // Used twice: once before an enumeration, whose length can be estimated up front, and
        // again after each reported stage of a branch and bound, whose length shows only as its
        // stages grow. With --force or a limit other than 0, no estimate is refused.
        return estimate > longest_unforced_seconds && !options.force && options.seconds == 0;
    };
    if (enumerate) {
        // Checked before the layout count is formed below, because the shift there is defined only
        // for fewer than 64 cells. With 25 cells it gives 2^25 = 33554432 layouts.
        if (cells > solver::largest_enumerated_cell_count) {
            print_error("rcplan exact: complete enumeration takes up to " +
                        std::to_string(solver::largest_enumerated_cell_count) + " cells; this network has " +
                        std::to_string(cells) + " (use --method branch-and-bound)");
            return exit_message;
        }
        const double estimate = solver::enumeration_seconds_estimate(*pricer, threads);
        if (refused(estimate)) {
            print_error("rcplan exact: enumerating the " + std::to_string(std::uint64_t{1} << cells) +
                        " layouts of this network would take about " + solver::duration_text(estimate) + " on " +
                        std::to_string(threads) + " threads; give --force to start anyway");
            return exit_message;
        }
    }

    // A proof resumed from its checkpoint, when there is one; else a checkpoint
    // of no stages written at once, so that a file that cannot be written is
    // refused before the search starts.
    std::optional<solver::DollStages> resumed;
    if (!options.checkpoint.empty()) {
        if (enumerate) {
            print_error("rcplan exact: --checkpoint keeps the stages of the branch and bound, and this run has none "
                        "(use --method branch-and-bound)");
            return exit_message;
        }
        std::error_code missing;
        // With an error code, exists answers false when it cannot tell. The branch below then
        // tries to write the file and reports the trouble.
        if (std::filesystem::exists(options.checkpoint, missing)) {
            try {
                // A checkpoint that exists but is refused ends the command. Starting afresh
                // instead would overwrite its solved stages at the next save.
                resumed = solver::read_checkpoint_text(*pricer, read_text_file(options.checkpoint));
            } catch (const std::exception& error) {
                print_error("rcplan exact: " + options.checkpoint + ": " + error.what());
                return exit_message;
            }
        } else {
            solver::DollStages none;
            // The solved stages run from `first` to the last cell, so first = cells means none.
            // With 36 cells, first = 30 would stand for the stages 30 to 35.
            none.first = cells;
            none.optimum.assign(static_cast<std::size_t>(cells), 0);
            none.layout.assign(static_cast<std::size_t>(cells), 0);
            none.nodes.assign(static_cast<std::size_t>(cells), 0);
            try {
                solver::write_checkpoint_file(options.checkpoint, solver::checkpoint_text(*pricer, none));
            } catch (const std::system_error& error) {
                print_error(std::string("rcplan exact: ") + error.what());
                return exit_message;
            }
        }
    }

    // Before anything is written: a second search (or run) in the same folder is
    // refused at once, so the files of two never mix.
    const std::filesystem::path workdir = working_folder(options.workdir);
    const std::filesystem::path folder = workdir / result_folder_name;
    std::error_code created;
    std::filesystem::create_directories(workdir, created);
    // Declared at function level so that the lock is held until run_exact returns, past the
    // writing of the result.
    std::optional<ResultFolderLock> folder_lock;
    try {
        folder_lock.emplace(folder);
        ensure_result_folder(folder);
    } catch (const ResultFolderBusy& busy) {
        print_error(busy.what());
        return exit_message;
    } catch (const std::system_error& error) {
        print_error(error.what());
        return exit_message;
    }

    solver::ExactOptions search;
    search.threads = threads;
    // The same flag is given to the signal handler's object and to the time limit, so the search
    // has a single thing to watch.
    search.stop = &exact_stop;
    std::mutex progress_mutex;
    ExactProgress progress;
    if (options.progress) {
        // The mutex lets one report at a time reach the bar, whichever search thread it comes
        // from. Without --progress the callback stays unset.
        search.progress = [&](const std::string& stage, std::int64_t done, std::int64_t total) {
            const std::lock_guard lock(progress_mutex);
            progress(stage, done, total);
        };
    }
    solver::StageClock clock(pricer->size());
    std::optional<double> refused_estimate;
    // Returning false asks the search to end. The estimate is kept because the refusal is printed
    // only after the search has returned, when the progress bar is finished and cannot mix with
    // the message.
    search.stage_finished = [&](std::int32_t first, double seconds) {
        const double remaining = clock.remaining_after(first, seconds);
        if (refused(remaining)) {
            refused_estimate = remaining;
            return false;
        }
        return true;
    };

    solver::ExactResult result;
    solver::BranchAndBoundReport report;
    int stopped_status = exit_interrupted;
    // The last look before the search: a signal that came during the estimate, the checkpoint or
    // the locking ends the command with no result file.
    if (signals.received())
        return signals.exit_status();
    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    bool timed_out = false;
    {
        // Lives only in this block, so the limit covers the search and not the bounding work after
        // it. Its expiry has to be asked for before the block closes.
        TimeLimit limit(options.seconds, exact_stop);
        try {
            if (enumerate) {
                result = solver::enumerate_layouts(*pricer, search);
            } else {
                // Holds the newest stages not yet on disk. With stages solved at 3, 12 and 15
                // seconds, the first is only kept here, the second is written and empties this,
                // and the third waits here until the search returns and is written then.
                std::optional<solver::DollStages> unsaved;
                auto last_saved = std::chrono::steady_clock::now();
                bool save_failed = false;
                // A checkpoint that cannot be written is said once; the proof goes on.
                const auto save = [&](const solver::DollStages& stages) {
                    try {
                        solver::write_checkpoint_file(options.checkpoint, solver::checkpoint_text(*pricer, stages));
                    } catch (const std::system_error& error) {
                        if (!save_failed)
                            print_error(std::string("rcplan exact: the checkpoint is not kept: ") + error.what());
                        save_failed = true;
                    }
                    // Set after a failed write too, so a disk that refuses is tried again after
                    // ten seconds and not at every stage.
                    last_saved = std::chrono::steady_clock::now();
                    unsaved.reset();
                };
                // Stays empty without --checkpoint, and the search is then handed an empty
                // function.
                std::function<void(const solver::DollStages&)> solved;
                if (!options.checkpoint.empty()) {
                    solved = [&](const solver::DollStages& stages) {
                        if (std::chrono::steady_clock::now() - last_saved >= std::chrono::seconds(10))
                            save(stages);
                        else
                            unsaved = stages;
                    };
                }
                if (resumed)
                    std::fprintf(stderr, "rcplan exact: resumed from %s: the stages of cells %d..%d solved\n",
                                 options.checkpoint.c_str(), resumed->first, cells - 1);
                result = solver::branch_and_bound(*pricer, search, &report, resumed ? &*resumed : nullptr, solved);
                // Also reached after a stop, which is what lets a later run resume from the last
                // solved stage. An exception skips it, and the file keeps what was written before.
                if (unsaved)
                    save(*unsaved);
            }
            // A signal wins over a limit that ran out at about the same time, so the exit status
            // names the signal. When neither applies, exit_interrupted is kept; a search ended by
            // its own estimate returns further down before this status is used.
            timed_out = limit.expired() && !signals.received();
            stopped_status = signals.received() ? signals.exit_status() : timed_out ? exit_time_limit : exit_interrupted;
        } catch (const std::bad_alloc&) {
            // The bar is ended first so that the message starts on a line of its own. This handler
            // has to precede the next, since std::bad_alloc is a std::exception too.
            progress.finish();
            print_error(out_of_memory_command_message);
            return exit_message;
        } catch (const std::exception& error) {
            progress.finish();
            print_error(std::string("rcplan exact: ") + error.what());
            return exit_message;
        }
    }
    progress.finish();
    if (!enumerate && !result.proven) {
        // A tighter bound than the stopped stage's: the cells before it, which it
        // takes each at its cheapest, priced together (a couple of seconds at
        // most), and on 7 x 7 and 8 x 8 the bands of rows, which bound far closer
        // than a proof stopped early (a tenth of the time the proof took, 10 to 30
        // seconds, said on standard error).
        const double taken = elapsed();
        report.lower_bound = tighter_stopped_bound(*pricer, report, 2.0, threads, nullptr, nullptr);
        const std::vector<std::int32_t> heights = solver::default_bands(pricer->size());
        if (heights.size() > 1) {
            // A tenth of the search time, kept between 10 and 30 seconds: after 40 s it is 10,
            // after 200 s it is 20, after 600 s it is 30.
            const double limit = std::clamp(0.1 * taken, 10.0, 30.0);
            std::fprintf(stderr, "rcplan exact: stopped; proving a lower bound by bands of rows (%.0f s at most)\n",
                         limit);
            // These options carry no stop flag. The shared one may still be raised by the stop
            // that led here and would end the band proof at once.
            solver::ExactOptions band_options;
            band_options.threads = threads;
            const solver::LowerBound bands =
                solver::banded_lower_bound(pricer->cells(), heights, limit, band_options);
            // Both figures are lower bounds on the same total, so the larger is valid as well and
            // closer: of 940 and 965, 965 is kept.
            report.lower_bound = std::max(report.lower_bound, bands.total);
        }
    }
    // Read after the bounding, so for a stopped branch and bound the reported time includes that
    // work.
    const double seconds = elapsed();
    // The gap is measured against --upper when given, otherwise against the best cost this search
    // found. The text output says which of the two it was.
    const double gap_to = options.upper.value_or(result.cost);
    if (refused_estimate) {
        // The stage estimate covers only what remains, so the elapsed seconds are added to give
        // the length of the whole.
        print_error("rcplan exact: the branch and bound on this network would take about " +
                    solver::duration_text(*refused_estimate + seconds) + " on " + std::to_string(threads) +
                    " threads (estimated from how its stages grew); give --force to start anyway");
        return exit_message;
    }

    const std::string layout = solver::mask_layout_text(result.layout, cells);
    // A result file that cannot be written still leaves the result on the screen: it
    // is printed, then the file's error, and the exit status tells.
    std::optional<std::string> write_error;
    try {
        // Done for a stopped search as well, so the file may hold a layout that is merely the best
        // found. Whether it is proven is told by the printed result and the exit status.
        write_best_layout(folder, layout, result.cost, separator);
    } catch (const std::system_error& error) {
        write_error = error.what();
    }
    const char* examined_name = enumerate ? "layouts examined" : "nodes examined";
    if (options.json) {
        // The ordered type writes keys in the order they are added, so moving a line here changes
        // the output. Costs go in as numbers and keep the point of JSON, whatever
        // --decimal-separator says.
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
        // An enumeration has no bound of its own to compare with, so the gap is given for a
        // stopped branch and bound alone.
        if (!result.proven && !enumerate)
            json["gap_percent"] = gap_percent(pricer->cost(report.lower_bound), gap_to);
        json[enumerate ? "layouts_examined" : "nodes_examined"] = result.examined;
        json["seconds"] = seconds;
        json["threads"] = threads;
        if (!enumerate)
            json["descent_cost"] = pricer->cost(report.descent_total);
        json["bound"] = enumerate ? "none: every layout priced"
                                  : "Russian doll: the fixed cells priced on their own plus the optimum of the cells "
                                    "after them";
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
            // The text output shows the whole-number total for the hexagonal neighbourhood only,
            // while the JSON carries it in both cases.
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
            {
                std::printf("lower bound: %s\n", format_number(pricer->cost(report.lower_bound), separator).c_str());
                std::printf("gap: %.3f %% below %s\n", gap_percent(pricer->cost(report.lower_bound), gap_to),
                            options.upper ? "the given upper bound" : "the best cost found");
            }
        }
        std::printf("%s: %lld\n", examined_name, static_cast<long long>(result.examined));
        std::printf("time: %.3f s on %u threads\n", seconds, threads);
        if (!enumerate && options.profile)
            print_profile(report);
    }
    if (write_error) {
        // Pushes the result out before the error is written, so the two appear in that order when
        // both streams go to the same terminal. The file error then decides the exit status, even
        // for a proven optimum.
        std::fflush(stdout);
        print_error(*write_error);
        return exit_message;
    }
    return result.proven ? exit_success : stopped_status;
}

} // namespace rcplan::cli
