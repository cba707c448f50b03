// Pricing one flip by its change against pricing the flipped layout whole, on
// layouts that a search keeps (a short search's result on a generated network);
// the solver's state under both cost models.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/cost/layout_cost.h"
#include "core/network_file.h"
#include "core/random_source.h"
#include "solver/search_state.h"
#include "solver/solve.h"

namespace {

// The seed is fixed, so a given size and model start from the same generated network in each run
// of the program. The search budget grows with the cell count: 20 * 16 + 20000 = 20320 evaluations
// for size 4, and 220000 for size 100.
rcplan::Network searched_network(std::int32_t size, rcplan::CostModel model = rcplan::CostModel::rcplan)
{
    rcplan::RandomSource random;
    random.seed = 1;
    rcplan::Network network = rcplan::generate_network(size, random);
    rcplan::solver::SolveSettings settings;
    settings.evaluations = 20 * network.cell_count() + 20000;
    settings.cost_model = model;
    network.set_layout(rcplan::solver::solve(network, settings).layout);
    return network;
}

void BM_PriceFlip(benchmark::State& state)
{
    // Generating and searching the network happen before the timing loop, so their cost stays out
    // of the measured time.
    const rcplan::Network network = searched_network(static_cast<std::int32_t>(state.range(0)));
    rcplan::solver::SearchState search(network);
    rcplan::RandomSource random;
    std::int64_t sum = 0;
    for (auto _ : state)
        sum += search.price_flip(random.below(network.cell_count()));
    // Using the sum keeps the compiler from dropping the pricing calls, whose results nothing else
    // reads.
    benchmark::DoNotOptimize(sum);
    state.counters["whole"] = static_cast<double>(search.whole_pricings());
}
BENCHMARK(BM_PriceFlip)->Arg(4)->Arg(10)->Arg(50)->Arg(100);

// The same under the literature's model: on masks up to 10 x 10, by change above.
void BM_PriceFlipLiterature(benchmark::State& state)
{
    const rcplan::Network network =
        searched_network(static_cast<std::int32_t>(state.range(0)), rcplan::CostModel::literature);
    // The model must match the one passed to searched_network; otherwise the flips would be priced
    // on a layout searched for under the other model.
    rcplan::solver::SearchState search(network, rcplan::CostModel::literature);
    rcplan::RandomSource random;
    std::int64_t sum = 0;
    for (auto _ : state)
        sum += search.price_flip(random.below(network.cell_count()));
    benchmark::DoNotOptimize(sum);
    state.counters["whole"] = static_cast<double>(search.whole_pricings());
}
BENCHMARK(BM_PriceFlipLiterature)->Arg(4)->Arg(10)->Arg(50)->Arg(100);

void BM_WholePricing(benchmark::State& state)
{
    rcplan::Network network = searched_network(static_cast<std::int32_t>(state.range(0)));
    std::atomic<std::int64_t> count{0};
    rcplan::LayoutCost cost(count);
    std::vector<std::int32_t> layout = network.layout();
    rcplan::RandomSource random;
    double sum = 0;
    for (auto _ : state) {
        const std::int32_t p = random.below(network.cell_count());
        layout[static_cast<std::size_t>(p)] ^= 1;
        sum += cost.layout_cost(network, layout);
        // The second XOR undoes the first, so each iteration prices a layout exactly one flip away
        // from the searched one. Without it the flips would pile up and the layout would drift
        // towards a random one.
        layout[static_cast<std::size_t>(p)] ^= 1;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_WholePricing)->Arg(4)->Arg(10)->Arg(50)->Arg(100);

} // namespace
