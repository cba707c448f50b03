#pragma once

#include "control/run_controls.h"

namespace rcplan::testing {

// The inputs of a small valid genetic algorithm run: network 4, 3 generations,
// population 10, roulette, standard mode with 5 %, seed "z ziarnem".
inline RunControls small_ga_controls()
{
    RunControls controls;
    controls.crossover_text = "0.8";
    controls.mutation_text = "0.05";
    controls.network_size_text = "4";
    controls.iteration_text = "3";
    controls.population_text = "10";
    controls.elite_size_text = "3";
    controls.elite_percent_text = "5";
    controls.seed_text = "z ziarnem";
    return controls;
}

// The same for the tabu search: single cells, whole neighbourhood, interval 3.
inline RunControls small_tabu_controls()
{
    RunControls controls = small_ga_controls();
    controls.tabu_search_checked = true;
    controls.operator_text = "1 komórka";
    controls.neighbourhood_text = "calosc";
    controls.initial_set_text = "";
    controls.tabu_interval_text = "3";
    return controls;
}

// A genetic algorithm run long enough to stop in any of its phases: network 6,
// 20 generations, population 10, roulette, standard mode with 10 %, elite 2,
// seed "z ziarnem".
inline RunControls twenty_generation_ga_controls()
{
    RunControls controls = small_ga_controls();
    controls.network_size_text = "6";
    controls.iteration_text = "20";
    controls.elite_size_text = "2";
    controls.elite_percent_text = "10";
    return controls;
}

// The same for the tabu search: network 6, 20 steps, one cell, the whole
// neighbourhood, initial set 3, tenure 3, one thread.
inline RunControls twenty_step_tabu_controls()
{
    RunControls controls = twenty_generation_ga_controls();
    controls.tabu_search_checked = true;
    controls.operator_text = "1 komórka";
    controls.neighbourhood_text = "calosc";
    controls.initial_set_text = "3";
    controls.tabu_interval_text = "3";
    controls.tabu_threads = 1;
    return controls;
}

} // namespace rcplan::testing
