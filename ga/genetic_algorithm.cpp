#include "ga/genetic_algorithm.h"

#include <algorithm>
#include <chrono>

#include "core/number_text.h"
#include "experiment/run_method.h"
#include "ga/generation_loop.h"
#include "ga/population.h"
#include "ga/selection.h"
#include "ga/variation.h"

namespace rcplan::ga {

double generation_minimum(const GaRun& run)
{
    const std::vector<CostEntry>& entries = run.tables.cost_table;
    double value = entries[0].cost;
    for (std::int32_t i = 0; i < run.population_size(); ++i)
        if (entries[static_cast<std::size_t>(i)].cost < value)
            value = entries[static_cast<std::size_t>(i)].cost;
    return value;
}

double generation_maximum(const GaRun& run)
{
    const std::vector<CostEntry>& entries = run.tables.cost_table;
    double value = entries[0].cost;
    for (std::int32_t i = 0; i < run.population_size(); ++i)
        if (entries[static_cast<std::size_t>(i)].cost > value)
            value = entries[static_cast<std::size_t>(i)].cost;
    return value;
}

double generation_average(const GaRun& run)
{
    const std::vector<CostEntry>& entries = run.tables.cost_table;
    double sum = 0;
    for (std::int32_t i = 0; i < run.population_size(); ++i)
        sum += entries[static_cast<std::size_t>(i)].cost;
    return sum / run.population_size();
}

namespace {

void take_statistics(GaRun& run, eksperyment& record, std::int32_t g)
{
    const auto at = static_cast<std::size_t>(g);
    GenerationStats& stats = run.tables.generation_stats[at];
    HistoryPoint& point = record.stats[at];
    point.generation = g;
    stats.minimum = generation_minimum(run);
    point.minimum = stats.minimum;
    stats.maximum = generation_maximum(run);
    point.maximum = stats.maximum;
    stats.average = generation_average(run);
    point.average = stats.average;
}

void show_statistics(GaRun& run, std::int32_t k, const GenerationStats& stats)
{
    RunDisplay& display = run.context.display;
    const double x = k;
    display.add_chart_point(ChartSeries::min, x, stats.minimum);
    display.add_chart_point(ChartSeries::max, x, stats.maximum);
    display.add_chart_point(ChartSeries::average, x, stats.average);
    run.context.data_file.write_line(k, stats.minimum, stats.maximum, stats.average);
}

// Mutation, and the new population bred from the plan on the pricing threads
// behind it: a row is bred and priced as soon as its plan is final (rows before
// first_open_row and the last row are final after crossover), while the draws go
// on here in their order. The population after the last generation is bred but
// never priced, and nothing is priced once a stop has been asked for. The tables
// swap at once; the new rows may be read only once the pricer's job is waited for
// (here when they are not priced or are traced, else by evaluate_population or
// cancel).
void mutate_and_breed(GaRun& run, std::int32_t g, std::chrono::steady_clock::time_point draws_start)
{
    PopulationPricer& pricer = run.pricer;
    GaTables& tables = run.tables;
    const bool price_next = g + 1 < run.parameters.iteration_count &&
                            !run.context.stop_requested.load(std::memory_order_relaxed);
    const std::int32_t size = run.population_size();
    pricer.breed(tables.population, run.breeding, tables.offspring, size, price_next);
    pricer.release(std::min(first_open_row(run.parameters), size));
    draw_mutation(run, [&pricer](std::int32_t rows) { pricer.release(rows); });
    pricer.release(size);
    if (tables.time_evaluations)
        tables.draw_time += std::chrono::steady_clock::now() - draws_start;
    swap(tables.population, tables.offspring);
    if (!price_next || run.tracing)
        pricer.complete();
}

} // namespace

void run_generation(GaRun& run, eksperyment& record, std::int32_t g)
{
    RunDisplay& display = run.context.display;
    const std::int32_t k = g + 1;
    const std::int32_t n = run.parameters.network_size;
    // A display whose trace is full stops wanting lines; then none is built.
    run.tracing = display.wants_trace();
    if (run.tracing) {
        run.line.assign("--------------------------------------------Populacja nr: ");
        run.line += std::to_string(k);
        run.line += "---------------------------------------";
        run.trace(run.line);
    }
    display.set_view_caption("Network" + std::to_string(n) + "x" + std::to_string(n) + " Krok algorytmu: " +
                             std::to_string(k));
    display.set_step_label(std::to_string(g));
    display.repaint();

    evaluate_population(run, g);
    take_statistics(run, record, g);
    show_statistics(run, k, run.tables.generation_stats[static_cast<std::size_t>(g)]);
    sort_population(run);
    if (run.parameters.selection_mode == SelectionMode::elite)
        record_excluded_costs(run);
    display.show_layout(run.sorted_row(0), n);

    const auto draws_start =
        run.tables.time_evaluations ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    select_mating_pool(run);
    trace_selected_population(run);
    draw_crossover(run);
    mutate_and_breed(run, g, draws_start);
    trace_new_population(run);

    display.cost_line("Populacja nr:" + std::to_string(k) + ":" +
                      format_number(run.tables.generation_stats[static_cast<std::size_t>(g)].minimum,
                                    run.context.decimal_separator));
}

void fill_record(GaRun& run, eksperyment& record)
{
    const GaParameters& parameters = run.parameters;
    const char separator = run.context.decimal_separator;
    record.method = RunMethod::ga;
    record.population_size = std::to_string(parameters.population_size);
    record.iteration_count = std::to_string(parameters.iteration_count);
    record.network_size = std::to_string(parameters.network_size);
    record.mutation_probability = format_number(parameters.mutation_probability, separator);
    record.crossover_probability = format_number(parameters.crossover_probability, separator);
    record.selection_mode = std::string(selection_mode_record_text(parameters.selection_mode));
    record.elite_size = elite_text(parameters);
    record.selection_method = std::string(selection_method_text(parameters.selection_method));
    record.best_generation = std::to_string(run.tables.run_best_generation + 1);
    record.best_layout = run.tables.run_best_layout;
    record.best_cost = format_number(run.tables.run_best_cost, separator);
}

bool run_genetic_algorithm(RunContext& context, const GaParameters& parameters, GaTables& tables)
{
    GaRun run(context, parameters, tables);
    generate_initial_population(run);

    const std::size_t history_index = context.history.size();
    append_record(context.history, parameters.iteration_count, context.cost.model());
    if (parameters.selection_mode == SelectionMode::elite) {
        tables.excluded_costs.clear();
        tables.non_elite_count = parameters.population_size - parameters.elite_size;
    }
    const std::string start_text = context.clock();

    std::int32_t completed = 0;
    for (; completed < parameters.iteration_count; ++completed) {
        if (context.stop_requested.load(std::memory_order_relaxed))
            break;
        // The record is addressed afresh: nothing else appends while the run is busy,
        // but a reference must not outlive a reallocation of the history.
        run_generation(run, context.history[history_index], completed);
        context.display.progress(completed + 1, parameters.iteration_count);
    }
    const bool finished = completed == parameters.iteration_count;
    eksperyment& record = context.history[history_index];
    if (!finished) {
        run.pricer.cancel();  // the generation priced ahead is not run
        run.trace(stopped_trace_line);
        record.stats.resize(static_cast<std::size_t>(completed));
        record.completed_count = std::to_string(completed);
        write_range_file(context.result_folder, completed);
    }

    context.display.set_step_label(std::to_string(completed));
    context.display.enable_chart_button();
    write_best_layout(context.result_folder, tables.run_best_layout, tables.run_best_cost, context.decimal_separator);
    fill_record(run, record);

    context.elapsed_time = measure_elapsed_time(start_text, context.clock());
    record.elapsed_time = context.elapsed_time;
    record.evaluations = std::to_string(context.evaluation_count.load());
    return finished;
}

} // namespace rcplan::ga
