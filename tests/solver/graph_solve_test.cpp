/*
 * Holds the graph search to independent measures: its layouts are priced again in full, its totals
 * must beat a plain descent on generated graphs, and on a small graph they must equal the best of
 * an exhaustive sweep. Totals are compared as exact integers, mostly with equality or strict
 * order. The tests bound the search by evaluations where results must repeat, and by seconds where
 * stopping or refusal is under test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "core/cell_graph.h"
#include "core/cost/graph_literature_cost.h"
#include "solver/graph_solve.h"

namespace rcplan::solver {
namespace {

CellGraph generated(std::int32_t sites, std::uint32_t seed, std::int32_t towns = 0)
{
    GeneratedGraphSettings settings;
    settings.sites = sites;
    settings.seed = seed;
    settings.towns = towns;
    return generate_cell_graph(settings);
}

// Prices the layout in full, so a total reported by a search is checked without relying on that
// search.
CostTotal total_of(const CellGraph& graph, const std::vector<std::int32_t>& layout)
{
    std::atomic<std::int64_t> count{0};
    return GraphLiteratureCost(count).layout_total(graph, layout);
}

// One first-improvement descent over single flips from every cell reporting, in
// cell order until no flip pays: the yardstick a search must beat.
CostTotal single_descent(const CellGraph& graph)
{
    GraphLiteratureMoves moves(graph);
    moves.set_layout(std::vector<std::int32_t>(graph.cells.size(), 1));
    // Ends because a flip is taken only when it strictly lowers the total, and the layouts are
    // finite in number. Accepting equal totals could flip a cell back and forth for ever.
    for (bool improved = true; improved;) {
        improved = false;
        for (std::int32_t p = 0; p < graph.cell_count(); ++p)
            if (moves.price_flip(p) < moves.total()) {
                // Takes the flip priced just before: commit() names no cell, so no other flip may
                // be priced in between.
                moves.commit();
                improved = true;
            }
    }
    return moves.total();
}

TEST(GraphSolve, SameSeedAndThreadsGiveTheSameResultAndItsTotalIsExact)
{
    const CellGraph graph = generated(500, 3, 4);
    SolveSettings settings;
    // A budget in evaluations, since a time limit could cut the two runs at different points.
    // Results are compared between runs of one thread count, not between 1 and 3 threads.
    settings.evaluations = 60000;
    for (const unsigned threads : {1u, 3u}) {
        settings.threads = threads;
        const GraphSolveResult first = solve_graph(graph, settings);
        const GraphSolveResult second = solve_graph(graph, settings);
        EXPECT_EQ(first.layout, second.layout) << threads;
        EXPECT_EQ(first.total, second.total);
        EXPECT_EQ(first.total, total_of(graph, first.layout));
        EXPECT_DOUBLE_EQ(first.cost, static_cast<double>(first.total) / static_cast<double>(graph.total_call_weight()));
    }
}

TEST(GraphSolve, BeatsEveryCellReportingAndASingleDescent)
{
    for (const std::int32_t towns : {0, 5}) {
        const CellGraph graph = generated(2000, 7, towns);
        SolveSettings settings;
        settings.evaluations = 400000;
        settings.threads = 2;
        const GraphSolveResult result = solve_graph(graph, settings);
        EXPECT_LT(result.total, total_of(graph, std::vector<std::int32_t>(graph.cells.size(), 1))) << towns;
        EXPECT_LT(result.total, single_descent(graph)) << towns;
    }
}

TEST(GraphSolve, ReachesTheOptimumOfASmallDisconnectedGraph)
{
    // Two pieces and a cell on its own: every layout of the twelve cells priced.
    CellGraph graph = read_cell_graph_text("id,call,update,neighbours\n"
                                           "a,50,10,b;c\nb,40,300,c;d\nc,30,20,d\nd,60,15,e\ne,10,200,-\n"
                                           "f,70,5,g;h\ng,20,90,h;i\nh,80,40,i\ni,25,60,j\nj,35,10,-\n"
                                           "k,90,30,l\nl,15,300,-\nm,45,400,-\n")
                         .graph;
    std::atomic<std::int64_t> count{0};
    GraphLiteratureCost cost(count);
    const auto n = static_cast<std::uint32_t>(graph.cells.size());
    // -1 marks that nothing is priced yet; no weight above is negative, so no real total can be
    // mistaken for it.
    CostTotal best = -1;
    std::vector<std::int32_t> layout(n);
    // Bit i of the mask is the flag of cell i: mask 5 makes cells 0 and 2 report. The rows a to m
    // give 2^13 = 8192 masks, and each further cell doubles them.
    for (std::uint32_t mask = 0; mask < (1u << n); ++mask) {
        for (std::uint32_t i = 0; i < n; ++i)
            layout[i] = (mask >> i) & 1u;
        const CostTotal total = cost.layout_total(graph, layout);
        best = best < 0 ? total : std::min(best, total);
    }
    SolveSettings settings;
    settings.evaluations = 50000;
    settings.threads = 2;
    EXPECT_EQ(solve_graph(graph, settings).total, best);
}

TEST(GraphSolve, StopsWhenAskedAndRefusesWhatItCannotSearch)
{
    const CellGraph graph = generated(300, 2);
    std::atomic<bool> stop{true};
    SolveSettings settings;
    // The flag is set before the search starts, so the long time limit should not be waited for.
    settings.seconds = 1000;
    settings.stop = &stop;
    const GraphSolveResult result = solve_graph(graph, settings);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.total, total_of(graph, result.layout));

    SolveSettings no_budget;
    EXPECT_THROW(solve_graph(graph, no_budget), std::invalid_argument);
    CellGraph silent = graph;
    for (Cell& cell : silent.cells)
        cell.call_weight = 0;
    // With the flag gone and a time budget given, the missing call weight is the only reason left
    // to refuse.
    settings.stop = nullptr;
    settings.seconds = 1;
    EXPECT_THROW(solve_graph(silent, settings), ZeroCallWeightError);
    // Two flags cannot fit this graph. It is the one with calls, so the other refusal does not
    // apply.
    settings.start_layout = {1, 0};
    EXPECT_THROW(solve_graph(graph, settings), std::invalid_argument);
}

} // namespace
} // namespace rcplan::solver

namespace rcplan::solver {
namespace {

TEST(GraphSolve, CountsExactlyItsEvaluationBudget)
{
    const CellGraph graph = generated(400, 9);
    SolveSettings settings;
    // An odd budget does not split evenly over two threads (6172 + 6173), so a lost remainder
    // would show.
    settings.evaluations = 12345;
    settings.threads = 2;
    EXPECT_EQ(solve_graph(graph, settings).evaluations, 12345);
}

} // namespace
} // namespace rcplan::solver
