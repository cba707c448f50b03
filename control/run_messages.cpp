/*
 * Holds the run's message texts in one constexpr table and turns a message value into printable
 * Polish text. A message carries only an id, a box kind and its arguments; the wording is looked
 * up when text() is called, which passes the table's entry through filled_text. The lookup is a
 * plain array index by id, so it depends on the table following the enumerators, and this is
 * checked at compile time. The small factory functions at the end build the message values that
 * callers collect and show.
 */
#include "control/run_messages.h"

#include <cstddef>

// The window finds the texts of this table for its translation (lupdate reads this
// file); nothing here uses Qt.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace rcplan {

namespace {

// One entry per MessageId, in the enumerators' order.
// clang-format off
constexpr MessageText messages[] = {
    {MessageId::text, "%1"},
    {MessageId::seed_parameter, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Generator liczb!!!")},
    {MessageId::population_parameter, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Wielkosc populacji!!!")},
    {MessageId::elite_size_parameter, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Wielkosc elity!!!")},
    {MessageId::elite_percent_parameter, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Ilosc elity!!!")},
    {MessageId::selection_mode_parameter, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Tryb selekcji!!!")},
    {MessageId::operator_parameter, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Operator sąsiedztwa!!!")},
    {MessageId::neighbourhood_parameter, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Rozmiar sąsiedztwa!!!")},
    {MessageId::initial_set_parameter, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Początkowa wielkosc zbioru!!!")},
    {MessageId::tabu_interval_parameter, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Interwal czasowy!!!")},
    {MessageId::ga_iterations_range, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny zakres w Ilosc wykonan AG!!!")},
    {MessageId::tabu_iterations_range, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny zakres w Ilosc wykonan TS!!!")},
    {MessageId::network_size_range, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny zakres w Rozmiar sieci!!!")},
    {MessageId::crossover_range, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny zakres w Prawdopodobieństwo krzyżowania!!!")},
    {MessageId::mutation_range, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny zakres w Prawdopodobieństwo mutacji!!!")},
    {MessageId::initial_set_range, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny zakres w Początkowa wielkosc zbioru!!!")},
    {MessageId::solve_seconds_range, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Czas rozwiązania musi wynosić od %1 do %2 sekund.")},
    {MessageId::ga_iterations_conversion, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blad konwersji w Ilosc wykonan AG! %1")},
    {MessageId::tabu_iterations_conversion, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blad konwersji w Ilosc wykonan metody tabu! %1")},
    {MessageId::network_size_conversion, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blad konwersji w Rozmiar sieci: %1")},
    {MessageId::crossover_conversion, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blad konwersji w Prawdopodobieństwo krzyżowania: %1")},
    {MessageId::mutation_conversion, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blad konwersji w Prawdopodobieństwo mutacji: %1")},
    {MessageId::solve_seconds_conversion, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blad konwersji w Czas rozwiązania: %1")},
    {MessageId::neighbourhood_too_large_whole,
     QT_TRANSLATE_NOOP("rcplan::RunMessages",
                       "Zbyt duże sąsiedztwo: \"%1\" z \"%2\" na sieci %3 x %4 to %5 sąsiadów w kroku, a tablice "
                       "przeszukiwania potrzebowałyby %6 pamięci (dopuszczalne %7). Wybierz \"zbior\" albo "
                       "mniejszą sieć."), 2},
    {MessageId::neighbourhood_too_large_set,
     QT_TRANSLATE_NOOP("rcplan::RunMessages",
                       "Zbyt duże sąsiedztwo: \"%1\" z \"%2\" na sieci %3 x %4 to %5 sąsiadów w kroku, a tablice "
                       "przeszukiwania potrzebowałyby %6 pamięci (dopuszczalne %7). Wybierz mniejszą sieć."), 2},
    {MessageId::zero_call_weight, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Suma wag wywołań w sieci wynosi 0 - nie można obliczyć kosztu.")},
    {MessageId::out_of_memory, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Brak pamięci na tablice tego przebiegu.")},
    {MessageId::network_too_large, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Plik opisuje siec wieksza niz %1 x %2 komórek - siec nie zostala wczytana.")},
    {MessageId::network_file_too_large, QT_TRANSLATE_NOOP("rcplan::RunMessages", "Plik '%1' jest za duży, by go wczytać.")},
};
// clang-format on

constexpr bool in_id_order()
{
    // Compares each entry's id with its position: the entry at index 1 must be seed_parameter,
    // whose enumerator value is 1. A swapped, repeated or skipped entry in the middle shifts an id
    // off its index and gives false.
    for (std::size_t k = 0; k < std::size(messages); ++k)
        if (static_cast<std::size_t>(messages[k].id) != k)
            return false;
    return true;
}
// message_text indexes without searching, so a wrong order would silently show another message's
// text; here it stops the build instead.
static_assert(in_id_order(), "one message per id, in the ids' order");
// The order check alone accepts a table that ends too early, because the entries present still
// match their positions. Pinning the last entry to the last enumerator closes that gap. When an id
// is appended to the enum, this line must name the new one, or a forgotten entry compiles and
// message_text reads past the array.
static_assert(messages[std::size(messages) - 1].id == MessageId::network_file_too_large,
              "every id has its message");

} // namespace

// The initializer is a constant expression, so the view is ready before any dynamic initialization
// in other source files. It points at the table's string literal, which lives as long as the
// program.
const std::string_view zero_call_weight_message = messages[static_cast<std::size_t>(MessageId::zero_call_weight)].polish;

// The span refers to the static table, so callers may keep it.
std::span<const MessageText> message_texts() noexcept { return messages; }

// There is no bounds check: the id must be one of the enumerators, not a number cast from
// elsewhere.
const MessageText& message_text(MessageId id) noexcept { return messages[static_cast<std::size_t>(id)]; }

// Copies the text from left to right and appends arguments to the result without scanning them
// again. "%1 x %2" with "40" and "30" gives "40 x 30".
std::string filled_text(std::string_view text, std::span<const std::string> arguments)
{
    std::string result;
    // Only a first estimate: the arguments can make the result longer, and the string then grows
    // as usual.
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length test comes before the reads of the next character, so a '%' at the very end
        // is copied as it is. Only one digit counts: "%12" is argument 1 followed by "2", and "%0"
        // stays literal.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto number = static_cast<std::size_t>(text[i + 1] - '0');
            // A placeholder without an argument falls through to the plain copy and stays visible:
            // "%1 x %2" with only "40" gives "40 x %2".
            if (number <= arguments.size()) {
                result += arguments[number - 1];
                // Skips the digit; the loop's own increment then moves past it, so both characters
                // of the placeholder are consumed.
                ++i;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

std::string RunMessage::text() const { return filled_text(message_text(id).polish, arguments); }

RunMessage warning_message(MessageId id, std::vector<std::string> arguments)
{
    // Aggregate initialization, so the values must follow the order of RunMessage's fields.
    return {RunMessage::Box::warning, id, std::move(arguments)};
}

RunMessage information_message(MessageId id, std::vector<std::string> arguments)
{
    return {RunMessage::Box::information, id, std::move(arguments)};
}

// The text travels as an argument of the "%1" entry, not as a template, so percent signs in it
// come out unchanged.
RunMessage text_message(std::string text) { return warning_message(MessageId::text, {std::move(text)}); }

} // namespace rcplan
