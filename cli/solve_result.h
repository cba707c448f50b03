#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/cost/cost_model.h"

namespace rcplan::cli {

// What `rcplan solve` says of its best layout, on the square grid and on a graph
// network alike.
struct SolveReport {
    double cost = 0;
    CostModel cost_model = CostModel::rcplan;
    std::optional<std::string> total;  // the literature's cost total, as text
    std::string layout;                // one '0' or '1' a cell
    std::optional<std::int32_t> network_size;  // a grid's cells a side
    std::optional<std::int32_t> cells;         // a graph's cells
    std::int64_t evaluations = 0;
    double seconds = 0;
    double best_seconds = 0;
    unsigned threads = 0;
    std::uint32_t seed = 0;
    bool stopped = false;
};

// The report on standard output: as JSON with `json`, else the cost, the layout
// and, when there is one, "total: <total>", a line each.
void print_solve_report(const SolveReport& report, bool json, char separator);

} // namespace rcplan::cli
