#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/cell_graph.h"
#include "core/cost/literature_cost.h"

namespace rcplan::solver {

// The most cells a graph network's layouts are all enumerated for.
inline constexpr std::int32_t largest_enumerated_graph_cells = 26;

struct GraphExactResult {
    std::vector<std::int32_t> layout;  // the optimal layout of lowest number (cell i is bit i)
    CostTotal total = 0;
    double cost = 0;
    std::int64_t optimal_count = 0;    // layouts of the optimal total
    std::int64_t examined = 0;
    bool proven = false;               // false when stopped: the best of the layouts examined
};

// The literature's optimum of a small graph network by pricing every layout: the
// layouts are split by their highest cells among the threads, and each part walked
// in Gray-code order, one flip priced by change a step. The result depends on
// nothing but the graph. Throws std::invalid_argument for more than
// largest_enumerated_graph_cells cells or no thread, ZeroCallWeightError when the
// call weights add up to 0.
GraphExactResult enumerate_graph_layouts(const CellGraph& graph, unsigned threads,
                                         const std::atomic<bool>* stop = nullptr);

} // namespace rcplan::solver
