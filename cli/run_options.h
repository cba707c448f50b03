#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "control/run_arguments.h"
#include "control/run_controls.h"
#include "core/cost/cost_model.h"

namespace CLI {
class App;
}

namespace rcplan::cli {

// The options of `rcplan run`: one text per input of the main window (an empty
// text is a list with no item chosen), and what the command line adds.
struct RunOptions {
    // The inputs' defaults are those of a run's words, which a study's replay reads too.
    inline static const RunWords defaults{};

    std::string method = defaults.method;
    std::string iterations = defaults.iterations;
    std::string network_size = defaults.network_size;
    std::string seed = defaults.seed;
    std::optional<std::uint32_t> seed_value;  // the seed the first run starts from
    std::string population = defaults.population;
    std::string selection = defaults.selection;
    std::string mode = defaults.mode;
    std::string elite_percent = defaults.elite_percent;
    std::string elite_size = defaults.elite_size;
    std::optional<std::string> crossover;  // default 0.8 in the chosen decimal form
    std::optional<std::string> mutation;   // default 0.01
    std::string neighbourhood_operator = defaults.neighbourhood_operator;
    std::string neighbourhood = defaults.neighbourhood;
    std::string initial_set = defaults.initial_set;
    std::string tabu_interval = defaults.tabu_interval;
    unsigned threads = 0;
    CostModel cost_model = CostModel::rcplan;
    std::optional<std::string> seconds;        // the solver's time budget (10 s when no budget is given)
    std::optional<std::int64_t> evaluations;   // the solver's budget of priced moves

    std::string network_file;
    int runs = 1;
    std::string workdir;
    std::optional<char> decimal_separator;  // default: the locale's
    std::string trace_file;
    std::string costs_file;
    std::string history_file;
    bool json = false;
    bool progress = false;
    bool quiet = false;
};

void add_run_options(CLI::App& command, RunOptions& options);

// Fills the window's inputs from the options; returns the message of an option
// whose text no list of the window could show.
std::optional<std::string> fill_run_controls(const RunOptions& options, char separator, RunControls& controls);

} // namespace rcplan::cli
