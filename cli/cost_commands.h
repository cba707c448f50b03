#pragma once

#include <optional>
#include <string>

#include "core/cost/cost_model.h"

namespace CLI {
class App;
}

namespace rcplan::cli {

// The options of `rcplan cost`.
struct CostOptions {
    std::string file;
    bool vicinity = false;
    std::optional<char> decimal_separator;  // default: the locale's
    CostModel cost_model = CostModel::rcplan;
    std::optional<double> max_neighbour_distance;  // of a graph file's computed neighbours
};

void add_cost_options(CLI::App& command, CostOptions& options);

// `rcplan cost FILE`: the cost of the layout held in a network file, in the default
// text form; with `vicinity` first the vicinity grid, one row a line. Under the
// literature's model the line holds the exact total, a blank and the per-call value.
int price_network_file(const CostOptions& options);

// The options of `rcplan bench cost`.
struct BenchCostOptions {
    std::string file;
    int repeat = 200;
    CostModel cost_model = CostModel::rcplan;
};

void add_bench_cost_options(CLI::App& command, BenchCostOptions& options);

// `rcplan bench cost FILE`: prices the file's layout `repeat` times and prints the
// median time of one evaluation in microseconds, a blank and the cost.
int bench_cost(const BenchCostOptions& options);

} // namespace rcplan::cli
