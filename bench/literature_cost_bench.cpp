// Both cost models side by side on networks of 10, 30 and 100 cells a side and
// four kinds of layout: the program's own (LayoutCost), the literature's
// (LiteratureCost, per-call value and exact total), the literature's literal
// definition on the smaller networks, and the literature's pricing of one and two
// flipped cells by change (LiteratureMoveCost) against pricing the flipped layout
// whole, and the literature's whole pricing on masks (CellMaskCost) up to 10 x 10.
//
//   literature_cost_bench --benchmark_min_time=0.05 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/cost/cell_mask_cost.h"
#include "core/cost/layout_cost.h"
#include "core/cost/literature_cost.h"
#include "core/cost/literature_moves.h"
#include "bench/bench_networks.h"
#include "core/network.h"

namespace {

using rcplan::Network;

using Kind = rcplan::bench::LayoutKind;

const char* kind_name(Kind kind) { return rcplan::bench::layout_kind_name(kind); }

// The seed depends on the size alone and each cell takes the same draws whatever the kind, so
// networks of one size carry identical weights and differ only in which cells report. Every
// benchmark below that asks for the same size and kind prices the same network.
Network make_network(std::int32_t size, Kind kind) { return rcplan::bench::drawn_network(size, kind); }

// The network and the LayoutCost object are built before the loop, so the time covers layout_cost
// alone, and one object serves all iterations.
void own_cost(benchmark::State& state, std::int32_t size, Kind kind)
{
    const Network network = make_network(size, kind);
    std::atomic<std::int64_t> count{0};
    rcplan::LayoutCost cost(count);
    for (auto _ : state)
        benchmark::DoNotOptimize(cost.layout_cost(network));
}

void literature_cost(benchmark::State& state, std::int32_t size, Kind kind)
{
    const Network network = make_network(size, kind);
    std::atomic<std::int64_t> count{0};
    rcplan::LiteratureCost cost(count);
    for (auto _ : state)
        benchmark::DoNotOptimize(cost.layout_cost(network));
}

// Differs from literature_cost only in the call: layout_total gives a CostTotal instead of the
// per-call value, so the gap between the two figures is the price of the form of the result.
void literature_total(benchmark::State& state, std::int32_t size, Kind kind)
{
    const Network network = make_network(size, kind);
    std::atomic<std::int64_t> count{0};
    rcplan::LiteratureCost cost(count);
    for (auto _ : state) {
        const rcplan::CostTotal total = cost.layout_total(network);
        benchmark::DoNotOptimize(total);
    }
}

// The same layout priced whole on 128-bit masks (networks up to 10 x 10).
void literature_masks(benchmark::State& state, std::int32_t size, Kind kind)
{
    const Network network = make_network(size, kind);
    rcplan::CellMaskCost masks(network, rcplan::CostModel::literature);
    // The layout is turned into a mask once, ahead of the loop, so neither that conversion nor the
    // set-up of the mask tables counts towards the time.
    const rcplan::CellMask reporting = masks.mask_of(network.layout());
    for (auto _ : state)
        benchmark::DoNotOptimize(masks.cost(reporting));
}

// A free function is called with the network alone, so no working object is carried from one
// iteration to the next.
void literature_literal(benchmark::State& state, std::int32_t size, Kind kind)
{
    const Network network = make_network(size, kind);
    for (auto _ : state) {
        const rcplan::CostTotal total = rcplan::reference_literature_total(network);
        benchmark::DoNotOptimize(total);
    }
}

// The cells flipped in turn: the same pseudo-random sequence for both forms.
std::vector<std::int32_t> flip_cells(std::int32_t cells)
{
    std::mt19937 random(7);
    // Both bounds are inclusive, hence cells - 1; there must be at least one cell. Draws may
    // repeat: on a 10 x 10 network the 1024 flips visit a cell about ten times on average, while
    // on 100 x 100 they reach at most 1024 of the 10,000 cells.
    std::uniform_int_distribution<std::int32_t> cell(0, cells - 1);
    std::vector<std::int32_t> flips(1024);
    for (std::int32_t& p : flips)
        p = cell(random);
    return flips;
}

void literature_flip(benchmark::State& state, std::int32_t size, Kind kind, bool pair)
{
    const Network network = make_network(size, kind);
    std::atomic<std::int64_t> count{0};
    rcplan::LiteratureMoveCost moves(count);
    // The base layout is set once, outside the timed loop, so the figure leaves out what preparing
    // it costs.
    moves.set_base(network, network.layout());
    const std::vector<std::int32_t> flips = flip_cells(network.cell_count());
    std::size_t i = 0;
    for (auto _ : state) {
        const std::int32_t p = flips[i++ % flips.size()];
        // The second cell is the next index, wrapping at the end: with 100 cells, p = 41 gives q =
        // 42 and p = 99 gives q = 0. It differs from p whenever there is more than one cell, so a
        // pair is two distinct flips.
        const std::int32_t q = (p + 1) % network.cell_count();
        const rcplan::CostTotal total = pair ? moves.flipped_total(p, q) : moves.flipped_total(p);
        benchmark::DoNotOptimize(total);
    }
}

// The counterpart of literature_flip: the same cells in the same order, but the flips are made in
// a copy of the layout and the whole of it is priced. Flipping and flipping back fall inside the
// timed loop.
void literature_flip_whole(benchmark::State& state, std::int32_t size, Kind kind, bool pair)
{
    const Network network = make_network(size, kind);
    std::atomic<std::int64_t> count{0};
    rcplan::LiteratureCost cost(count);
    std::vector<std::int32_t> layout = network.layout();
    const std::vector<std::int32_t> flips = flip_cells(network.cell_count());
    std::size_t i = 0;
    for (auto _ : state) {
        const std::int32_t p = flips[i++ % flips.size()];
        const std::int32_t q = (p + 1) % network.cell_count();
        // XOR with 1 turns 0 into 1 and 1 into 0, which suffices because the drawn layouts hold
        // only these two flags.
        layout[static_cast<std::size_t>(p)] ^= 1;
        if (pair)
            layout[static_cast<std::size_t>(q)] ^= 1;
        const rcplan::CostTotal total = cost.layout_total(network, layout);
        benchmark::DoNotOptimize(total);
        // The same XOR again restores the layout. Without it flips would pile up, and later
        // iterations would price other layouts than literature_flip does.
        layout[static_cast<std::size_t>(p)] ^= 1;
        if (pair)
            layout[static_cast<std::size_t>(q)] ^= 1;
    }
}

// The lambda runs while the program's static objects are initialised, registering the benchmarks
// as a side effect; the returned 0 only gives the constant a value.
const int registered = [] {
    for (const Kind kind : {Kind::random_half, Kind::random_sparse, Kind::planned, Kind::single})
        for (const std::int32_t size : {10, 30, 100}) {
            const std::string suffix = std::string("/") + kind_name(kind) + "/" + std::to_string(size);
            benchmark::RegisterBenchmark(("own" + suffix).c_str(), own_cost, size, kind)->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("literature" + suffix).c_str(), literature_cost, size, kind)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("literature_total" + suffix).c_str(), literature_total, size, kind)
                ->Unit(benchmark::kMicrosecond);
            // Masks have a fixed number of bits, so larger networks get no mask benchmark.
            if (size <= rcplan::CellMaskCost::largest_size)
                benchmark::RegisterBenchmark(("literature_masks" + suffix).c_str(), literature_masks, size, kind)
                    ->Unit(benchmark::kMicrosecond);
            if (size <= 30)
                benchmark::RegisterBenchmark(("literature_literal" + suffix).c_str(), literature_literal, size, kind)
                    ->Unit(benchmark::kMicrosecond);
        }
    for (const Kind kind : {Kind::random_half, Kind::random_sparse, Kind::planned})
        for (const std::int32_t size : {10, 30, 100})
            for (const bool pair : {false, true}) {
                // The suffix keeps both forms' names parallel: 30 cells a side, planned, gives
                // literature_flip/planned/30 for one flip and literature_flip_pair/planned/30 for
                // two, next to literature_flip_whole_pair/planned/30.
                const std::string suffix = std::string(pair ? "_pair/" : "/") + kind_name(kind) + "/" + std::to_string(size);
                benchmark::RegisterBenchmark(("literature_flip" + suffix).c_str(), literature_flip, size, kind, pair)
                    ->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark(("literature_flip_whole" + suffix).c_str(), literature_flip_whole, size,
                                             kind, pair)
                    ->Unit(benchmark::kMicrosecond);
            }
    return 0;
}();

} // namespace
