#include "ga/ga_tables.h"

#include "ga/ga_parameters.h"

namespace rcplan::ga {

void ChromosomeTable::resize(std::int32_t rows, std::int32_t cell_count)
{
    rows_ = rows;
    cell_count_ = cell_count;
    genes_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cell_count), 0);
}

void GaTables::resize(std::int32_t cell_count, std::int32_t iteration_count)
{
    population.resize(population_capacity, cell_count);
    offspring.resize(population_capacity, cell_count);
    cost_table.assign(population_capacity, CostEntry{});
    generation_stats.assign(static_cast<std::size_t>(iteration_count < 0 ? 0 : iteration_count), GenerationStats{});
}

} // namespace rcplan::ga
