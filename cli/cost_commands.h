#pragma once

#include <optional>
#include <string>

#include "core/cost/cost_model.h"

namespace rcplan::cli {

// `rcplan cost FILE`: the cost of the layout held in a network file, in the default
// text form; with `vicinity` first the vicinity grid, one row a line. Under the
// literature's model the line holds the exact total, a blank and the per-call value.
int price_network_file(const std::string& file, bool vicinity, char decimal_separator,
                       CostModel model = CostModel::rcplan);

// `rcplan bench cost FILE`: prices the file's layout `repeat` times and prints the
// median time of one evaluation in microseconds, a blank and the cost.
int bench_cost(const std::string& file, int repeat, CostModel model = CostModel::rcplan);

// The model named by a --cost-model text, or nothing after printing how to name one.
std::optional<CostModel> cost_model_option(const std::optional<std::string>& text);

} // namespace rcplan::cli
