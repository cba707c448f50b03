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

// How long a pricing thread waits busily for the next row to be released.
constexpr std::chrono::microseconds release_spin_time{30};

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
                                   unsigned threads, CostModel model)
    : network_(network), evaluation_count_(evaluation_count), pool_(threads)
{
    costs_of_workers_.reserve(pool_.thread_count());
    for (unsigned i = 0; i < pool_.thread_count(); ++i)
        costs_of_workers_.emplace_back(priced_, model);
    model_ = model;
}

// The masks take a copy of the weights, so they are made at the first pricing:
// the run draws its weights in its first preparation, after the pricer was
// made and before anything is priced on it, and keeps them to its end.
void PopulationPricer::take_masks()
{
    use_masks_ = cell_count_ == network_.cell_count() && CellMaskCost::can_stand_in(network_, model_);
    if (use_masks_ && masks_of_workers_.empty())
        for (unsigned i = 0; i < pool_.thread_count(); ++i)
            masks_of_workers_.push_back(std::make_unique<CellMaskCost>(network_, model_));
}

PopulationPricer::~PopulationPricer() { cancel(); }

void PopulationPricer::price_row(unsigned worker, std::size_t item)
{
    const auto row = static_cast<std::int32_t>(item);
    // Rows come out of the run thread one by one; a worker that is ahead waits,
    // busily for about as long as a row's mutation takes, then asleep, so that
    // on a loaded machine it does not take the processor from the run thread.
    std::int32_t released = released_.load(std::memory_order_acquire);
    if (released <= row) {
        const auto deadline = std::chrono::steady_clock::now() + release_spin_time;
        for (unsigned round = 0; released <= row; ++round) {
            if ((round & 63u) != 63u || std::chrono::steady_clock::now() < deadline)
                cpu_relax();
            else
                released_.wait(released, std::memory_order_acquire);
            released = released_.load(std::memory_order_acquire);
        }
    }
    const std::int32_t* genes = rows_ + static_cast<std::size_t>(first_ + row) * static_cast<std::size_t>(cell_count_);
    if (plan_ != nullptr)
        plan_->breed_row(parents_, cell_count_, first_ + row,
                         bred_ + static_cast<std::size_t>(first_ + row) * static_cast<std::size_t>(cell_count_));
    if (!pricing_ || cancelled_.load(std::memory_order_relaxed))
        return;
    const std::span<const std::int32_t> layout{genes, static_cast<std::size_t>(cell_count_)};
    if (use_masks_) {
        CellMaskCost& masks = *masks_of_workers_[worker];
        costs_[item] = masks.cost(masks.mask_of(layout));
        priced_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    costs_[item] = costs_of_workers_[worker].layout_cost(network_, layout);
}

void PopulationPricer::release(std::int32_t rows) noexcept
{
    released_.store(rows, std::memory_order_release);
    released_.notify_all();
}

void PopulationPricer::breed(const ChromosomeTable& source, const Breeding& plan, ChromosomeTable& target,
                             std::int32_t count, bool price_rows)
{
    cancel();
    plan_ = &plan;
    parents_ = source.data();
    pricing_ = price_rows;
    bred_ = target.data();
    start_rows(target.data(), target.cell_count(), 0, count);
}

void PopulationPricer::start_rows(const std::int32_t* rows, std::int32_t cell_count, std::int32_t first,
                                  std::int32_t count)
{
    rows_ = rows;
    cell_count_ = cell_count;
    first_ = first;
    take_masks();
    costs_.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0);
    released_.store(0, std::memory_order_relaxed);
    cancelled_.store(false, std::memory_order_relaxed);
    const std::int64_t cells = std::int64_t{count} * cell_count;
    const auto workers = static_cast<unsigned>(std::clamp<std::int64_t>(cells / cells_per_thread, 1, 1024));
    pool_.start(costs_.size(), workers, row_task_);
    started_ = true;
}

std::span<const double> PopulationPricer::price(const ChromosomeTable& table, std::int32_t first, std::int32_t count)
{
    cancel();
    plan_ = nullptr;
    parents_ = nullptr;
    bred_ = nullptr;
    pricing_ = true;
    start_rows(table.data(), table.cell_count(), first, count);
    return finish();
}

void PopulationPricer::complete()
{
    if (!started_)
        return;
    release(static_cast<std::int32_t>(costs_.size()));
    started_ = false;
    held_ = pricing_;
    try {
        pool_.wait();
    } catch (...) {
        held_ = false;
        throw;
    }
}

std::span<const double> PopulationPricer::finish()
{
    complete();
    held_ = false;
    evaluation_count_.fetch_add(static_cast<std::int64_t>(costs_.size()), std::memory_order_relaxed);
    return costs_;
}

void PopulationPricer::cancel() noexcept
{
    held_ = false;
    if (!started_)
        return;
    cancelled_.store(true, std::memory_order_relaxed);
    release(static_cast<std::int32_t>(costs_.size()));
    started_ = false;
    try {
        pool_.wait();
    } catch (...) {
        // The costs are dropped, and with them whatever went wrong computing them.
    }
}

void breed_in_place(GaRun& run)
{
    GaTables& tables = run.tables;
    const std::int32_t cells = tables.population.cell_count();
    for (std::int32_t row = 0; row < run.population_size(); ++row)
        run.breeding.breed_row(tables.population.data(), cells, row, tables.offspring.row(row).data());
    swap(tables.population, tables.offspring);
    run.breeding.reset(run.population_size(), cells);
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
    // left them. Each preparation would overwrite the generated-network file,
    // which then holds the last one: only the first and the last write it (on
    // some file systems rewriting a file waits for the disk, a hundred times over
    // for a population). When the last write fails, the rows prepared before it
    // are still priced and traced.
    std::int32_t prepared = 1;
    std::exception_ptr failure;
    try {
        for (; prepared < size; ++prepared) {
            const bool last = prepared + 1 == size;
            prepare_network(context.network, context.random, context.generate_weights, context.random_network,
                            last ? generated_file : std::filesystem::path());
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
    // The pricing may have been started while the rows were made (run_generation).
    const std::span<const double> costs = timed(tables, [&] {
        return run.pricer.has_costs() ? run.pricer.finish() : run.pricer.price(tables.population, 0, size);
    });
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
