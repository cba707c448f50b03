// Graph networks of 1,000 to 1,000,000 generated sites: drawing a network with its
// Voronoi neighbours, one whole pricing of the literature's model
// (GraphLiteratureCost), and one flip priced by change (GraphLiteratureMoves),
// on the generated layout (half the cells reporting) and on a planned-like one
// (three cells in four reporting); and one descent from every cell reporting.
//
//   graph_cost_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "core/cell_graph.h"
#include "core/cost/graph_literature_cost.h"

namespace {

using rcplan::CellGraph;

const CellGraph& network_of(std::int32_t sites)
{
    static std::map<std::int32_t, CellGraph> networks;
    auto found = networks.find(sites);
    if (found == networks.end()) {
        rcplan::GeneratedGraphSettings settings;
        settings.sites = sites;
        settings.seed = 1;
        found = networks.emplace(sites, rcplan::generate_cell_graph(settings)).first;
    }
    return found->second;
}

std::vector<std::int32_t> layout_of(const CellGraph& graph, int reporting_percent)
{
    if (reporting_percent == 50)
        return graph.layout();
    std::mt19937 random(7);
    std::vector<std::int32_t> layout(graph.cells.size());
    for (std::int32_t& flag : layout)
        flag = static_cast<int>(random() % 100) < reporting_percent ? 1 : 0;
    return layout;
}

void generated_with_neighbours(benchmark::State& state)
{
    rcplan::GeneratedGraphSettings settings;
    settings.sites = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(rcplan::generate_cell_graph(settings));
}

void whole_pricing(benchmark::State& state)
{
    const CellGraph& graph = network_of(static_cast<std::int32_t>(state.range(0)));
    const std::vector<std::int32_t> layout = layout_of(graph, static_cast<int>(state.range(1)));
    std::atomic<std::int64_t> count{0};
    rcplan::GraphLiteratureCost cost(count);
    for (auto _ : state)
        benchmark::DoNotOptimize(cost.layout_total(graph, layout));
}

void flip_priced(benchmark::State& state)
{
    const CellGraph& graph = network_of(static_cast<std::int32_t>(state.range(0)));
    rcplan::GraphLiteratureMoves moves(graph);
    moves.set_layout(layout_of(graph, static_cast<int>(state.range(1))));
    std::mt19937 random(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(moves.price_flip(static_cast<std::int32_t>(random() % graph.cells.size())));
}

// A flip priced and committed, then flipped back the same way: two changes.
void flip_committed_and_back(benchmark::State& state)
{
    const CellGraph& graph = network_of(static_cast<std::int32_t>(state.range(0)));
    rcplan::GraphLiteratureMoves moves(graph);
    moves.set_layout(layout_of(graph, static_cast<int>(state.range(1))));
    std::mt19937 random(3);
    for (auto _ : state) {
        const auto p = static_cast<std::int32_t>(random() % graph.cells.size());
        moves.price_flip(p);
        moves.commit();
        moves.price_flip(p);
        moves.commit();
    }
}

// The yardsticks of a search: the per-call cost of every cell reporting and of one
// first-improvement descent over single flips from it (cells in order, until no
// flip pays), as counters; the time is the descent's.
void single_descent(benchmark::State& state)
{
    const CellGraph& graph = network_of(static_cast<std::int32_t>(state.range(0)));
    const double calls = static_cast<double>(graph.total_call_weight());
    rcplan::GraphLiteratureMoves moves(graph);
    for (auto _ : state) {
        state.PauseTiming();
        moves.set_layout(std::vector<std::int32_t>(graph.cells.size(), 1));
        state.counters["every_cell_reporting"] = static_cast<double>(moves.total()) / calls;
        state.ResumeTiming();
        for (bool improved = true; improved;) {
            improved = false;
            for (std::int32_t p = 0; p < graph.cell_count(); ++p)
                if (moves.price_flip(p) < moves.total()) {
                    moves.commit();
                    improved = true;
                }
        }
    }
    state.counters["descent"] = static_cast<double>(moves.total()) / calls;
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (const std::int64_t sites : {1000, 10000, 100000, 1000000})
        for (const std::int64_t percent : {50, 75})
            b->Args({sites, percent});
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(generated_with_neighbours)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(whole_pricing)->Apply(sizes);
BENCHMARK(flip_priced)->Apply(sizes);
BENCHMARK(flip_committed_and_back)->Apply(sizes);
BENCHMARK(single_descent)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
