#include "ga/variation.h"

#include <algorithm>

#include "ga/selection.h"

namespace rcplan::ga {

namespace {

void trace_rows(GaRun& run, std::string_view header)
{
    if (!run.tracing)
        return;
    run.trace(header);
    for (std::int32_t k = 0; k < run.population_size(); ++k)
        run.trace_chromosome(k + 1, run.tables.population.row(k));
}

} // namespace

std::int32_t first_open_row(const GaParameters& parameters)
{
    if (parameters.selection_mode == SelectionMode::elite)
        return 0;
    const std::int32_t protected_rows = elite_count(parameters.population_size, parameters.elite_fraction);
    return protected_rows % 2 == 0 ? protected_rows : protected_rows + 1;
}

void trace_selected_population(GaRun& run) { trace_rows(run, "-----------Populacja po selekcji:"); }

void trace_new_population(GaRun& run) { trace_rows(run, "-----------Populacja po selekcji,krzyzowaniu i mutacji"); }

void one_point_crossover(GaRun& run)
{
    run.trace("-----------Krzyżowanie:");
    RandomSource& random = run.context.random;
    const std::int32_t cells = run.cell_count();
    const double probability = run.parameters.crossover_probability;
    for (std::int32_t i = first_open_row(run.parameters); i < run.population_size() - 1; i += 2) {
        if (random.real() > probability)
            continue;
        const std::int32_t cut = random.below(cells);
        if (run.tracing) {
            run.line.assign("Punkt krzyżowania dla chromosomów ");
            run.line += std::to_string(i + 1);
            run.line += ',';
            run.line += std::to_string(i + 2);
            run.line += " :";
            run.line += std::to_string(cut);
            run.trace(run.line);
        }
        // The rows hold the two parents; exchanging their tails in place leaves
        // child A in row i and child B in row i + 1.
        const std::span<std::int32_t> a = run.tables.population.row(i);
        const std::span<std::int32_t> b = run.tables.population.row(i + 1);
        std::swap_ranges(a.begin() + cut, a.end(), b.begin() + cut);
    }
}

void mutation(GaRun& run)
{
    RandomSource& random = run.context.random;
    const double probability = run.parameters.mutation_probability;
    for (std::int32_t i = first_open_row(run.parameters); i < run.population_size() - 1; ++i) {
        for (std::int32_t& gene : run.tables.population.row(i))
            if (random.real() < probability)
                gene = gene == 1 ? 0 : 1;
    }
}

} // namespace rcplan::ga
