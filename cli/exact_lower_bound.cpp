/*
 * Proves a lower bound on the cost of a network's layouts and sets it against an upper bound that
 * is given or found by the solver. Bands of rows are priced first where they apply, then a small
 * enough network goes through branch and bound, and the larger of the bounds is kept. Totals stay
 * integers through all comparisons and become costs for the report and the last check. The
 * searches share exact_stop, which both the time limit and a signal can raise, so `signals` is
 * asked whenever the two must be told apart.
 */
#include "cli/exact_command_parts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <vector>

#include "cli/command_errors.h"
#include "cli/common_options.h"
#include "cli/stop_signals.h"
#include "core/cost/cell_mask_cost.h"
#include "core/cost/cost_model.h"
#include "core/number_text.h"
#include "core/worker_pool.h"
#include "solver/exact_pricer.h"
#include "solver/exact_search.h"
#include "solver/exact_lower_bound.h"
#include "solver/solve.h"

namespace rcplan::cli::exact_parts {

namespace {

// The solver's best layout of a network on one thread and a fixed budget, the
// same every time, and its total.
std::int64_t solver_upper_total(const Network& network, const CellMaskCost& cost, CostModel model,
                                const std::atomic<bool>* stop, std::string& layout)
{
    solver::SolveSettings settings;
    settings.cost_model = model;
    settings.seed = 1;
    settings.threads = 1;
    // The budget is a number of evaluations rather than seconds, so the speed of the machine does
    // not change the layout found.
    settings.evaluations = 2000000;
    settings.stop = stop;
    try {
        const solver::SolveResult solved = solver::solve(network, settings);
        for (const std::int32_t flag : solved.layout)
            layout += flag == 1 ? '1' : '0';
        // Priced again through the mask cost, so the upper total is in the same integer unit as
        // the lower bounds and can be compared exactly.
        return cost.numerator(cost.mask_of(solved.layout));
    } catch (const std::exception&) {
        // assign replaces the whole text, so characters appended before an exception do not remain
        // in front.
        layout.assign(static_cast<std::size_t>(network.cell_count()), '1');
        return cost.numerator(cost.all_cells());  // every cell a reporting cell: a layout all the same
    }
}

} // namespace

// rcplan exact --lower-bound.
int run_lower_bound(const ExactCommandOptions& given, const Network& network, char separator,
                    const StopSignals& signals)
{
    // Without a limit the proof of a large network would run for hours: ten
    // minutes, the longest the command starts unforced.
    ExactCommandOptions options = given;
    if (options.seconds == 0)
        options.seconds = longest_unforced_seconds;
    // The size is checked before the mask cost is built for the network.
    if (network.size() < 1 || network.size() > CellMaskCost::largest_size) {
        print_error("rcplan exact: a lower bound takes networks of 1 x 1 to 10 x 10 cells, not " +
                    std::to_string(network.size()) + " x " + std::to_string(network.size()));
        return exit_message;
    }
    const CellMaskCost cost(network, solver::mask_moves(options.cost_model));
    if (!cost.weights_non_negative()) {
        print_error("rcplan exact: a lower bound needs weights of 0 or more; this network has negative ones");
        return exit_message;
    }
    const unsigned threads = resolve_thread_count(options.threads);
    // A total of 1200 over a call weight of 100 is a cost of 12.
    const auto to_cost = [&](std::int64_t total) {
        return static_cast<double>(total) / static_cast<double>(cost.total_call_weight());
    };
    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };

    std::int64_t lower = 0;
    bool proven = false;
    std::int64_t nodes = 0;
    std::string bound_name;
    std::int64_t upper_total = 0;
    std::string upper_layout;  // of upper_total, when it is not given
    std::int64_t optimal_count = 0;
    int status = exit_success;
    nlohmann::ordered_json bands = nlohmann::ordered_json::array();
    {
        // With --upper the solver is skipped and the empty mask's total is just a starting value:
        // the report below prints the given cost and no layout.
        upper_total = options.upper ? cost.numerator(0)
                                    : solver_upper_total(network, cost, options.cost_model, &exact_stop, upper_layout);
        // Bands of rows, each solved on its own: alone above 8 x 8 or when their
        // height is given, else in half the time before the proof (on 8 x 8 they
        // bound far closer than a stopped proof does).
        const bool proof = network.size() <= solver::largest_exact_size && options.band_rows == 0;
        // A given height makes a single cut; otherwise there may be several candidate cuts, and
        // the search reports through best_cut which one its bound came from.
        const std::vector<std::vector<std::int32_t>> cuts =
            options.band_rows > 0 ? std::vector<std::vector<std::int32_t>>{solver::even_bands(network.size(),
                                                                                             options.band_rows)}
                                  : solver::band_cuts(network.size());
        const std::vector<std::int32_t>& heights = cuts.front();
        const auto heights_text = [](const std::vector<std::int32_t>& cut) {
            std::string text;
            for (const std::int32_t rows : cut)
                text += (text.empty() ? "" : "+") + std::to_string(rows);
            return text;
        };
        solver::ExactOptions search;
        search.threads = threads;
        search.stop = &exact_stop;
        // When a proof follows and the first cut is one single band, that band would be the whole
        // network, so the work is left to the proof.
        if (!proof || heights.size() > 1) {
            // With a limit of 600 s and 4 s gone, a following proof leaves the bands 298 s;
            // without one they get all 596 s. The share is clamped to 0 below because the solver
            // may already have used up the time.
            const double share = (options.seconds - elapsed()) * (proof ? 0.5 : 1.0);
            std::size_t best_cut = 0;
            const solver::LowerBound bound =
                solver::best_banded_lower_bound(cost, cuts, std::max(share, 0.0), search, &best_cut);
            lower = bound.total;
            nodes = bound.nodes;
            bound_name = "bands of " + heights_text(cuts[best_cut]) + " rows, each band's optimum priced on its own";
            for (const solver::BandBound& band : bound.bands)
                bands.push_back({{"first_row", band.first_row},
                                 {"rows", band.rows},
                                 {"total", band.optimum.total},
                                 {"proven", band.optimum.proven},
                                 {"nodes", band.optimum.nodes}});
        }
        if (proof && !signals.received()) {
            // The proof itself, stopped at most of the time left; the cells before
            // its stopped stage then priced together in the rest.
            const solver::MaskPricer pricer(network, solver::mask_moves(options.cost_model));
            solver::BranchAndBoundReport report;
            solver::ExactResult result;
            {
                // With a limit of 600 s and 300 s gone this is 540 - 300 = 240 s, which leaves
                // about 60 s for the tightening. The floor of 0.01 matters: TimeLimit takes 0 or
                // less as no limit at all. The block around it joins the timer thread before
                // exact_stop is cleared further down, so a late timer cannot raise the flag again.
                TimeLimit limit(std::max(0.01, 0.9 * options.seconds - elapsed()), exact_stop);
                result = solver::branch_and_bound(pricer, search, &report);
            }
            nodes += result.examined;
            // On equal totals the solver's layout stays unless the search proved its own, so a
            // proven optimum is shown with the layout that belongs to it.
            if (result.total < upper_total || (result.total == upper_total && result.proven)) {
                upper_total = result.total;
                upper_layout = solver::mask_layout_text(result.layout, pricer.cell_count());
            }
            // A proven total is both bounds at once and replaces the bands' bound; without --upper
            // the gap is then 0.
            if (result.proven) {
                lower = result.total;
                proven = true;
                optimal_count = result.optimal_count;
                bound_name = "the proven optimum (branch and bound)";
            } else {
                // Read before the flag is touched. After a timeout the flag is cleared, or the
                // tightening would stop at once; after a signal it stays raised, and the
                // tightening runs its 2 s without a stop flag instead.
                const bool signalled = signals.received();
                if (!signalled)
                    exact_stop.store(false);
                const double rest = signalled ? 2.0 : std::max(1.0, options.seconds - elapsed());
                const std::int64_t stopped = tighter_stopped_bound(
                    pricer, report, rest, threads, signalled ? nullptr : &exact_stop, &nodes);
                // Both values are lower bounds, so the larger one is kept, and the name follows
                // the value it describes.
                if (stopped > lower) {
                    lower = stopped;
                    bound_name = "stopped branch and bound: the cells from " + std::to_string(report.stopped_stage) +
                                 " on by their search, the cells before priced together on their own";
                }
            }
        }
        // Running out of time leaves the status at success, as a bound from a stopped search still
        // holds.
        if (signals.received())
            status = signals.exit_status();
    }
    const double seconds = elapsed();
    // A given cost is reported even when the search found a cheaper layout.
    const double upper = options.upper.value_or(to_cost(upper_total));
    const char* upper_source = options.upper ? "given" : "solver";
    if (options.json) {
        nlohmann::ordered_json json;
        json["method"] = "lower-bound";
        json["cost_model"] = std::string(cost_model_name(options.cost_model));
        json["network_size"] = network.size();
        json["proven_optimum"] = proven;
        json["lower_bound_cost"] = to_cost(lower);
        json["lower_bound_total"] = lower;
        json["upper_cost"] = upper;
        json["upper_from"] = upper_source;
        if (!options.upper)
            json["upper_layout"] = upper_layout;
        json["gap_percent"] = gap_percent(to_cost(lower), upper);
        if (proven)
            json["optimal_layouts"] = optimal_count;
        json["bound"] = bound_name;
        if (!bands.empty())
            json["bands"] = bands;
        json["nodes_examined"] = nodes;
        json["seconds"] = seconds;
        json["threads"] = threads;
        std::cout << json.dump(2) << std::endl;
    } else {
        std::printf("lower bound: %s%s\n", format_number(to_cost(lower), separator).c_str(),
                    proven ? " (the proven optimum)" : "");
        std::printf("lower bound total: %lld\n", static_cast<long long>(lower));
        std::printf("upper bound: %s (%s)\n", format_number(upper, separator).c_str(), upper_source);
        if (!options.upper)
            std::printf("upper bound layout: %s\n", upper_layout.c_str());
        std::printf("gap: %.3f %%\n", gap_percent(to_cost(lower), upper));
        std::printf("bound: %s\n", bound_name.c_str());
        std::printf("nodes examined: %lld\n", static_cast<long long>(nodes));
        std::printf("time: %.3f s on %u threads\n", seconds, threads);
    }
    // The slack absorbs rounding in a cost typed as a decimal: for an upper bound of 12 it is
    // 1.2e-8, and below 1 it stays at 1e-9. The check comes after the report, so the figures
    // behind the message are already printed.
    if (to_cost(lower) > upper + 1e-9 * std::max(1.0, upper)) {
        std::fflush(stdout);
        print_error("rcplan exact: the given upper bound lies below the proven lower bound: no layout costs that "
                    "little");
        return exit_message;
    }
    return status;
}

} // namespace rcplan::cli::exact_parts
