#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rcplan::ga {

// The selection mode, the caption of Label13.
inline constexpr std::string_view standard_mode_text = "standardowy";
inline constexpr std::string_view elite_mode_text = "z elity";

enum class SelectionMode { standard, elite };

// The radio buttons of "Metoda selekcji": ruletkowa, rankingowa, turniejowa.
enum class SelectionMethod { roulette, ranking, tournament };

// "ruletkowa", "rankingowa" or "turniejowa".
std::string_view selection_method_text(SelectionMethod method) noexcept;

// What the run command hands to the genetic algorithm, read and checked from the
// main window. Requires 2 <= population_size <= capacity; in elite mode
// 1 <= elite_size <= population_size; both probabilities in (0, 1].
struct GaParameters {
    std::int32_t iteration_count = 0;
    std::int32_t network_size = 0;
    std::int32_t population_size = 0;
    SelectionMode selection_mode = SelectionMode::standard;
    SelectionMethod selection_method = SelectionMethod::roulette;
    std::int32_t elite_size = 0;       // elite mode: chromosomes the pool is drawn from
    std::string elite_size_text;       // elite mode: the list text, as the record shows it
    std::int32_t elite_percent = 0;    // standard mode: protected share of the population
    double elite_fraction = 0;         // elite_percent / 100
    double crossover_probability = 0;
    double mutation_probability = 0;

    std::int32_t cell_count() const noexcept { return network_size * network_size; }
};

// Rows of the population tables: the largest population the lists offer.
inline constexpr std::int32_t population_capacity = 100;

} // namespace rcplan::ga
