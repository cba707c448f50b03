/*
 * Ties the command line of a run to the controls the run reads. The CLI11 parser writes into the
 * RunOptions given to add_run_options; once parsing is over and the decimal separator is settled,
 * fill_run_controls copies the options that stand for window inputs into RunWords and passes them
 * on. Most of these stay text all the way, while threads, cost model and evaluations are parsed to
 * typed values first and turned back into text. Files, run count and output switches skip that
 * path and are read from RunOptions by run_runs.
 */
#include "cli/run_options.h"

#include <CLI/CLI.hpp>

#include "cli/common_options.h"
#include "cli/integer_option.h"
#include "control/run_arguments.h"

namespace rcplan::cli {

// CLI11 keeps references to the fields of options, so the object must outlive the parse. The
// policy below has to come first, because an option copies the defaults at the moment it is added.
void add_run_options(CLI::App& command, RunOptions& options)
{
    // An option given twice takes its last value, as a field typed over. The texts
    // of the window's inputs are checked by the run, as the window checks them.
    command.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    command.add_option("--method", options.method,
                       "ga (the genetic algorithm), tabu (tabu search) or solve (the solver's best layout within "
                       "a budget); default ga");
    // The range is help text only: 501 gets through the parser. Changing the words here moves no
    // limit.
    command.add_option("--iterations", options.iterations,
                       "generations of the genetic algorithm or steps of the tabu search, 1 to 500 (default 100)");
    command.add_option("--network-size", options.network_size,
                       "cells a side of a drawn network, 4 to 100 (default 10; a loaded network keeps its own)");
    // Takes a policy word, not a number; the number belongs to --seed-value.
    command.add_option("--seed", options.seed,
                       "seed policy: fixed (every run starts from the seed again), continue (each run goes on "
                       "from where the previous one left the generator) or none (no policy chosen, which the run "
                       "refuses); default fixed");
    // Left unset, the optional makes run_runs skip start_seed_at.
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
    // This and --elite-size are both passed on whatever --mode says.
    command.add_option("--elite-percent", options.elite_percent,
                       "percentage of the population carried over in standard mode: 10, 9, ... 0, or empty for "
                       "none (default 5)");
    command.add_option("--elite-size", options.elite_size,
                       "layouts of the elite in elite mode: 10, 9, ... 1, or empty for none (default 5)");
    // Kept as text because the separator that reads it may come from an option later on the line.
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
                            "tabu search, where any count gives the same run; with --method solve the solver's "
                            "searches, each a search of its own");
    add_cost_model_option(command, options.cost_model);
    command.add_option("--seconds", options.seconds,
                       "time budget of --method solve in seconds, 0.1 to 3600, written with the decimal "
                       "separator (default 10 when neither budget is given)")
        ->type_name("SECONDS");
    // Unlike the texts above, this is checked while parsing. The int64_t in the shift matters, as
    // 1 << 60 would overflow an int. The empty description keeps the range from showing a second
    // time in the help.
    command.add_option("--evaluations", options.evaluations,
                       "budget of --method solve in priced moves over all threads, 0 to 2^60 (default: none); "
                       "alone, the result depends only on the seed and the thread count")
        ->check(CLI::Range(std::int64_t{0}, std::int64_t{1} << 60).description(""))
        ->type_name("E");
    // An empty name makes run_runs skip load_network.
    add_network_option(command, options.network_file,
                       "loaded before the first run (default: each run draws its network from the seed)");
    // The lower bound of 1 matters: with 0 the loop in run_runs would start no run.
    add_integer_option(command, "--runs", options.runs, {1, 1000000},
                       "runs in one session, one after another (1 to 1000000; default 1)")
        ->type_name("N");
    add_workdir_option(command, options.workdir, "the result files go to its Files");
    add_decimal_separator_option(command, options.decimal_separator);
    // run_runs compares this name with those of --costs and --history before opening a pane, and
    // refuses two that are one regular file.
    command.add_option("--trace", options.trace_file, "the trace pane to FILE, - for standard output (default: none)")
        ->type_name("FILE");
    command.add_option("--costs", options.costs_file, "the cost pane to FILE, - for standard output (default: none)")
        ->type_name("FILE");
    // Brought up to date after each run that gets as far as finish_run, so the records so far
    // outlast a later failure.
    command.add_option("--history", options.history_file, "every record of the session as JSON to FILE")
        ->type_name("FILE");
    // Printed once after the last run, and only when the status is still success and the history
    // has a record.
    add_json_flag(command, options.json, "a summary of the last run");
    add_progress_flag(command, options.progress, "a progress bar of each run");
    // Drops only the summary line; panes, messages and errors still come out.
    command.add_flag("--quiet", options.quiet,
                     "no summary line at the end of each run (it is left out with --json, or a pane on "
                     "standard output, too)");
}

std::optional<std::string> fill_run_controls(const RunOptions& options, char separator, RunControls& controls)
{
    // Each window input needs its line here: an option added to RunOptions but not copied would
    // parse and then have no effect.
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
    // The typed values go back to text, so 4 threads become "4".
    words.threads = std::to_string(options.threads);
    words.cost_model = std::string(cost_model_name(options.cost_model));
    // No default budget is filled in here, so a run given neither option can still be told apart.
    words.seconds = options.seconds;
    // Tests whether the option was given, not its value: --evaluations 0 is passed on as "0".
    if (options.evaluations)
        words.evaluations = std::to_string(*options.evaluations);
    // The qualified name picks the function of the outer namespace that takes RunWords, not this
    // one.
    return rcplan::fill_run_controls(words, separator, controls);
}

} // namespace rcplan::cli
