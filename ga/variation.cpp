#include "ga/variation.h"

#include <algorithm>
#include <cmath>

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
    for (std::int32_t i = first_open_row(run.parameters); i < run.population_size() - 1; ++i)
        mutate_genes(run.tables.population.row(i), random, probability);
}

void mutate_genes(std::span<std::int32_t> genes, RandomSource& random, double probability)
{
    // A real draw r = state / 2^32 is below p exactly when the state is below
    // p * 2^32 (exact in a double), i.e. below its ceiling as an integer.
    const auto threshold = static_cast<std::uint64_t>(std::ceil(probability * 4294967296.0));
    const auto flip = [](std::int32_t& gene) { gene = gene == 1 ? 0 : 1; };

    // The states of the next `lanes` draws are advanced `lanes` draws at a time
    // (s' = A^lanes * s + C), so the chains of the generator run side by side;
    // gene i still gets draw i.
    constexpr std::size_t lanes = 8;
    std::uint32_t multiplier[lanes + 1];
    std::uint32_t increment[lanes + 1];
    multiplier[0] = 1;
    increment[0] = 0;
    for (std::size_t k = 1; k <= lanes; ++k) {
        multiplier[k] = multiplier[k - 1] * 134775813u;
        increment[k] = increment[k - 1] * 134775813u + 1u;
    }
    std::size_t i = 0;
    if (genes.size() >= lanes) {
        std::uint32_t state[lanes];
        for (std::size_t k = 0; k < lanes; ++k)
            state[k] = multiplier[k + 1] * random.seed + increment[k + 1];
        for (;;) {
            for (std::size_t k = 0; k < lanes; ++k)
                if (state[k] < threshold)
                    flip(genes[i + k]);
            i += lanes;
            if (genes.size() - i < lanes)
                break;
            for (std::size_t k = 0; k < lanes; ++k)
                state[k] = multiplier[lanes] * state[k] + increment[lanes];
        }
        random.seed = state[lanes - 1];
    }
    for (; i < genes.size(); ++i)
        if (random.advance() < threshold)
            flip(genes[i]);
}

} // namespace rcplan::ga
