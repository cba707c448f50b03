// A study's task replayed in the window reads its options with control's reader,
// without the command line's parser: both must give the window the same inputs.

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/run_options.h"
#include "control/run_arguments.h"

namespace rcplan {
namespace {

// Checks that an argument list gives equal RunControls by two routes, and that bad arguments are
// refused with an exact message. The first test sends each list through CLI::App and
// cli::fill_run_controls, then through read_run_words and fill_run_controls, and compares both
// results as the texts made here. The second takes only the latter route, where a list may be
// refused at the reading or at the filling.
std::vector<std::string> input_texts(const RunControls& c)
{
    // Only what is listed here is compared: an input left out could differ between the two routes
    // unnoticed. The fixed order makes a differing index point to one input.
    return {c.crossover_text,     c.mutation_text,
            c.network_size_text,  c.iteration_text,
            c.population_text,    c.elite_size_text,
            c.elite_percent_text, c.operator_text,
            c.neighbourhood_text, c.initial_set_text,
            c.tabu_interval_text, c.seed_text,
            c.selection_mode_caption,
            std::to_string(static_cast<int>(c.selection_method)),
            c.tabu_search_checked ? "tabu" : "ga",
            std::to_string(c.tabu_threads),
            std::string(cost_model_name(c.cost_model))};
}

TEST(RunWords, TaskArgumentsGiveTheInputsTheCommandLineGives)
{
    // The empty list compares what both routes give when nothing is set; the last list covers
    // values joined by '=', as in --iterations=7.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--method", "tabu", "--operator", "pair", "--neighbourhood", "set", "--initial-set", "12",
         "--tabu-interval", "10", "--seed", "continue", "--iterations", "40", "--threads", "3"},
        {"--method", "ga", "--selection", "tournament", "--mode", "elite", "--elite-size", "1", "--pc", "0.7",
         "--pm", "0.2", "--population", "100", "--cost-model", "literature"},
        {"--selection", "ranking", "--elite-percent", "0", "--seed", "none", "--operator", "",
         "--neighbourhood", "none"},
        // A later value over an earlier one; the list texts themselves.
        {"--population", "10", "--population", "20", "--seed", "z ziarnem", "--selection", "rankingowa",
         "--mode", "z elity"},
        {"--iterations=7", "--network-size=12", "--seed=continue"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        // All cases share the same assertions, so the trace tells which list failed.
        SCOPED_TRACE(::testing::PrintToString(arguments));
        cli::RunOptions options;
        CLI::App app;
        cli::add_run_options(app, options);
        // CLI11 takes a vector of arguments last first: {"--seed", "none"} must go in as {"none",
        // "--seed"}. The copy leaves the original order for read_run_words.
        std::vector<std::string> reversed = arguments;
        std::reverse(reversed.begin(), reversed.end());
        app.parse(reversed);
        RunControls by_command_line;
        // No value means no error; an ASSERT here ends the whole test, later lists included.
        ASSERT_EQ(cli::fill_run_controls(options, '.', by_command_line), std::nullopt);

        RunWords words;
        ASSERT_EQ(read_run_words(arguments, words), std::nullopt);
        RunControls by_words;
        ASSERT_EQ(fill_run_controls(words, '.', by_words), std::nullopt);
        EXPECT_EQ(input_texts(by_words), input_texts(by_command_line));
    }
}

TEST(RunWords, ArgumentsThatAreNoInputOfARunAreRefused)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* read_error;  // nullptr: read, refused by the fill
        // Must be set where read_error is null, as the last check compares a string with it.
        const char* error;
    };
    const Case cases[] = {
        {{"--population"}, "--population: no value", nullptr},
        {{"--colour", "red"}, "--colour is no option of a run's inputs", nullptr},
        {{"population", "50"}, "'population' is no option", nullptr},
        {{"--seed", "sometimes"}, nullptr, "--seed: 'sometimes' is not one of fixed, continue, none"},
        {{"--selection", ""}, nullptr, "--selection: '' is not one of roulette, ranking, tournament"},
        {{"--method", "anneal"}, nullptr, "--method: 'anneal' is not one of ga, tabu, solve"},
        {{"--population", "55"}, nullptr,
         "--population: '55' is not an item of the list (100 to 10 by 10, or empty for none)"},
        {{"--threads", "2000"}, nullptr, "--threads: '2000' is not a whole number from 0 to 1024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        RunWords words;
        const std::optional<std::string> read = read_run_words(c.arguments, words);
        if (c.read_error) {
            // An empty optional equals no text, so a list wrongly accepted by the reader fails
            // here too.
            EXPECT_EQ(read, c.read_error);
            continue;
        }
        ASSERT_EQ(read, std::nullopt);
        RunControls controls;
        EXPECT_EQ(fill_run_controls(words, '.', controls), c.error);
    }
}

} // namespace
} // namespace rcplan
