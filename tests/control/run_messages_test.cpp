/*
 * Tests that pin the exact wording the program shows and reads back. One half takes a message id
 * through the message table and the argument filling to its final text, then checks that refusals
 * from the tabu search and the network loader come out in those same words. The other half checks
 * that each choice of a run parameter converts between its value, its command word and its list
 * text in both directions. The tests share no state and can run in any order.
 */
#include "control/run_messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "control/method_steps.h"
#include "control/network_source.h"
#include "control/run_parameters.h"
#include "core/network_file.h"
#include "tabu/tabu_search.h"

namespace rcplan {
namespace {

// Every message in Polish as the program has always written it, %n where its
// arguments go: the command line prints these bytes, and the window's
// translation is keyed by them.
TEST(RunMessages, EveryIdHasItsPolishText)
{
    struct Case {
        MessageId id;
        const char* polish;
    };
    // Rows are looked up by id, so their order is free. A message added to the table needs a row
    // here too, or the size check below fails.
    const Case cases[] = {
        {MessageId::text, "%1"},
        {MessageId::seed_parameter, "Blędny parametr w Generator liczb!!!"},
        {MessageId::population_parameter, "Blędny parametr w Wielkosc populacji!!!"},
        {MessageId::elite_size_parameter, "Blędny parametr w Wielkosc elity!!!"},
        {MessageId::elite_percent_parameter, "Blędny parametr w Ilosc elity!!!"},
        {MessageId::selection_mode_parameter, "Blędny parametr w Tryb selekcji!!!"},
        {MessageId::operator_parameter, "Blędny parametr w Operator sąsiedztwa!!!"},
        {MessageId::neighbourhood_parameter, "Blędny parametr w Rozmiar sąsiedztwa!!!"},
        {MessageId::initial_set_parameter, "Blędny parametr w Początkowa wielkosc zbioru!!!"},
        {MessageId::tabu_interval_parameter, "Blędny parametr w Interwal czasowy!!!"},
        {MessageId::ga_iterations_range, "Blędny zakres w Ilosc wykonan AG!!!"},
        {MessageId::tabu_iterations_range, "Blędny zakres w Ilosc wykonan TS!!!"},
        {MessageId::network_size_range, "Blędny zakres w Rozmiar sieci!!!"},
        {MessageId::crossover_range, "Blędny zakres w Prawdopodobieństwo krzyżowania!!!"},
        {MessageId::mutation_range, "Blędny zakres w Prawdopodobieństwo mutacji!!!"},
        {MessageId::initial_set_range, "Blędny zakres w Początkowa wielkosc zbioru!!!"},
        {MessageId::solve_seconds_range, "Czas rozwiązania musi wynosić od %1 do %2 sekund."},
        {MessageId::ga_iterations_conversion, "Blad konwersji w Ilosc wykonan AG! %1"},
        {MessageId::tabu_iterations_conversion, "Blad konwersji w Ilosc wykonan metody tabu! %1"},
        {MessageId::network_size_conversion, "Blad konwersji w Rozmiar sieci: %1"},
        {MessageId::crossover_conversion, "Blad konwersji w Prawdopodobieństwo krzyżowania: %1"},
        {MessageId::mutation_conversion, "Blad konwersji w Prawdopodobieństwo mutacji: %1"},
        {MessageId::solve_seconds_conversion, "Blad konwersji w Czas rozwiązania: %1"},
        {MessageId::neighbourhood_too_large_whole,
         "Zbyt duże sąsiedztwo: \"%1\" z \"%2\" na sieci %3 x %4 to %5 sąsiadów w kroku, a tablice przeszukiwania "
         "potrzebowałyby %6 pamięci (dopuszczalne %7). Wybierz \"zbior\" albo mniejszą sieć."},
        {MessageId::neighbourhood_too_large_set,
         "Zbyt duże sąsiedztwo: \"%1\" z \"%2\" na sieci %3 x %4 to %5 sąsiadów w kroku, a tablice przeszukiwania "
         "potrzebowałyby %6 pamięci (dopuszczalne %7). Wybierz mniejszą sieć."},
        {MessageId::zero_call_weight, "Suma wag wywołań w sieci wynosi 0 - nie można obliczyć kosztu."},
        {MessageId::out_of_memory, "Brak pamięci na tablice tego przebiegu."},
        {MessageId::network_too_large, "Plik opisuje siec wieksza niz %1 x %2 komórek - siec nie zostala wczytana."},
        {MessageId::network_file_too_large, "Plik '%1' jest za duży, by go wczytać."},
    };
    // The equal count catches a table entry that has no row above, which the loop alone would not
    // notice. It is an ASSERT, so a mismatch ends the test before the rows are compared.
    ASSERT_EQ(message_texts().size(), std::size(cases));
    std::set<std::string> texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.polish);
        EXPECT_EQ(message_text(c.id).id, c.id);
        // Wrapping the text in std::string compares characters; EXPECT_EQ on two const char* would
        // compare addresses.
        EXPECT_EQ(std::string(message_text(c.id).polish), c.polish);
        // insert returns false in second when the text is already in the set. Texts must differ
        // because a translation keyed by the text could not tell two such ids apart.
        EXPECT_TRUE(texts.insert(c.polish).second) << "two ids with one text";
    }
    // This constant is separate from the table entry of the same meaning, so its wording is
    // checked on its own and both must change together.
    EXPECT_EQ(zero_call_weight_message, "Suma wag wywołań w sieci wynosi 0 - nie można obliczyć kosztu.");
}

// Filling is a single pass: what an argument brings in is not searched for placeholders again.
// With the argument "'%1 %2' is not a valid integer value", the %1 of the template is replaced and
// the %1 and %2 inside the argument stay as typed. Arguments are strings and go in unchanged, so
// "0,1" keeps its comma.
TEST(RunMessages, ArgumentsFillTheirPlaceholdersOnce)
{
    struct Case {
        const char* name;
        RunMessage message;
        const char* text;
    };
    const Case cases[] = {
        {"no arguments", warning_message(MessageId::network_size_range), "Blędny zakres w Rozmiar sieci!!!"},
        {"an argument with a placeholder of its own",
         information_message(MessageId::network_size_conversion, {"'%1 %2' is not a valid integer value"}),
         "Blad konwersji w Rozmiar sieci: '%1 %2' is not a valid integer value"},
        {"two arguments", warning_message(MessageId::solve_seconds_range, {"0,1", "3600"}),
         "Czas rozwiązania musi wynosić od 0,1 do 3600 sekund."},
        {"a text of its own", text_message("cannot open file '/x%1': No such file or directory"),
         "cannot open file '/x%1': No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message.text(), c.text);
    }
}

// The tabu search's refusals in the run command's words, with the list items as the
// window's lists show them and the memory in whole mebibytes; and the refusal the
// network file's load words itself for callers without windows says what the
// table says.
TEST(RunMessages, RefusalsOfTheLayersBelowMatchTheTable)
{
    TabuParameters pairs;
    pairs.iteration_count = 500;
    pairs.network_size = 100;
    pairs.neighbourhood_operator = tabu::NeighbourhoodKind::pair_moves;
    pairs.neighbourhood_size = tabu::NeighbourhoodSize::whole;
    const std::optional<NeighbourhoodRefusal> refusal = neighbourhood_refusal(pairs);
    // The refusal is dereferenced next, so the test must stop here if there is none. The expected
    // figures follow from 100 x 100 = 10000 cells: 10000 * 9999 / 2 = 49995000 pairs, and 10000 *
    // 10000 counters. The 3199720000 bytes are about 3051.49 MiB, shown as 3052, so the amount is
    // rounded up.
    ASSERT_TRUE(refusal);
    // 49995000 pairs of 56 bytes and 10^8 counters of 4 bytes: 3199720000 bytes
    EXPECT_EQ(neighbourhood_refusal_message(pairs, *refusal).text(),
              "Zbyt duże sąsiedztwo: \"2 komórki\" z \"calosc\" na sieci 100 x 100 to 49995000 sąsiadów w kroku, a "
              "tablice przeszukiwania potrzebowałyby 3052 MiB pamięci (dopuszczalne 1024 MiB). Wybierz \"zbior\" albo "
              "mniejszą sieć.");

    // The same function also refuses an empty random set, and the message is then the range one,
    // without sizes or memory.
    pairs.neighbourhood_size = tabu::NeighbourhoodSize::random_set;
    pairs.initial_set_size = 0;
    const std::optional<NeighbourhoodRefusal> set = neighbourhood_refusal(pairs);
    ASSERT_TRUE(set);
    EXPECT_EQ(neighbourhood_refusal_message(pairs, *set).text(), "Blędny zakres w Początkowa wielkosc zbioru!!!");

    std::string lines;
    // One value per line, 3006003 lines in all, enough for the loader to refuse the text for its
    // size.
    for (int k = 0; k < 3 * 1001 * 1001; ++k)
        lines += "0\n";
    try {
        load_network_text(lines);
        // Reached only if the load did not throw; without it the test would pass silently.
        ADD_FAILURE() << "a network larger than the largest loadable was loaded";
    } catch (const NetworkLoadError& error) {
        // The limit is read from the constant and fills both %1 and %2, so this check follows a
        // change of the limit.
        const std::string largest = std::to_string(largest_loadable_size);
        EXPECT_EQ(error.what(), warning_message(MessageId::network_too_large, {largest, largest}).text());
    }
}

// Checks one parameter kind against its (word, text) pairs, which must be in the order
// parameter_items returns them. Each item is converted from word and from text to its value and
// back again, so a conversion that disagrees with the item list fails here.
template <typename Value>
void expect_words_and_texts(const std::vector<std::pair<std::string, std::string>>& expected)
{
    const auto items = parameter_items<Value>();
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test goes
    // on to the next kind.
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k].first);
        EXPECT_EQ(items[k].word, expected[k].first);
        EXPECT_EQ(items[k].text, expected[k].second);
        EXPECT_EQ(parameter_from_word<Value>(expected[k].first), items[k].value);
        EXPECT_EQ(parameter_from_text<Value>(expected[k].second), items[k].value);
        EXPECT_EQ(parameter_text(items[k].value), expected[k].second);
        EXPECT_EQ(parameter_word(items[k].value), expected[k].first);
    }
}

// The words of the command line and the texts of the window's lists, which the
// records write: no other text is an item.
TEST(RunParameters, EveryKindHasItsWordsAndTexts)
{
    expect_words_and_texts<ga::SelectionMethod>(
        {{"roulette", "ruletkowa"}, {"ranking", "rankingowa"}, {"tournament", "turniejowa"}});
    expect_words_and_texts<ga::SelectionMode>({{"standard", "standardowy"}, {"elite", "z elity"}});
    expect_words_and_texts<tabu::NeighbourhoodKind>({{"single", "1 komórka"}, {"pair", "2 komórki"}});
    expect_words_and_texts<tabu::NeighbourhoodSize>({{"whole", "calosc"}, {"set", "zbior"}});
    // The trailing space in "bez ziarna " belongs to the text and must be kept.
    expect_words_and_texts<SeedPolicy>({{"fixed", "z ziarnem"}, {"continue", "bez ziarna "}});

    // Near misses: empty, without the trailing space, with a capital letter, with o for ó.
    // Matching is exact, with no trimming or case folding, and a miss gives nullopt, not a
    // default.
    for (const char* other : {"", "bez ziarna", "Z ziarnem", "1 komorka", "none"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(parameter_from_text<SeedPolicy>(other), std::nullopt);
        EXPECT_EQ(parameter_from_text<tabu::NeighbourhoodKind>(other), std::nullopt);
    }
    EXPECT_EQ(method_from_word("ga"), RunMethod::ga);
    EXPECT_EQ(method_from_word("tabu"), RunMethod::tabu);
    EXPECT_EQ(method_from_word("solve"), RunMethod::solve);
    // A descriptive name is not accepted in place of the command word.
    EXPECT_EQ(method_from_word("Algorytm genetyczny"), std::nullopt);
}

} // namespace
} // namespace rcplan
