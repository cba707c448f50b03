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
constexpr std::string_view selection_method_text(SelectionMethod method) noexcept
{
    switch (method) {
    case SelectionMethod::roulette:
        return "ruletkowa";
    case SelectionMethod::ranking:
        return "rankingowa";
    case SelectionMethod::tournament:
        return "turniejowa";
    }
    return "ruletkowa";
}

// What the genetic algorithm runs with: plain typed values. The run command builds
// them from the checked inputs of the main window; anything else that runs the
// method (a benchmark, a sweep) fills them directly. Requires
// 1 <= iteration_count, 4 <= network_size, 2 <= population_size <= capacity; in
// elite mode 1 <= elite_size <= population_size, in standard mode
// 0 <= elite_percent <= 100; both probabilities in (0, 1].
struct GaParameters {
    std::int32_t iteration_count = 0;
    std::int32_t network_size = 0;
    std::int32_t population_size = 0;
    SelectionMode selection_mode = SelectionMode::standard;
    SelectionMethod selection_method = SelectionMethod::roulette;
    // The elite, one field per mode: elite mode draws the mating pool from the best
    // elite_size chromosomes; standard mode carries the best elite_percent per cent
    // of the population over unchanged.
    std::int32_t elite_size = 0;
    std::int32_t elite_percent = 0;
    double crossover_probability = 0;
    double mutation_probability = 0;
    unsigned threads = 0;              // population pricing threads; 0 = all cores

    std::int32_t cell_count() const noexcept { return network_size * network_size; }
    // Standard mode's protected share: the double nearest to elite_percent / 100.
    double elite_fraction() const noexcept { return static_cast<double>(elite_percent) / 100.0; }
};

// The record's text of the elite: "<elite_size> chromosomów" in elite mode,
// "<elite_percent>% populacji" in standard mode.
std::string elite_text(const GaParameters& parameters);

// The record's text of the selection mode: "Selekcja z elity" or "Z elitą".
std::string_view selection_mode_record_text(SelectionMode mode) noexcept;

// Rows of the population tables: the largest population the lists offer.
inline constexpr std::int32_t population_capacity = 100;

} // namespace rcplan::ga
