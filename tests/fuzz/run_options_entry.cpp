// The options of `rcplan run`: the input's lines are the arguments after "run".
// Whatever they are, parsing either refuses them with CLI11's error or gives
// options from which the window's inputs are filled with texts every list of the
// window could show (or empty, for no item chosen), or refused with a message.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "cli/run_options.h"
#include "tests/fuzz/fuzz_entries.h"

namespace rcplan::fuzz {

namespace {

bool one_of(const std::string& text, std::initializer_list<std::string_view> items)
{
    return std::find(items.begin(), items.end(), text) != items.end();
}

bool list_item(const std::string& text, int first, int last, int step)
{
    if (text.empty())
        return true;
    for (int item = first; step > 0 ? item <= last : item >= last; item += step)
        if (text == std::to_string(item))
            return true;
    return false;
}

} // namespace

void run_options(std::string_view input)
{
    std::vector<std::string> arguments;
    for (std::size_t at = 0; at < input.size();) {
        const std::size_t end = std::min(input.find('\n', at), input.size());
        arguments.emplace_back(input.substr(at, end - at));
        at = end + 1;
    }
    std::reverse(arguments.begin(), arguments.end());  // CLI11 takes them last first

    CLI::App command("run");
    cli::RunOptions options;
    cli::add_run_options(command, options);
    try {
        command.parse(arguments);
    } catch (const CLI::Error&) {
        return;
    }
    fuzz_check(options.runs >= 1, input);

    if (options.decimal_separator)
        fuzz_check(*options.decimal_separator == '.' || *options.decimal_separator == ',', input);
    RunControls controls;
    const std::optional<std::string> refused =
        cli::fill_run_controls(options, options.decimal_separator.value_or('.'), controls);
    if (refused) {
        fuzz_check(!refused->empty(), input);
        return;
    }
    fuzz_check(one_of(controls.seed_text, {"z ziarnem", "bez ziarna ", ""}), input);
    fuzz_check(one_of(controls.operator_text, {"1 komórka", "2 komórki", ""}), input);
    fuzz_check(one_of(controls.neighbourhood_text, {"calosc", "zbior", ""}), input);
    fuzz_check(one_of(controls.selection_mode_caption, {"standardowy", "z elity"}), input);
    fuzz_check(list_item(controls.population_text, 100, 10, -10), input);
    fuzz_check(list_item(controls.elite_size_text, 10, 1, -1), input);
    fuzz_check(list_item(controls.elite_percent_text, 10, 0, -1), input);
    fuzz_check(list_item(controls.initial_set_text, 3, 12, 1), input);
    fuzz_check(list_item(controls.tabu_interval_text, 2, 10, 1), input);
    fuzz_check(controls.tabu_search_checked == (options.method == "tabu"), input);
    // The edit fields take the texts as they are.
    fuzz_check(controls.iteration_text == options.iterations, input);
    fuzz_check(controls.network_size_text == options.network_size, input);
    if (options.crossover)
        fuzz_check(controls.crossover_text == *options.crossover, input);
    if (options.mutation)
        fuzz_check(controls.mutation_text == *options.mutation, input);
}

} // namespace rcplan::fuzz
