#include "cli/run_options.h"

#include <CLI/CLI.hpp>
#include <clocale>
#include <limits>

#include "cli/integer_option.h"
#include "control/run_arguments.h"

namespace rcplan::cli {

void add_run_options(CLI::App& command, RunOptions& options)
{
    // An option given twice takes its last value, as a field typed over.
    command.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    command.add_option("--method", options.method, "ga, tabu or solve");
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
    command.add_option("--seconds", options.seconds,
                       "solve: time budget in seconds, 0.1 to 3600 (default 10 when no budget is given)");
    command.add_option("--evaluations", options.evaluations,
                       "solve: budget of priced moves over all threads; alone, the result depends only on the seed "
                       "and the thread count")
        ->check(CLI::Range(std::int64_t{0}, std::int64_t{1} << 60));
    command.add_option("--network", options.network_file, "network file loaded before the first run");
    add_integer_option(command, "--runs", options.runs, {1, 1000000}, "runs in one session");
    command.add_option("--workdir", options.workdir, "working directory (result files in its Files)");
    command.add_option("--decimal-separator", options.decimal_separator, ". or , (default: the locale's)");
    command.add_option("--trace", options.trace_file, "trace pane to FILE, - for standard output");
    command.add_option("--costs", options.costs_file, "cost pane to FILE, - for standard output");
    command.add_option("--history", options.history_file, "all records as JSON to FILE");
    command.add_flag("--json", options.json, "summary of the last run as JSON on standard output");
    command.add_flag("--progress", options.progress, "progress bar on standard error");
    command.add_flag("--quiet", options.quiet, "no summary line at the end of each run");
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
    RunWords words;
    words.method = options.method;
    words.iterations = options.iterations;
    words.network_size = options.network_size;
    words.seed = options.seed;
    words.population = options.population;
    words.selection = options.selection;
    words.mode = options.mode;
    words.elite_percent = options.elite_percent;
    words.elite_size = options.elite_size;
    words.crossover = options.crossover;
    words.mutation = options.mutation;
    words.neighbourhood_operator = options.neighbourhood_operator;
    words.neighbourhood = options.neighbourhood;
    words.initial_set = options.initial_set;
    words.tabu_interval = options.tabu_interval;
    words.threads = std::to_string(options.threads);
    words.cost_model = options.cost_model;
    words.seconds = options.seconds;
    if (options.evaluations)
        words.evaluations = std::to_string(*options.evaluations);
    return rcplan::fill_run_controls(words, separator, controls);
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
