// Whole tabu search runs of 50 steps over the whole neighbourhood, without a
// trace: single moves on a 30 x 30 network and pair moves on a 10 x 10 one; and
// runs of one step, single moves on 100 x 100 and pair moves on 30 x 30; each on
// one thread and on more, up to every core; under both cost models. The runs are identical whatever the
// thread count; only the time differs. Compare the real times for the speed-up:
//
//   tabu_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/cost/cost_model.h"
#include "core/network.h"
#include "core/network_file.h"
#include "core/random_source.h"
#include "experiment/eksperyment.h"
#include "experiment/result_files.h"
#include "experiment/run_context.h"
#include "experiment/run_display.h"
#include "tabu/tabu_search.h"

namespace {

using namespace rcplan;

// A network drawn like a random preparation (flags, call weights 0..99, update
// weights 0..199), the same one every time.
Network drawn_network(std::int32_t size)
{
    RandomSource random;
    random.seed = 1;
    return generate_network(size, random);
}

void tabu_run(benchmark::State& state, std::int32_t network_size, tabu::NeighbourhoodKind neighbourhood_operator,
              std::int32_t steps = 50, CostModel model = CostModel::rcplan)
{
    const auto threads = static_cast<unsigned>(state.range(0));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("rcplan_tabu_bench_" + std::to_string(::getpid())) / "Files";
    std::filesystem::create_directories(folder);

    const Network start = drawn_network(network_size);
    Network network = start;
    RandomSource random;
    std::atomic<std::int64_t> evaluation_count{0};
    CostFunction cost(evaluation_count, model);
    bool generate_weights = false;
    DataFile data_file;
    History history;
    SilentDisplay display;
    std::atomic<bool> stop_requested{false};
    std::string elapsed_time;
    RunContext context{network,  random,    evaluation_count, cost,           generate_weights, false,
                       data_file, history,  display,          stop_requested, '.',              folder,
                       elapsed_time};

    TabuParameters parameters;
    parameters.iteration_count = steps;
    parameters.network_size = network_size;
    parameters.neighbourhood_operator = neighbourhood_operator;
    parameters.neighbourhood_size = tabu::NeighbourhoodSize::whole;
    parameters.tabu_interval = 5;
    parameters.threads = threads;

    std::int64_t evaluations = 0;
    for (auto _ : state) {
        network = start;  // a loaded network: the same start layout every run
        evaluation_count = 0;
        history.clear();
        data_file.open(folder);
        run_tabu_search(context, parameters);
        data_file.close();
        evaluations += evaluation_count.load();
    }
    state.counters["threads"] = static_cast<double>(threads);
    state.counters["evaluations/s"] = benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
    std::error_code ignored;
    std::filesystem::remove_all(folder.parent_path(), ignored);
}

void thread_counts(benchmark::internal::Benchmark* benchmark)
{
    const auto cores = static_cast<std::int64_t>(std::max(1u, std::thread::hardware_concurrency()));
    for (std::int64_t threads = 1; threads < cores; threads *= 2)
        benchmark->Arg(threads);
    benchmark->Arg(cores);
}

void BM_TabuSingleMovesWhole30(benchmark::State& state) { tabu_run(state, 30, tabu::NeighbourhoodKind::single_moves); }
void BM_TabuPairMovesWhole10(benchmark::State& state) { tabu_run(state, 10, tabu::NeighbourhoodKind::pair_moves); }
// Single steps over the whole neighbourhood of a random start layout: 10,000
// single moves on 100 x 100, 404,550 pairs on 30 x 30.
void BM_TabuSingleMovesStep100(benchmark::State& state)
{
    tabu_run(state, 100, tabu::NeighbourhoodKind::single_moves, 1);
}
void BM_TabuPairMovesStep30(benchmark::State& state) { tabu_run(state, 30, tabu::NeighbourhoodKind::pair_moves, 1); }
// The same runs under the literature's model.
void BM_TabuSingleMovesWhole30Literature(benchmark::State& state)
{
    tabu_run(state, 30, tabu::NeighbourhoodKind::single_moves, 50, CostModel::literature);
}
void BM_TabuPairMovesWhole10Literature(benchmark::State& state)
{
    tabu_run(state, 10, tabu::NeighbourhoodKind::pair_moves, 50, CostModel::literature);
}
void BM_TabuSingleMovesStep100Literature(benchmark::State& state)
{
    tabu_run(state, 100, tabu::NeighbourhoodKind::single_moves, 1, CostModel::literature);
}
void BM_TabuPairMovesStep30Literature(benchmark::State& state)
{
    tabu_run(state, 30, tabu::NeighbourhoodKind::pair_moves, 1, CostModel::literature);
}

BENCHMARK(BM_TabuSingleMovesWhole30)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabuPairMovesWhole10)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabuSingleMovesStep100)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabuPairMovesStep30)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabuSingleMovesWhole30Literature)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabuPairMovesWhole10Literature)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabuSingleMovesStep100Literature)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabuPairMovesStep30Literature)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
