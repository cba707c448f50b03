#include "cli/run_options.h"

#include <CLI/CLI.hpp>
#include <initializer_list>
#include <utility>

#include "cli/common_options.h"
#include "cli/integer_option.h"

namespace rcplan::cli {

namespace {

using Choice = std::pair<std::string_view, std::string_view>;  // option word, list text

// The list text for an option word; the list text itself is accepted too.
std::optional<std::string> choose(std::string_view option, std::string_view value,
                                  std::initializer_list<Choice> choices, std::string& text,
                                  std::optional<std::string>& error)
{
    for (const Choice& choice : choices) {
        if (value == choice.first || value == choice.second) {
            text = std::string(choice.second);
            return text;
        }
    }
    std::string words;
    for (const Choice& choice : choices)
        words += (words.empty() ? "" : ", ") + std::string(choice.first);
    error = "--" + std::string(option) + ": '" + std::string(value) + "' is not one of " + words;
    return std::nullopt;
}

// A numeric list: one of its items from `first` to `last` by `step`, or empty.
void list_item(std::string_view option, const std::string& value, int first, int last, int step,
               std::string& text, std::optional<std::string>& error)
{
    if (error)
        return;
    if (value.empty()) {
        text.clear();
        return;
    }
    for (int item = first; step > 0 ? item <= last : item >= last; item += step) {
        if (value == std::to_string(item)) {
            text = value;
            return;
        }
    }
    error = "--" + std::string(option) + ": '" + value + "' is not an item of the list (" + std::to_string(first) +
            " to " + std::to_string(last) + " by " + std::to_string(step < 0 ? -step : step) +
            ", or empty for none)";
}

} // namespace

void add_run_options(CLI::App& command, RunOptions& options)
{
    // An option given twice takes its last value, as a field typed over. The texts
    // of the window's inputs are checked by the run, as the window checks them.
    command.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    command.add_option("--method", options.method, "ga (the genetic algorithm) or tabu (tabu search); default ga");
    command.add_option("--iterations", options.iterations,
                       "generations of the genetic algorithm or steps of the tabu search, 1 to 500 (default 100)");
    command.add_option("--network-size", options.network_size,
                       "cells a side of a drawn network, 4 to 100 (default 10; a loaded network keeps its own)");
    command.add_option("--seed", options.seed,
                       "seed policy: fixed (every run starts from the seed again), continue (each run goes on "
                       "from where the previous one left the generator) or none (no policy chosen, which the run "
                       "refuses); default fixed");
    add_seed_value_option(command, options.seed_value,
                          "the seed the first run starts from; with --seed fixed every run restarts at it, with "
                          "continue later runs go on from where the previous run left the generator");
    command.add_option("--population", options.population,
                       "population of the genetic algorithm: 100, 90, ... 10, or empty for none (default 50)");
    command.add_option("--selection", options.selection,
                       "selection of the genetic algorithm: roulette, ranking or tournament (default roulette)");
    command.add_option("--mode", options.mode,
                       "selection mode: standard (the cheapest --elite-percent of the population carried over "
                       "unchanged) or elite (parents only from the --elite-size cheapest); default standard");
    command.add_option("--elite-percent", options.elite_percent,
                       "percentage of the population carried over in standard mode: 10, 9, ... 0, or empty for "
                       "none (default 5)");
    command.add_option("--elite-size", options.elite_size,
                       "layouts of the elite in elite mode: 10, 9, ... 1, or empty for none (default 5)");
    command.add_option("--pc", options.crossover,
                       "crossover probability, above 0 and at most 1, written with the decimal separator "
                       "(default 0.8)");
    command.add_option("--pm", options.mutation,
                       "mutation probability of a gene, above 0 and at most 1, written with the decimal separator "
                       "(default 0.01)");
    command.add_option("--operator", options.neighbourhood_operator,
                       "move of the tabu search: single (one cell), pair (two cells) or none (no move chosen, which "
                       "the tabu search refuses); default single");
    command.add_option("--neighbourhood", options.neighbourhood,
                       "neighbourhood of the tabu search: whole (every move), set (a random set of moves whose size "
                       "adapts) or none (which the tabu search refuses); default whole");
    command.add_option("--initial-set", options.initial_set,
                       "first size of the random set with --neighbourhood set: 3, 4, ... 12, or empty for none "
                       "(default 5)");
    command.add_option("--tabu-interval", options.tabu_interval,
                       "steps a move stays tabu: 2, 3, ... 10, or empty for none (default 5)");
    add_thread_count_option(command, "--threads", options.threads,
                            "threads that price the population of the genetic algorithm or the neighbours of the "
                            "tabu search; any count gives the same run");
    add_cost_model_option(command, options.cost_model);
    add_network_option(command, options.network_file,
                       "loaded before the first run (default: each run draws its network from the seed)");
    add_integer_option(command, "--runs", options.runs, {1, 1000000},
                       "runs in one session, one after another (1 to 1000000; default 1)")
        ->type_name("N");
    add_workdir_option(command, options.workdir, "the result files go to its Files");
    add_decimal_separator_option(command, options.decimal_separator);
    command.add_option("--trace", options.trace_file, "the trace pane to FILE, - for standard output (default: none)")
        ->type_name("FILE");
    command.add_option("--costs", options.costs_file, "the cost pane to FILE, - for standard output (default: none)")
        ->type_name("FILE");
    command.add_option("--history", options.history_file, "every record of the session as JSON to FILE")
        ->type_name("FILE");
    add_json_flag(command, options.json, "a summary of the last run");
    add_progress_flag(command, options.progress, "a progress bar of each run");
}

std::optional<std::string> fill_run_controls(const RunOptions& options, char separator, RunControls& controls)
{
    std::optional<std::string> error;
    std::string method;
    choose("method", options.method, {{"ga", "ga"}, {"tabu", "tabu"}}, method, error);
    if (error)
        return error;
    controls.tabu_search_checked = method == "tabu";

    std::string selection;
    if (!choose("selection", options.selection,
                {{"roulette", "ruletkowa"}, {"ranking", "rankingowa"}, {"tournament", "turniejowa"}}, selection,
                error))
        return error;
    controls.selection_method = selection == "rankingowa"    ? ga::SelectionMethod::ranking
                                : selection == "turniejowa" ? ga::SelectionMethod::tournament
                                                            : ga::SelectionMethod::roulette;
    if (!choose("mode", options.mode, {{"standard", ga::standard_mode_text}, {"elite", ga::elite_mode_text}},
                controls.selection_mode_caption, error))
        return error;
    if (!choose("seed", options.seed, {{"fixed", "z ziarnem"}, {"continue", "bez ziarna "}, {"none", ""}},
                controls.seed_text, error))
        return error;
    if (!choose("operator", options.neighbourhood_operator,
                {{"single", "1 komórka"}, {"pair", "2 komórki"}, {"none", ""}}, controls.operator_text, error))
        return error;
    if (!choose("neighbourhood", options.neighbourhood, {{"whole", "calosc"}, {"set", "zbior"}, {"none", ""}},
                controls.neighbourhood_text, error))
        return error;
    controls.cost_model = options.cost_model;

    list_item("population", options.population, 100, 10, -10, controls.population_text, error);
    list_item("elite-size", options.elite_size, 10, 1, -1, controls.elite_size_text, error);
    list_item("elite-percent", options.elite_percent, 10, 0, -1, controls.elite_percent_text, error);
    list_item("initial-set", options.initial_set, 3, 12, 1, controls.initial_set_text, error);
    list_item("tabu-interval", options.tabu_interval, 2, 10, 1, controls.tabu_interval_text, error);
    if (error)
        return error;

    const std::string point(1, separator);
    controls.iteration_text = options.iterations;
    controls.network_size_text = options.network_size;
    controls.crossover_text = options.crossover ? *options.crossover : "0" + point + "8";
    controls.mutation_text = options.mutation ? *options.mutation : "0" + point + "01";
    controls.tabu_threads = options.threads;
    return std::nullopt;
}

} // namespace rcplan::cli
