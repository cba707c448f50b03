/*
 * Carries out the commands that work on graph networks: pricing, timing the price, solving,
 * enumerating, converting and describing. A command reads or generates a CellGraph, works on it,
 * prints its result and returns an exit status. Helpers print their own error and hand back
 * nothing or true, so callers just return exit_message. Those that compute a cost refuse the
 * program's own model before reading and a graph without call weight after it, since the cost
 * divides by that weight. Solving and enumerating each clear a stop flag, tie it to StopSignals
 * for the length of the search and write the best layout to the result folder.
 */
#include "cli/graph_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "cli/command_errors.h"
#include "cli/common_options.h"
#include "cli/integer_option.h"
#include "cli/solve_result.h"
#include "cli/solve_status_line.h"
#include "cli/stop_signals.h"
#include "control/run_messages.h"
#include "core/cost/graph_literature_cost.h"
#include "core/cost/layout_cost.h"
#include "core/network_file.h"
#include "core/number_text.h"
#include "core/text_file.h"
#include "core/worker_pool.h"
#include "experiment/result_files.h"
#include "solver/graph_exact.h"
#include "solver/graph_solve.h"

namespace rcplan::cli {

namespace {

// Why the program's own model is not offered on a graph.
constexpr std::string_view own_model_refused =
    "the rcplan cost model is defined by its six moves on the square grid and does not price a graph network; "
    "use --cost-model literature";

// Applies when a solve is given neither a time nor a number of evaluations, as it would otherwise
// have no limit.
constexpr double default_graph_seconds = 10;

// One flag for each long command, shared between StopSignals, which raises it, and the search,
// which watches it. They outlive a run, so each command clears its own before starting.
std::atomic<bool> graph_solve_interrupted{false};
std::atomic<bool> graph_exact_interrupted{false};

// True means refused with the message already printed, so the caller just returns.
bool refuse_own_model(CostModel model)
{
    if (model == CostModel::literature)
        return false;
    print_error(own_model_refused);
    return true;
}

// A graph without call weight has no cost to minimise (its cost divides by the
// total): true, after saying so, when `graph` is one.
bool refuse_zero_call_weight(const CellGraph& graph)
{
    if (graph.total_call_weight() != 0)
        return false;
    print_error(zero_call_weight_message);
    return true;
}

// The graph a grid file or a graph file holds, or nothing after printing why not.
std::optional<CellGraph> read_any_network(const std::string& file, std::optional<double> distance)
{
    // The kind of file decides the reader. The distance bound is passed on for graph files alone;
    // a grid's neighbours come from its square layout.
    if (is_cell_graph_file(file))
        return read_graph_option(file, distance);
    std::optional<Network> network = read_network_option(file);
    if (!network)
        return std::nullopt;
    // Cells are numbered row by row: on a 5 x 5 grid, cell 7 is row 7 / 5 = 1, column 7 % 5 = 2,
    // both counted from 0. The first negative weight ends the read.
    for (std::int32_t p = 0; p < network->cell_count(); ++p) {
        const Cell& cell = (*network)[p];
        if (cell.call_weight < 0 || cell.update_weight < 0) {
            print_error(file + ": cell " + std::to_string(p) + " (row " + std::to_string(p / network->size()) +
                        ", column " + std::to_string(p % network->size()) +
                        ") has a negative weight; the weights of a graph network are not negative");
            return std::nullopt;
        }
    }
    return grid_cell_graph(*network);
}

std::optional<CellGraph> generated_graph(std::int32_t sites, std::int32_t towns, std::uint32_t seed,
                                         std::optional<double> distance)
{
    GeneratedGraphSettings settings;
    settings.sites = sites;
    settings.towns = towns;
    settings.seed = seed;
    settings.max_neighbour_distance = distance;
    // A failure to generate becomes a printed message and an empty result, so callers treat it
    // like a file that could not be read.
    try {
        return generate_cell_graph(settings);
    } catch (const std::exception& error) {
        print_error(error.what());
        return std::nullopt;
    }
}

std::string layout_text_of(std::span<const std::int32_t> layout)
{
    std::string text;
    append_layout_text(text, layout);
    return text;
}

// Sorts the caller's vector in place. 3, 1, 2 gives 2, and 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5. The
// vector must hold at least one value, as middle - 1 would wrap round on an empty one.
double median_of(std::vector<double>& values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

CLI::Option* add_neighbour_distance_option(CLI::App& command, std::optional<double>& distance)
{
    // The empty description keeps the validator's own text out of the help, while the check still
    // rejects 0 and negative distances.
    return command
        .add_option("--max-neighbour-distance", distance,
                    "graph networks: computed (Voronoi) neighbours further apart than this are not neighbours; in "
                    "the units of x and y, kilometres for lon and lat (default: no bound)")
        ->check(CLI::PositiveNumber.description(""))
        ->type_name("D");
}

void add_graph_solve_options(CLI::App& command, SolveOptions& options, CLI::Option* network_option)
{
    // A network is either generated or read, so the parser refuses --sites together with the
    // network file option.
    CLI::Option* sites = add_integer_option(command, "--sites", options.sites, {1, largest_graph_cells},
                                            "solve a generated graph network of this many sites, 1 to 2000000, "
                                            "drawn from --seed-value as `rcplan network convert --sites` draws it")
                             ->type_name("N")
                             ->excludes(network_option);
    // The lookup gives null on a command without --network-size. Where a command has that option,
    // it must be added before this call, or the two would not exclude each other.
    if (CLI::Option* size = command.get_option_no_throw("--network-size"))
        sites->excludes(size);
    // Without --sites the parser itself refuses --towns, so the solve does not check for it again.
    add_integer_option(command, "--towns", options.towns, {0, largest_graph_cells},
                       "with --sites: sites clustered around this many towns, 0 for uniform sites (default 0)")
        ->type_name("K")
        ->needs(sites);
    add_neighbour_distance_option(command, options.max_neighbour_distance);
    command
        .add_option("--write-network", options.layout_network_file,
                    "graph networks: also write the network as a graph file whose reporting column is the best "
                    "layout (ids as given)")
        ->type_name("FILE");
}

std::optional<CellGraph> read_graph_option(const std::string& file, std::optional<double> max_neighbour_distance)
{
    try {
        CellGraphReadOptions options;
        options.max_neighbour_distance = max_neighbour_distance;
        CellGraphRead read = read_cell_graph_file(file, options);
        // A note does not make the read fail: it is printed and the graph is still returned.
        if (!read.note.empty())
            print_error(file + ": " + read.note);
        // The graph is a member of `read`, so without the move the return would copy it.
        return std::move(read.graph);
    } catch (const CellGraphError& error) {
        print_error(file + (error.line() > 0 ? ":" + std::to_string(error.line()) : std::string()) + ": " +
                    error.reason());
    } catch (const std::system_error& error) {
        // The text of a system error is printed as it is. Other kinds of exception pass on to the
        // caller.
        print_error(error.what());
    }
    return std::nullopt;
}

int price_graph_file(const CostOptions& options)
{
    // Refused before the file is opened, so a wrong model is reported even when the file cannot be
    // read.
    if (refuse_own_model(options.cost_model))
        return exit_message;
    const std::optional<CellGraph> graph = read_graph_option(options.file, options.max_neighbour_distance);
    if (!graph)
        return exit_message;
    if (refuse_zero_call_weight(*graph))
        return exit_message;
    const std::int64_t calls = graph->total_call_weight();
    // The cost object takes a counter by reference; nothing here reads it, but it must live as
    // long as the object.
    std::atomic<std::int64_t> count{0};
    GraphLiteratureCost cost(count);
    const CostTotal total = cost.layout_total(*graph);
    if (options.vicinity) {
        // One cell a line: its id and its vicinity.
        std::string text;
        // The lines are collected in one string and written with a single call, which matters on a
        // graph of many cells.
        for (std::int32_t i = 0; i < graph->cell_count(); ++i)
            text += graph->ids[static_cast<std::size_t>(i)] + ' ' +
                    std::to_string(cost.vicinities()[static_cast<std::size_t>(i)]) + '\n';
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    const char separator = decimal_separator_or_locale(options.decimal_separator);
    // Prints the exact total and then the cost: a total of 1200 over 100 calls ends in 12. The
    // division is defined because a call weight of 0 was refused above.
    std::printf("%s %s\n", cost_total_text(total).c_str(),
                format_number(static_cast<double>(total) / static_cast<double>(calls), separator).c_str());
    return exit_success;
}

int bench_graph_cost(const BenchCostOptions& options)
{
    if (refuse_own_model(options.cost_model))
        return exit_message;
    const std::optional<CellGraph> graph = read_graph_option(options.file, std::nullopt);
    if (!graph)
        return exit_message;
    if (refuse_zero_call_weight(*graph))
        return exit_message;
    std::atomic<std::int64_t> count{0};
    GraphLiteratureCost cost(count);
    const std::vector<std::int32_t> layout = graph->layout();
    // This first evaluation is not timed, so whatever a first call costs extra stays out of the
    // median.
    double value = cost.layout_cost(*graph, layout);
    std::vector<double> microseconds;
    for (int i = 0; i < options.repeat; ++i) {
        const auto start = std::chrono::steady_clock::now();
        value = cost.layout_cost(*graph, layout);
        microseconds.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // The median is printed rather than the mean, so a single run slowed by other work on the
    // machine hardly moves it.
    std::printf("%.3f %s\n", median_of(microseconds), format_number(value).c_str());
    return exit_success;
}

// `grid` may be null. When it is set, the network comes from it and the sites and file options are
// not looked at; next comes --sites, and last the network file.
int solve_graph_network(const SolveOptions& options, const Network* grid)
{
    if (refuse_own_model(options.cost_model))
        return exit_message;
    const char separator = decimal_separator_or_locale(options.decimal_separator);
    const std::filesystem::path folder = working_folder(options.workdir) / result_folder_name;
    std::optional<CellGraph> graph;
    if (grid)
        graph = grid_cell_graph(*grid);
    else if (options.sites > 0)
        graph = generated_graph(options.sites, options.towns, options.seed_value, options.max_neighbour_distance);
    else
        graph = read_graph_option(options.network_file, options.max_neighbour_distance);
    if (!graph)
        return exit_message;
    if (refuse_zero_call_weight(*graph))
        return exit_message;
    solver::SolveSettings settings;
    settings.cost_model = CostModel::literature;
    settings.seed = options.seed_value;
    settings.threads = resolve_thread_count(options.threads);
    settings.seconds = options.seconds;
    settings.evaluations = options.evaluations;
    // A count of evaluations alone leaves the time unset, so the default does not cut such a run
    // short.
    if (!settings.seconds && !settings.evaluations)
        settings.seconds = default_graph_seconds;
    settings.start_layout = graph->layout();  // a generated network's drawn flags too
    // Shared by the search, which gets its address, and the status line. Declared before the
    // status line, it is destroyed after it.
    std::atomic<std::int64_t> evaluations_done{0};
    settings.evaluations_done = &evaluations_done;
    // The flag is static, so an earlier interrupted solve in the same process would otherwise stop
    // this one at its start.
    graph_solve_interrupted.store(false);
    settings.stop = &graph_solve_interrupted;
    std::optional<SolveStatusLine> progress;
    if (options.progress) {
        progress.emplace(settings.seconds, settings.threads, evaluations_done);
        progress->start();
        // The callback holds a reference to `progress`, so the status line has to stay alive for
        // as long as the search may call it.
        settings.on_best = [&](const solver::SolveBest& best) { progress->best(best.cost); };
    }

    // Declared outside the try block so that the folder stays locked until the function returns,
    // which covers the writing of the best layout below. It is taken inside the block, so a
    // failure to lock is printed and ends the command before any search.
    std::optional<ResultFolderLock> lock;
    solver::GraphSolveResult result;
    int stopped_status = exit_interrupted;
    try {
        lock.emplace(folder);
        StopSignals signals(graph_solve_interrupted);
        result = solver::solve_graph(*graph, settings);
        // `signals` ends with this block, so the status that belongs to the signal is copied out
        // while it still exists.
        stopped_status = signals.received() ? signals.exit_status() : exit_interrupted;
    } catch (const std::exception& error) {
        // The status line is closed before the message is printed, so the two do not mix on the
        // terminal.
        if (progress)
            progress->finish();
        print_error(error.what());
        return exit_message;
    }
    if (progress) {
        // The last update shows the final cost and evaluation count, which the callback may not
        // have reported.
        progress->best(result.cost, result.evaluations);
        progress->finish();
    }
    const std::string layout = layout_text_of(result.layout);
    SolveReport report;
    report.cost = result.cost;
    report.cost_model = CostModel::literature;
    report.total = cost_total_text(result.total);
    report.layout = layout;
    // A grid is described by its side length and a graph by its number of cells: a 6 x 6 grid
    // reports 6, a graph of 36 cells reports 36.
    if (grid)
        report.network_size = grid->size();
    else
        report.cells = graph->cell_count();
    report.evaluations = result.evaluations;
    report.seconds = result.elapsed_seconds;
    report.best_seconds = result.best_seconds;
    report.threads = settings.threads;
    report.seed = options.seed_value;
    report.stopped = result.stopped;
    // Printed before anything is written, so a full disk or a missing permission does not cost the
    // user the result.
    print_solve_report(report, options.json, separator);
    try {
        ensure_result_folder(folder);
        write_best_layout(folder, layout, result.cost, separator);
        if (!options.layout_network_file.empty()) {
            // The layout is in cell order, so flag i belongs to cell i. This overwrites the flags
            // the network came with, which is fine here because the search has already copied out
            // its start layout.
            for (std::size_t i = 0; i < graph->cells.size(); ++i)
                graph->cells[i].reporting = result.layout[i];
            write_text_file(options.layout_network_file, cell_graph_text(*graph));
        }
    } catch (const std::exception& error) {
        // The report is flushed first, so it is out before the error message.
        std::fflush(stdout);
        print_error(error.what());
        return exit_message;
    }
    // A solve that ends by its own limits succeeds; a stopped one gives the status of its signal,
    // with its best layout printed and written all the same.
    return result.stopped ? stopped_status : exit_success;
}

int exact_graph_network(const ExactCommandOptions& options)
{
    if (refuse_own_model(options.cost_model))
        return exit_message;
    // Only this method is turned away; other values, among them the default auto, go on to the
    // enumeration.
    if (options.method == "branch-and-bound") {
        print_error("rcplan exact: on a graph network the optimum is found by enumeration only (--method enumerate)");
        return exit_message;
    }
    const char separator = decimal_separator_or_locale(options.decimal_separator);
    const std::optional<CellGraph> graph = read_graph_option(options.network_file, std::nullopt);
    if (!graph)
        return exit_message;
    if (refuse_zero_call_weight(*graph))
        return exit_message;
    // Each cell is reporting or not, so n cells have 2^n layouts and one more cell doubles the
    // work: 20 cells already make 1,048,576. The limit is checked before the result folder is
    // touched.
    if (graph->cell_count() > solver::largest_enumerated_graph_cells) {
        print_error("rcplan exact: complete enumeration takes up to " +
                    std::to_string(solver::largest_enumerated_graph_cells) + " cells; this network has " +
                    std::to_string(graph->cell_count()) + " (rcplan solve searches larger ones)");
        return exit_message;
    }
    const std::filesystem::path folder = working_folder(options.workdir) / result_folder_name;
    const unsigned threads = resolve_thread_count(options.threads);
    solver::GraphExactResult result;
    int stopped_status = exit_interrupted;
    const auto started = std::chrono::steady_clock::now();
    try {
        // The folder is made before the search, so a place that cannot be written to shows up at
        // once and not after a long enumeration.
        ensure_result_folder(folder);
        graph_exact_interrupted.store(false);
        StopSignals signals(graph_exact_interrupted);
        result = solver::enumerate_graph_layouts(*graph, threads, &graph_exact_interrupted);
        // As in the solve, the status is taken before `signals` goes out of scope.
        stopped_status = signals.received() ? signals.exit_status() : exit_interrupted;
    } catch (const std::exception& error) {
        print_error(error.what());
        return exit_message;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::string layout = layout_text_of(result.layout);
    // A failed write is kept back until the result has been printed. It still decides the exit
    // status in the end, even when the optimum was proven.
    std::optional<std::string> write_error;
    try {
        write_best_layout(folder, layout, result.cost, separator);
    } catch (const std::system_error& error) {
        write_error = error.what();
    }
    if (options.json) {
        nlohmann::ordered_json json;
        json["method"] = "enumerate";
        json["cost_model"] = std::string(cost_model_name(CostModel::literature));
        json["cells"] = graph->cell_count();
        json["proven"] = result.proven;
        json["cost"] = result.cost;
        // Parsing the text makes the total a JSON number; assigning the string itself would put it
        // in quotes.
        json["total"] = nlohmann::ordered_json::parse(cost_total_text(result.total));
        json["layout"] = layout;
        // The count of optimal layouts is given only after a complete enumeration, since a stopped
        // one may have missed some.
        if (result.proven)
            json["optimal_layouts"] = result.optimal_count;
        json["layouts_examined"] = result.examined;
        json["seconds"] = seconds;
        json["threads"] = threads;
        std::cout << json.dump(2) << std::endl;
    } else {
        // The wording follows the proof: a finished run prints "optimum cost: 12", a stopped one
        // "best cost found: 12" after its warning.
        const char* what = result.proven ? "optimum" : "best";
        if (!result.proven)
            std::printf("stopped: optimality is NOT proven\n");
        std::printf("%s cost%s: %s\n", what, result.proven ? "" : " found", format_number(result.cost, separator).c_str());
        std::printf("%s total%s: %s\n", what, result.proven ? "" : " found", cost_total_text(result.total).c_str());
        std::printf("%s layout%s: %s\n", result.proven ? "optimal" : "best", result.proven ? "" : " found", layout.c_str());
        if (result.proven)
            std::printf("optimal layouts: %lld\n", static_cast<long long>(result.optimal_count));
        std::printf("layouts examined: %lld\n", static_cast<long long>(result.examined));
        std::printf("time: %.3f s on %u threads\n", seconds, threads);
    }
    if (write_error) {
        std::fflush(stdout);
        print_error(*write_error);
        return exit_message;
    }
    return result.proven ? exit_success : stopped_status;
}

// The options are bound by reference, so `convert` and `info` must outlive the parsing that fills
// them. The returned pointers belong to `app`; the caller uses them to see which command was
// given.
NetworkCommands add_network_commands(CLI::App& app, NetworkConvertOptions& convert, NetworkInfoOptions& info)
{
    NetworkCommands commands;
    CLI::App* network = app.add_subcommand("network", "graph networks: convert and describe network files");
    // `rcplan network` does nothing by itself: exactly one of its subcommands has to follow.
    network->require_subcommand(1);
    commands.convert = network->add_subcommand(
        "convert", "write a network as a graph file: IN OUT (a grid or graph file), or --sites N OUT (generated)");
    // The parser accepts one or two files. Which number is right depends on --sites, and
    // network_convert checks that.
    commands.convert->add_option("FILES", convert.files, "IN OUT, or OUT alone with --sites")->expected(1, 2)->required();
    add_integer_option(*commands.convert, "--sites", convert.sites, {1, largest_graph_cells},
                       "generate a network of this many sites, 1 to 2000000, instead of reading IN")
        ->type_name("N");
    add_integer_option(*commands.convert, "--towns", convert.towns, {0, largest_graph_cells},
                       "with --sites: sites clustered around this many towns, 0 for uniform sites (default 0)")
        ->type_name("K");
    add_seed_value_option(*commands.convert, convert.seed_value, "with --sites: the seed of the generated network");
    add_neighbour_distance_option(*commands.convert, convert.max_neighbour_distance);
    commands.info = network->add_subcommand("info", "cells, edges, degrees, components and weights of a network file");
    commands.info->add_option("FILE", info.file, "a grid or graph network file")->required();
    add_neighbour_distance_option(*commands.info, info.max_neighbour_distance);
    add_json_flag(*commands.info, info.json, "the figures");
    return commands;
}

int network_convert(const NetworkConvertOptions& options)
{
    // 0 sites means that a file is read, which needs IN and OUT; a generated network needs just
    // OUT.
    const std::size_t wanted = options.sites > 0 ? 1 : 2;
    if (options.files.size() != wanted) {
        print_error(options.sites > 0 ? "rcplan network convert --sites N: give only the file to write, OUT"
                                  : "rcplan network convert: give the file to read and the file to write, IN OUT "
                                    "(or --sites N OUT)");
        return exit_message;
    }
    // On this command the parser does not tie --towns to --sites, so the check is made here. An
    // explicit --towns 0 equals the default and passes.
    if (options.sites == 0 && options.towns != 0) {
        print_error("--towns: only with --sites");
        return exit_message;
    }
    // files[0] exists because the number of files was checked above. A graph without call weight
    // is accepted, as converting computes no cost.
    const std::optional<CellGraph> graph =
        options.sites > 0 ? generated_graph(options.sites, options.towns, options.seed_value, options.max_neighbour_distance)
                      : read_any_network(options.files[0], options.max_neighbour_distance);
    if (!graph)
        return exit_message;
    try {
        // The last file is OUT in both forms: the first of one with --sites, the second of two
        // without.
        write_text_file(options.files.back(), cell_graph_text(*graph));
    } catch (const std::system_error& error) {
        print_error(error.what());
        return exit_message;
    }
    return exit_success;
}

int network_info(const NetworkInfoOptions& options)
{
    // Takes grid and graph files alike, and does not refuse a total call weight of 0, since
    // nothing is divided by it here.
    const std::optional<CellGraph> graph = read_any_network(options.file, options.max_neighbour_distance);
    if (!graph)
        return exit_message;
    const CellGraphSummary s = summarize(*graph);
    if (options.json) {
        // An ordered object keeps the keys in the order they are added, so the output has a fixed
        // layout.
        nlohmann::ordered_json json;
        json["cells"] = s.cells;
        json["edges"] = s.edges;
        json["smallest_degree"] = s.smallest_degree;
        json["largest_degree"] = s.largest_degree;
        json["components"] = s.components;
        json["isolated_cells"] = s.isolated;
        json["reporting_cells"] = s.reporting;
        json["total_call_weight"] = s.total_call;
        json["total_update_weight"] = s.total_update;
        std::cout << json.dump(2) << std::endl;
        return exit_success;
    }
    // The edges and total weights are cast to long long to match %lld whatever integer type the
    // summary uses for them.
    std::printf("cells: %d\nedges: %lld\ndegree: %d to %d\ncomponents: %d\nisolated cells: %d\nreporting cells: %d\n"
                "total call weight: %lld\ntotal update weight: %lld\n",
                s.cells, static_cast<long long>(s.edges), s.smallest_degree, s.largest_degree, s.components,
                s.isolated, s.reporting, static_cast<long long>(s.total_call), static_cast<long long>(s.total_update));
    return exit_success;
}

} // namespace rcplan::cli
