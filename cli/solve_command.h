#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/cost/cost_model.h"

namespace CLI {
class App;
}

namespace rcplan::cli {

// The options of `rcplan solve`.
struct SolveOptions {
    std::string network_file;         // a network to load; else one is generated
    std::int32_t network_size = 10;   // size of a generated network
    std::uint32_t seed_value = 1;     // the generated network's and the search's seed
    std::optional<double> seconds;    // time budget (10 s when no budget is given)
    std::optional<std::int64_t> evaluations;
    unsigned threads = 0;             // 0: all cores
    CostModel cost_model = CostModel::rcplan;
    std::string workdir;
    std::optional<char> decimal_separator;  // default: the locale's
    bool json = false;
    bool progress = false;
    // Graph networks (cli/graph_commands.h): a generated one of this many sites
    // (0: none), clustered around `towns` towns, and the bound on computed neighbours.
    int sites = 0;
    int towns = 0;
    std::optional<double> max_neighbour_distance;
    std::string layout_network_file;  // also written: the graph with the best layout as its flags
};

void add_solve_options(CLI::App& command, SolveOptions& options);

// The options of `rcplan bench solve`.
struct BenchSolveOptions {
    std::vector<std::string> files;              // network files
    std::vector<std::int32_t> generated = {20, 50};  // sizes of generated networks (seed 1)
    std::int64_t evaluations = 200000;           // per run
    std::optional<double> seconds;               // per run, instead of the evaluations
    std::uint32_t seeds = 5;                     // runs per network, seeds 1 .. seeds
    unsigned threads = 1;
    std::string method = "ils";
    CostModel cost_model = CostModel::rcplan;
};

void add_bench_solve_options(CLI::App& command, BenchSolveOptions& options);

// `rcplan bench solve`: the solver's quality at a fixed budget. For every network,
// runs with seeds 1 .. seeds; prints one line per network: best, mean and worst
// cost, how many runs reached the best, and the mean time of a run.
int bench_solve(const BenchSolveOptions& options);

// `rcplan solve`: the best layout the search finds within the budget (or until
// SIGINT), printed as its cost and layout text and written to Files/optimum.
int solve_command(const SolveOptions& options);

} // namespace rcplan::cli
