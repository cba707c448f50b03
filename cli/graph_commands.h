#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cost_commands.h"
#include "cli/exact_command.h"
#include "cli/solve_command.h"
#include "core/cell_graph.h"

namespace CLI {
class App;
class Option;
}

namespace rcplan::cli {

// The commands on graph networks (files of one row a cell, see docs/NETWORKS.md).
// `cost`, `bench cost` and `solve` hand a graph file here; `network convert` and
// `network info` are their own.

// --max-neighbour-distance D, for every command that reads a graph file.
CLI::Option* add_neighbour_distance_option(CLI::App& command, std::optional<double>& distance);

// The graph of a file, or nothing after printing why not: "FILE:LINE: <reason>" for
// a fault of a row or the header, "FILE: <reason>" for one of the whole file, the
// error alone for a file that cannot be read. A note of the read (neighbours made
// mutual) is printed once as "FILE: <note>".
std::optional<CellGraph> read_graph_option(const std::string& file, std::optional<double> max_neighbour_distance);

// solve's options of graph networks: --sites, --towns, --max-neighbour-distance.
void add_graph_solve_options(CLI::App& command, SolveOptions& options, CLI::Option* network_option);

// What `cost`, `bench cost` and `solve` do with a graph file.
int price_graph_file(const CostOptions& options);
int bench_graph_cost(const BenchCostOptions& options);
// solve on a graph file, a generated graph network (--sites), or a loaded grid
// `grid` searched as its graph (the literature's model prices both alike).
int solve_graph_network(const SolveOptions& options, const Network* grid = nullptr);

// exact on a graph file: every layout priced (small graphs only).
int exact_graph_network(const ExactCommandOptions& options);

// `rcplan network convert IN OUT` and `rcplan network convert --sites N OUT`.
struct NetworkConvertOptions {
    std::vector<std::string> files;
    int sites = 0;  // 0: read IN instead
    int towns = 0;
    std::uint32_t seed_value = 1;
    std::optional<double> max_neighbour_distance;
};
// `rcplan network info FILE`.
struct NetworkInfoOptions {
    std::string file;
    std::optional<double> max_neighbour_distance;
    bool json = false;
};
struct NetworkCommands {
    CLI::App* convert = nullptr;
    CLI::App* info = nullptr;
};
NetworkCommands add_network_commands(CLI::App& app, NetworkConvertOptions& convert, NetworkInfoOptions& info);
int network_convert(const NetworkConvertOptions& options);
int network_info(const NetworkInfoOptions& options);

} // namespace rcplan::cli
