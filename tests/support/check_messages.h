/*
 * Holds the exact texts that tests expect from the input checks: whole messages as constants, and
 * prefixes that not_integer and not_floating complete with the rejected text.
 */
#pragma once

#include <string>
#include <string_view>

// The messages of the run's input checks, as the window and the command line show them.
namespace rcplan::testing::check_messages {

// Some words carry Polish letters and others do not, as in "Blędny" and "Wielkosc". Comparisons
// with these constants depend on each character, so spelling them alike would break a match.
inline constexpr const char* seed_parameter = "Blędny parametr w Generator liczb!!!";
inline constexpr const char* population_parameter = "Blędny parametr w Wielkosc populacji!!!";
inline constexpr const char* elite_size_parameter = "Blędny parametr w Wielkosc elity!!!";
inline constexpr const char* elite_percent_parameter = "Blędny parametr w Ilosc elity!!!";
// Constants ending in _range say "zakres" and those ending in _parameter say "parametr"; a field
// may have both, as the initial set does.
inline constexpr const char* ga_iterations_range = "Blędny zakres w Ilosc wykonan AG!!!";
inline constexpr const char* tabu_iterations_range = "Blędny zakres w Ilosc wykonan TS!!!";
inline constexpr const char* network_size_range = "Blędny zakres w Rozmiar sieci!!!";
inline constexpr const char* crossover_range = "Blędny zakres w Prawdopodobieństwo krzyżowania!!!";
inline constexpr const char* mutation_range = "Blędny zakres w Prawdopodobieństwo mutacji!!!";
inline constexpr const char* operator_parameter = "Blędny parametr w Operator sąsiedztwa!!!";
inline constexpr const char* neighbourhood_parameter = "Blędny parametr w Rozmiar sąsiedztwa!!!";
inline constexpr const char* initial_set_parameter = "Blędny parametr w Początkowa wielkosc zbioru!!!";
inline constexpr const char* initial_set_range = "Blędny zakres w Początkowa wielkosc zbioru!!!";
inline constexpr const char* tabu_interval_parameter = "Blędny parametr w Interwal czasowy!!!";
inline constexpr const char* selection_mode_parameter = "Blędny parametr w Tryb selekcji!!!";

// The fields' conversion messages: the prefix, the text in quotes, what it is not.
inline constexpr const char* ga_iterations_conversion = "Blad konwersji w Ilosc wykonan AG! ";
// Each prefix carries its own ending, "! " or ": ", because the functions below put nothing
// between it and the opening quote.
inline constexpr const char* tabu_iterations_conversion = "Blad konwersji w Ilosc wykonan metody tabu! ";
inline constexpr const char* network_size_conversion = "Blad konwersji w Rozmiar sieci: ";
inline constexpr const char* crossover_conversion = "Blad konwersji w Prawdopodobieństwo krzyżowania: ";
inline constexpr const char* mutation_conversion = "Blad konwersji w Prawdopodobieństwo mutacji: ";

// With network_size_conversion and "abc" this gives "Blad konwersji w Rozmiar sieci: 'abc' is not
// a valid integer value". An empty text leaves two quotes side by side.
inline std::string not_integer(std::string_view conversion, std::string_view text)
{
    return std::string(conversion) + "'" + std::string(text) + "' is not a valid integer value";
}
// Differs from not_integer only in the ending, so the choice between them follows the type of the
// field.
inline std::string not_floating(std::string_view conversion, std::string_view text)
{
    return std::string(conversion) + "'" + std::string(text) + "' is not a valid floating point value";
}

} // namespace rcplan::testing::check_messages
