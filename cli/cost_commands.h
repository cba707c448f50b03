#pragma once

#include <optional>
#include <string>

namespace rcplan::cli {

// `rcplan cost FILE`: the cost of the layout held in a network file, in the default
// text form; with `vicinity` first the vicinity grid, one row a line.
int price_network_file(const std::string& file, bool vicinity, char decimal_separator);

// `rcplan bench cost FILE`: prices the file's layout `repeat` times and prints the
// median time of one evaluation in microseconds, a blank and the cost.
int bench_cost(const std::string& file, int repeat);

} // namespace rcplan::cli
