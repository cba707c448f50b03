/*
 * Sizes the run's tables and turns a breeding plan into genes. The plan refers to rows by index,
 * and breed_row writes only to `target`, so rows can be bred in any order while `source` stays
 * unchanged.
 */
#include "ga/ga_tables.h"

#include <algorithm>

#include "ga/ga_parameters.h"

namespace rcplan::ga {

void ChromosomeTable::resize(std::int32_t rows, std::int32_t cell_count)
{
    rows_ = rows;
    cell_count_ = cell_count;
    genes_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cell_count), 0);
}

void Breeding::reset(std::int32_t rows, std::int32_t cell_count)
{
    const auto count = static_cast<std::size_t>(rows < 0 ? 0 : rows);
    parent.resize(count);
    partner.resize(count);
    // A cut at cell_count leaves no tail for the partner to supply, so the row copies its parent
    // whole.
    cut.assign(count, cell_count);
    flips.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        parent[i] = static_cast<std::int32_t>(i);
        partner[i] = static_cast<std::int32_t>(i);
        flips[i].clear();
    }
}

void Breeding::breed_row(const std::int32_t* source, std::int32_t cell_count, std::int32_t row,
                         std::int32_t* target) const noexcept
{
    const auto r = static_cast<std::size_t>(row);
    const auto cells = static_cast<std::size_t>(cell_count);
    const std::int32_t* own = source + static_cast<std::size_t>(parent[r]) * cells;
    // partner[r] names a new row, not a population row, hence the second lookup: with parent = {4,
    // 2} and partner[0] = 1, new row 0 takes its tail from population row 2.
    const std::int32_t* other = source + static_cast<std::size_t>(parent[static_cast<std::size_t>(partner[r])]) * cells;
    const auto split = static_cast<std::size_t>(cut[r]);
    std::copy(own, own + split, target);
    std::copy(other + split, other + cells, target + split);
    // Positions index the crossed row, so flipping comes after both copies, which would otherwise
    // overwrite it.
    for (const std::int32_t position : flips[r]) {
        std::int32_t& gene = target[static_cast<std::size_t>(position)];
        gene = gene == 1 ? 0 : 1;
    }
}

void GaTables::resize(std::int32_t cell_count, std::int32_t iteration_count)
{
    population.resize(population_capacity, cell_count);
    offspring.resize(population_capacity, cell_count);
    cost_table.assign(population_capacity, CostEntry{});
    generation_stats.assign(static_cast<std::size_t>(iteration_count < 0 ? 0 : iteration_count), GenerationStats{});
}

} // namespace rcplan::ga
