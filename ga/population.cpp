#include "ga/population.h"

#include <algorithm>

#include "core/network_file.h"

namespace rcplan::ga {

namespace {

// Prices a layout, timing it for benchmarks when asked.
template <typename Price>
double timed(GaTables& tables, Price price)
{
    if (!tables.time_evaluations)
        return price();
    const auto start = std::chrono::steady_clock::now();
    const double cost = price();
    tables.evaluation_time += std::chrono::steady_clock::now() - start;
    return cost;
}

} // namespace

void generate_initial_population(GaRun& run)
{
    RunContext& context = run.context;
    GaTables& tables = run.tables;
    const std::filesystem::path generated_file = context.result_folder / generated_network_file_name;
    run.trace("-----------Genererowanie populacji poczatkowej");
    for (std::int32_t k = 0; k < run.population_size(); ++k) {
        prepare_network(context.network, context.random, context.generate_weights, context.random_network,
                        generated_file);
        const double cost = timed(tables, [&] { return context.cost.layout_cost(context.network); });
        std::span<std::int32_t> row = tables.population.row(k);
        const auto cells = context.network.cells();
        std::transform(cells.begin(), cells.end(), row.begin(), [](const Cell& cell) { return cell.reporting; });
        if (k == 0) {
            tables.run_best_cost = cost;
            tables.run_best_layout.clear();
            append_layout_text(tables.run_best_layout, row);
            tables.run_best_generation = 0;
        }
        tables.cost_table[static_cast<std::size_t>(k)] = {cost, k};
        run.trace_chromosome(k + 1, row, cost);
    }
}

void evaluate_population(GaRun& run, std::int32_t generation)
{
    RunContext& context = run.context;
    GaTables& tables = run.tables;
    const std::int32_t size = run.population_size();
    for (std::int32_t k = 0; k < size; ++k) {
        const std::span<const std::int32_t> row = tables.population.row(k);
        const double cost = timed(tables, [&] { return context.cost.layout_cost(context.network, row); });
        if (cost < tables.run_best_cost) {
            tables.run_best_cost = cost;
            tables.run_best_layout.clear();
            append_layout_text(tables.run_best_layout, row);
            tables.run_best_generation = generation;
        }
        tables.cost_table[static_cast<std::size_t>(k)] = {cost, k};
        run.trace_chromosome(k + 1, row, cost);
    }
    // The network is the evaluation buffer: it ends holding the last row priced.
    if (size > 0)
        context.network.set_layout(tables.population.row(size - 1));
}

void sort_population(GaRun& run)
{
    std::vector<CostEntry>& entries = run.tables.cost_table;
    const std::int32_t size = run.population_size();
    for (std::int32_t pass = 0; pass < size; ++pass) {
        for (std::int32_t i = 0; i + 1 < size; ++i) {
            CostEntry& a = entries[static_cast<std::size_t>(i)];
            CostEntry& b = entries[static_cast<std::size_t>(i + 1)];
            if (a.cost > b.cost)
                std::swap(a, b);
        }
    }
    if (!run.tracing)
        return;
    run.trace("-----------Sortowanie populacji:");
    for (std::int32_t i = 0; i < size; ++i) {
        const CostEntry& entry = entries[static_cast<std::size_t>(i)];
        run.trace_chromosome(entry.index + 1, run.sorted_row(i), entry.cost);
    }
}

} // namespace rcplan::ga
