#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "experiment/run_context.h"
#include "ga/ga_parameters.h"
#include "ga/ga_tables.h"
#include "ga/population.h"

namespace rcplan::ga {

// One run in progress: what every step of the generation loop works on.
struct GaRun {
    GaRun(RunContext& run_context, const GaParameters& run_parameters, GaTables& run_tables)
        : context(run_context), parameters(run_parameters), tables(run_tables),
          tracing(run_context.display.wants_trace()),
          pricer(run_context.network, run_context.evaluation_count, run_parameters.threads, run_context.cost.model())
    {
        breeding.reset(run_parameters.population_size, run_parameters.cell_count());
    }

    RunContext& context;
    const GaParameters& parameters;
    GaTables& tables;
    bool tracing;        // false: no trace line is built at all
    std::string line;    // the trace line being built, reused
    Breeding breeding;   // the next population as drawn; the pricer reads it
    PopulationPricer pricer;  // its threads live as long as the run

    std::int32_t population_size() const noexcept { return parameters.population_size; }
    std::int32_t cell_count() const noexcept { return parameters.cell_count(); }

    // Row i of the sorted population: the population row named by cost entry i.
    std::span<const std::int32_t> sorted_row(std::int32_t i) const noexcept
    {
        return tables.population.row(tables.cost_table[static_cast<std::size_t>(i)].index);
    }

    // Trace output; each call is a no-op without tracing.
    void trace(std::string_view text);
    // "Chromosom <number>:" and then the genes, with "       Total Cost=<cost>"
    // after them when `cost` is given.
    void trace_chromosome(std::int32_t number, std::span<const std::int32_t> genes);
    void trace_chromosome(std::int32_t number, std::span<const std::int32_t> genes, double cost);

private:
    void start_chromosome_trace(std::int32_t number, std::span<const std::int32_t> genes);
};

} // namespace rcplan::ga
