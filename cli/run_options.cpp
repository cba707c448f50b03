#include "cli/run_options.h"

#include <CLI/CLI.hpp>
#include <clocale>
#include <initializer_list>
#include <limits>
#include <utility>

#include "cli/integer_option.h"
#include "control/run_parameters.h"

namespace rcplan::cli {

namespace {

// The value of an option word of one of control's tables, or of its list text,
// which is accepted too; `none` also accepts "none" and "" for a list with no item
// chosen (an empty text).
template <typename Value>
bool choose(std::string_view option, std::string_view value, std::string& text, std::optional<std::string>& error,
            bool none = true)
{
    for (const ParameterItem<Value>& item : parameter_items<Value>()) {
        if (value == item.word || value == item.text) {
            text = std::string(item.text);
            return true;
        }
    }
    if (none && (value == "none" || value.empty())) {
        text.clear();
        return true;
    }
    std::string words;
    for (const ParameterItem<Value>& item : parameter_items<Value>())
        words += (words.empty() ? "" : ", ") + std::string(item.word);
    if (none)
        words += ", none";
    error = "--" + std::string(option) + ": '" + std::string(value) + "' is not one of " + words;
    return false;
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
    // An option given twice takes its last value, as a field typed over.
    command.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    command.add_option("--method", options.method, "ga or tabu");
    command.add_option("--iterations", options.iterations, "Edit4: generations or steps");
    command.add_option("--network-size", options.network_size, "Edit3: network size");
    command.add_option("--seed", options.seed, "fixed, continue or none");
    command.add_option("--seed-value", options.seed_value,
                       "S: the first run starts from seed S (0 to 4294967295; without it 1, as at program "
                       "start); with --seed fixed every run restarts at S, with continue later runs go on from "
                       "where the previous run left the generator");
    command.add_option("--population", options.population, "ComboBox1: 100, 90, ... 10");
    command.add_option("--selection", options.selection, "roulette, ranking or tournament");
    command.add_option("--mode", options.mode, "standard or elite");
    command.add_option("--elite-percent", options.elite_percent, "ComboBox3: 10 ... 0");
    command.add_option("--elite-size", options.elite_size, "ComboBox2: 10 ... 1");
    command.add_option("--pc", options.crossover, "Edit1: crossover probability (default 0.8)");
    command.add_option("--pm", options.mutation, "Edit2: mutation probability (default 0.01)");
    command.add_option("--operator", options.neighbourhood_operator, "single, pair or none");
    command.add_option("--neighbourhood", options.neighbourhood, "whole, set or none");
    command.add_option("--initial-set", options.initial_set, "ComboBox6: 3 ... 12");
    command.add_option("--tabu-interval", options.tabu_interval, "ComboBox7: 2 ... 10");
    // A bound keeps a mistyped count from starting tens of thousands of threads.
    add_integer_option(command, "--threads", options.threads, {0, 1024},
                       "evaluation threads of the genetic algorithm and the tabu search (0: all cores)");
    command.add_option("--cost-model", options.cost_model, "rcplan (the program's own, default) or literature");
    command.add_option("--network", options.network_file, "network file loaded before the first run");
    add_integer_option(command, "--runs", options.runs, {1, 1000000}, "runs in one session");
    command.add_option("--workdir", options.workdir, "working directory (result files in its Files)");
    command.add_option("--decimal-separator", options.decimal_separator, ". or , (default: the locale's)");
    command.add_option("--trace", options.trace_file, "trace pane to FILE, - for standard output");
    command.add_option("--costs", options.costs_file, "cost pane to FILE, - for standard output");
    command.add_option("--history", options.history_file, "all records as JSON to FILE");
    command.add_flag("--json", options.json, "summary of the last run as JSON on standard output");
    command.add_flag("--progress", options.progress, "progress bar on standard error");
}

std::optional<char> decimal_separator(const RunOptions& options)
{
    if (options.decimal_separator) {
        if (*options.decimal_separator == "." || *options.decimal_separator == ",")
            return (*options.decimal_separator)[0];
        return std::nullopt;
    }
    char separator = '.';
    if (const char* previous = std::setlocale(LC_NUMERIC, nullptr)) {
        const std::string kept = previous;
        if (std::setlocale(LC_NUMERIC, "")) {
            const char* point = std::localeconv()->decimal_point;
            if (point && *point == ',')
                separator = ',';
        }
        std::setlocale(LC_NUMERIC, kept.c_str());
    }
    return separator;
}

std::optional<std::string> fill_run_controls(const RunOptions& options, char separator, RunControls& controls)
{
    std::optional<std::string> error;
    // `rcplan run` runs the genetic algorithm and the tabu search.
    const std::optional<std::size_t> method = method_position(options.method);
    if (!method || *method > 1)
        return "--method: '" + options.method + "' is not one of " + std::string(method_names[0].word) + ", " +
               std::string(method_names[1].word);
    controls.tabu_search_checked = *method == 1;

    std::string selection;
    if (!choose<ga::SelectionMethod>("selection", options.selection, selection, error, false))
        return error;
    controls.selection_method = *parameter_from_text<ga::SelectionMethod>(selection);
    if (!choose<ga::SelectionMode>("mode", options.mode, controls.selection_mode_caption, error, false))
        return error;
    if (!choose<SeedPolicy>("seed", options.seed, controls.seed_text, error))
        return error;
    if (!choose<tabu::NeighbourhoodKind>("operator", options.neighbourhood_operator, controls.operator_text, error))
        return error;
    if (!choose<tabu::NeighbourhoodSize>("neighbourhood", options.neighbourhood, controls.neighbourhood_text, error))
        return error;
    const std::optional<CostModel> model = cost_model_from_name(options.cost_model);
    if (!model)
        return "--cost-model: '" + options.cost_model + "' is not one of " +
               std::string(cost_model_name(CostModel::rcplan)) + ", " +
               std::string(cost_model_name(CostModel::literature));
    controls.cost_model = *model;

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

std::optional<std::uint32_t> seed_value(const RunOptions& options, std::optional<std::string>& error)
{
    if (!options.seed_value)
        return std::nullopt;
    const std::string& text = *options.seed_value;
    std::uint64_t value = 0;
    bool valid = !text.empty() && text.size() <= 10;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            valid = false;
            break;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (!valid || value > std::numeric_limits<std::uint32_t>::max()) {
        error = "--seed-value: '" + text + "' is not a decimal number from 0 to 4294967295";
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace rcplan::cli
