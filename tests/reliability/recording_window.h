#pragma once

#include <string>
#include <vector>

#include "control/run_controls.h"
#include "control/run_window.h"
#include "tests/support/recording_window.h"

namespace rcplan::testing_support {

using RecordingWindow = rcplan::testing::RecordingWindow;

// The inputs of a small genetic algorithm run: network 6, 20 generations,
// population 10, roulette, standard mode with 10 %, seed "z ziarnem".
inline RunControls small_ga_controls()
{
    RunControls controls;
    controls.crossover_text = "0.8";
    controls.mutation_text = "0.05";
    controls.network_size_text = "6";
    controls.iteration_text = "20";
    controls.population_text = "10";
    controls.elite_size_text = "2";
    controls.elite_percent_text = "10";
    controls.seed_text = "z ziarnem";
    return controls;
}

// The inputs of a small tabu search: network 6, 20 steps, one cell, the whole
// neighbourhood, tenure 3, one thread.
inline RunControls small_tabu_controls()
{
    RunControls controls = small_ga_controls();
    controls.tabu_search_checked = true;
    controls.operator_text = "1 komórka";
    controls.neighbourhood_text = "calosc";
    controls.initial_set_text = "3";
    controls.tabu_interval_text = "3";
    controls.tabu_threads = 1;
    return controls;
}

} // namespace rcplan::testing_support
