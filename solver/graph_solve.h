#pragma once

#include <cstdint>
#include <vector>

#include "core/cell_graph.h"
#include "core/cost/literature_cost.h"
#include "solver/solve.h"

namespace rcplan::solver {

struct GraphSolveResult {
    std::vector<std::int32_t> layout;  // 0 and 1, cell order
    CostTotal total = 0;               // the literature's exact total
    double cost = 0;                   // per call
    std::int64_t evaluations = 0;
    double elapsed_seconds = 0;
    double best_seconds = 0;
    bool stopped = false;
};

// The best layout the search finds for a graph network under the literature's
// model, within the settings' budget. Each thread runs an iterated local search of
// its own on GraphLiteratureMoves: a first-improvement descent over single flips
// (a flip puts the cells within two steps back in the queue), then kicks of two to
// four flips (up to eight more while no kick finds a better layout) among the
// first 32 cells within two steps of a random cell, each followed by a descent and
// kept when no worse, else undone; after 300 kicks without a new best an escape
// flips six cells anywhere and descends, kept whatever it costs. Thread 0 starts
// from the given layout (or every cell reporting), thread 1 from every cell
// reporting, the others from random layouts of seven reporting cells in ten. An
// evaluation budget is shared out evenly and spent exactly (flips that take a kick
// back are not counted), so that with it alone the result depends only on the seed
// and the thread count. `on_best` hears each thread's new bests (SolveBest::layout
// is empty). The search works on a copy of the graph renumbered in breadth-first
// order, for memory locality. Memory: the graph twice and some 90 bytes a cell per
// thread. Throws ZeroCallWeightError when the call weights add up to 0 and
// std::invalid_argument for settings without a budget or threads, or a start
// layout of the wrong length.
GraphSolveResult solve_graph(const CellGraph& graph, const SolveSettings& settings);

} // namespace rcplan::solver
