#include "ga/population.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "core/network_file.h"
#include "ga/ga_run.h"

namespace rcplan::ga {

namespace {

// Fewest cells worth handing to one more thread: about 100 microseconds of
// pricing, well above the cost of waking a thread for it.
constexpr std::int64_t cells_per_thread = 4096;

// Runs `price`, adding the wall-clock time it takes to evaluation_time when
// benchmarks ask for it.
template <typename Price>
auto timed(GaTables& tables, Price price)
{
    if (!tables.time_evaluations)
        return price();
    const auto start = std::chrono::steady_clock::now();
    auto result = price();
    tables.evaluation_time += std::chrono::steady_clock::now() - start;
    return result;
}

// Copies the network's reporting flags into `row`.
void copy_layout(const Network& network, std::span<std::int32_t> row)
{
    const auto cells = network.cells();
    std::transform(cells.begin(), cells.end(), row.begin(), [](const Cell& cell) { return cell.reporting; });
}

} // namespace

PopulationPricer::PopulationPricer(const Network& network, std::atomic<std::int64_t>& evaluation_count,
                                   LayoutCost& run_cost, unsigned threads)
    : network_(network), run_cost_(run_cost), pool_(threads)
{
    helper_costs_.reserve(pool_.thread_count() - 1);
    for (unsigned i = 1; i < pool_.thread_count(); ++i)
        helper_costs_.emplace_back(evaluation_count);
}

std::span<const double> PopulationPricer::price(const ChromosomeTable& table, std::int32_t first, std::int32_t count)
{
    costs_.resize(static_cast<std::size_t>(std::max(count, 0)));
    const std::int64_t cells = std::int64_t{count} * table.cell_count();
    const auto workers = static_cast<unsigned>(std::clamp<std::int64_t>(cells / cells_per_thread, 1, 1024));
    pool_.run(costs_.size(), workers, [&](unsigned worker, std::size_t item) {
        LayoutCost& cost = worker == 0 ? run_cost_ : helper_costs_[worker - 1];
        costs_[item] = cost.layout_cost(network_, table.row(first + static_cast<std::int32_t>(item)));
    });
    return costs_;
}

void generate_initial_population(GaRun& run)
{
    RunContext& context = run.context;
    GaTables& tables = run.tables;
    const std::filesystem::path generated_file = context.result_folder / generated_network_file_name;
    const std::int32_t size = run.population_size();
    run.trace("-----------Genererowanie populacji poczatkowej");
    if (size <= 0)
        return;

    // The first layout is priced at once: a network that cannot be priced fails
    // after one preparation, before any other is drawn or written.
    prepare_network(context.network, context.random, context.generate_weights, context.random_network,
                    generated_file);
    const double first_cost = timed(tables, [&] { return context.cost.layout_cost(context.network); });
    std::span<std::int32_t> first_row = tables.population.row(0);
    copy_layout(context.network, first_row);
    tables.run_best_cost = first_cost;
    tables.run_best_layout.clear();
    append_layout_text(tables.run_best_layout, first_row);
    tables.run_best_generation = 0;
    tables.cost_table[0] = {first_cost, 0};
    run.trace_chromosome(1, first_row, first_cost);

    // The preparations draw on this thread, one after another; the layouts they
    // leave are then priced together. The weights stay as the first preparation
    // left them. When a preparation fails (the generated-network file cannot be
    // written), the rows prepared before it are still priced and traced.
    std::int32_t prepared = 1;
    std::exception_ptr failure;
    try {
        for (; prepared < size; ++prepared) {
            prepare_network(context.network, context.random, context.generate_weights, context.random_network,
                            generated_file);
            copy_layout(context.network, tables.population.row(prepared));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    const std::span<const double> costs =
        timed(tables, [&] { return run.pricer.price(tables.population, 1, prepared - 1); });
    for (std::int32_t k = 1; k < prepared; ++k) {
        const double cost = costs[static_cast<std::size_t>(k - 1)];
        tables.cost_table[static_cast<std::size_t>(k)] = {cost, k};
        run.trace_chromosome(k + 1, tables.population.row(k), cost);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void evaluate_population(GaRun& run, std::int32_t generation)
{
    RunContext& context = run.context;
    GaTables& tables = run.tables;
    const std::int32_t size = run.population_size();
    const std::span<const double> costs = timed(tables, [&] { return run.pricer.price(tables.population, 0, size); });
    // The best of the run, the cost table and the trace take the rows in order,
    // as one thread pricing them one after another would.
    for (std::int32_t k = 0; k < size; ++k) {
        const std::span<const std::int32_t> row = tables.population.row(k);
        const double cost = costs[static_cast<std::size_t>(k)];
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
