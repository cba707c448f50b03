/*
 * Prices the layout held in a network file, either once to print its cost or many times to print
 * the median time of one evaluation. Both commands first hand a cell graph file to the graph
 * commands, then load the network through one reader that refuses a call weight of zero, and price
 * it with a CostFunction of their own. The benchmark also watches a stop flag, from the reading of
 * the file to the last timed evaluation.
 */
#include "cli/cost_commands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/command_errors.h"
#include "cli/common_options.h"
#include "cli/graph_commands.h"
#include "cli/integer_option.h"
#include "cli/stop_signals.h"
#include "control/run_command.h"
#include "core/cost/cost_model.h"
#include "core/cost/layout_cost.h"
#include "core/network_file.h"
#include "core/number_text.h"

namespace rcplan::cli {

namespace {

// Set by SIGINT, SIGTERM or SIGHUP (see StopSignals) during `rcplan bench cost`.
std::atomic<bool> bench_cost_stop{false};

// The network of a file with its total call weight, or nothing after printing why
// not (or, when `stop` ended the read, without a word).
std::optional<Network> read_network(const std::string& file, const std::atomic<bool>* stop = nullptr)
{
    std::optional<Network> network = read_network_option(file, stop);
    // The cost per call divides by this total, so a network without calls is refused here for both
    // commands.
    if (network && network->total_call_weight == 0) {
        print_error(zero_call_weight_message);
        return std::nullopt;
    }
    return network;
}

} // namespace

void add_cost_options(CLI::App& command, CostOptions& options)
{
    command.add_option("FILE", options.file, "network file whose layout is priced")->required();
    command.add_flag("--vicinity", options.vicinity, "print the vicinity grid first, one row a line");
    add_decimal_separator_option(command, options.decimal_separator);
    add_cost_model_option(command, options.cost_model);
    add_neighbour_distance_option(command, options.max_neighbour_distance);
}

int price_network_file(const CostOptions& options)
{
    // Tested before anything else is read. The graph command gets the whole options, among them
    // the neighbour distance, which the code below does not use.
    if (is_cell_graph_file(options.file))
        return price_graph_file(options);
    const CostModel model = options.cost_model;
    const char decimal_separator = decimal_separator_or_locale(options.decimal_separator);
    const std::optional<Network> network = read_network(options.file);
    if (!network)
        return exit_message;
    std::atomic<std::int64_t> evaluation_count{0};
    CostFunction cost(evaluation_count, model);
    // The literature's total is the exact figure published results give; its
    // per-call value is the one comparable with this program's own costs.
    const CostTotal total = model == CostModel::literature ? cost.literature_model().layout_total(*network) : 0;
    // The literature's value is derived from the exact total: 30 over a call weight of 20 gives
    // 1.5. read_network has already ruled out a zero divisor.
    const double value = model == CostModel::literature
                             ? static_cast<double>(total) / static_cast<double>(network->total_call_weight)
                             : cost.layout_cost(*network);
    if (options.vicinity) {
        // The grid is asked for without naming a network, so it belongs to the pricing done above,
        // which has to come first.
        const std::span<const std::int32_t> grid = cost.vicinity_grid();
        const std::int32_t n = network->size();
        std::string line;
        for (std::int32_t r = 0; r < n; ++r) {
            line.clear();
            for (std::int32_t c = 0; c < n; ++c) {
                if (c > 0)
                    line += ' ';
                // The grid is stored row after row: with n = 10, row 2 and column 3 is entry 23.
                line += std::to_string(grid[static_cast<std::size_t>(r * n + c)]);
            }
            std::printf("%s\n", line.c_str());
        }
    }
    if (model == CostModel::literature) {
        std::printf("%s %s\n", cost_total_text(total).c_str(), format_number(value, decimal_separator).c_str());
    } else {
        std::printf("%s\n", format_number(value, decimal_separator).c_str());
    }
    return exit_success;
}

void add_bench_cost_options(CLI::App& command, BenchCostOptions& options)
{
    command.add_option("FILE", options.file, "network file whose layout is priced")->required();
    // The lower limit of 1 matters to bench_cost, whose median needs at least one sample.
    add_integer_option(command, "--repeat", options.repeat, {1, 1000000},
                       "evaluations timed, 1 to 1000000 (default 200)")
        ->type_name("N");
    add_cost_model_option(command, options.cost_model);
}

int bench_cost(const BenchCostOptions& options)
{
    if (is_cell_graph_file(options.file))
        return bench_graph_cost(options);
    const CostModel model = options.cost_model;
    const int repeat = options.repeat;
    // Before any work: a stop while the file is read or the pricing is timed ends
    // the command there.
    bench_cost_stop.store(false);
    const StopSignals signals(bench_cost_stop);
    const std::optional<Network> network = read_network(options.file, &bench_cost_stop);
    // Asked before the network is looked at: a stopped read also returns nothing, and without this
    // order it would end with the status of a file error.
    if (signals.received())
        return signals.exit_status();
    if (!network)
        return exit_message;
    std::atomic<std::int64_t> evaluation_count{0};
    CostFunction cost(evaluation_count, model);
    // Taken out once, so the timed calls do not include fetching it.
    const std::vector<std::int32_t> layout = network->layout();
    double value = cost.layout_cost(*network, layout);  // warms the work arrays
    std::vector<double> microseconds;
    microseconds.reserve(static_cast<std::size_t>(repeat));
    for (int i = 0; i < repeat; ++i) {
        // A stop between two evaluations ends the command without a median, since one over fewer
        // samples than asked for would look like a full result.
        if (signals.received())
            return signals.exit_status();
        const auto start = std::chrono::steady_clock::now();
        value = cost.layout_cost(*network, layout);
        // The second clock reading is taken while the argument is built, before push_back runs, so
        // storing the sample is not part of the time.
        microseconds.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(microseconds.begin(), microseconds.end());
    const std::size_t middle = microseconds.size() / 2;
    // An odd count has one middle sample, an even count the mean of two. Sorted times 3, 4, 6, 9
    // give middle = 2 and (4 + 6) / 2 = 5; the default 200 samples average entries 99 and 100.
    const double median = microseconds.size() % 2 == 1 ? microseconds[middle]
                                                       : (microseconds[middle - 1] + microseconds[middle]) / 2;
    std::printf("%.3f %s\n", median, format_number(value).c_str());
    return exit_success;
}

} // namespace rcplan::cli
