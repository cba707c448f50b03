#pragma once

#include <optional>
#include <span>
#include <string>

#include "control/run_controls.h"

namespace rcplan {

// The inputs of a run as the words of `rcplan run`'s options, each the option's
// value as typed, with the command's defaults (its options take theirs from
// here): the command line fills them from its options, a study's replay from the
// task's arguments.
struct RunWords {
    std::string method = "ga";
    std::string iterations = "100";
    std::string network_size = "10";
    std::string seed = "fixed";
    std::string population = "50";
    std::string selection = "roulette";
    std::string mode = "standard";
    std::string elite_percent = "5";
    std::string elite_size = "5";
    std::optional<std::string> crossover;  // default 0.8 in the chosen decimal form
    std::optional<std::string> mutation;   // default 0.01
    std::string neighbourhood_operator = "single";
    std::string neighbourhood = "whole";
    std::string initial_set = "5";
    std::string tabu_interval = "5";
    std::string threads = "0";
    std::string cost_model = "rcplan";
    std::optional<std::string> seconds;      // the solver's time budget (10 s when no budget is given)
    std::optional<std::string> evaluations;  // the solver's budget of priced moves
};

// Fills the window's inputs from the words; returns the message of a word that is
// none of its option's (a list's item, by its option word or its list text).
std::optional<std::string> fill_run_controls(const RunWords& words, char separator, RunControls& controls);

// Reads the run options a study keeps for a task ("--population", "50", ...; also
// "--population=50") into `words`, a later value of an option over an earlier one.
// Returns the message of an argument that is no option of the inputs of a run, or
// an option without its value.
std::optional<std::string> read_run_words(std::span<const std::string> arguments, RunWords& words);

} // namespace rcplan
