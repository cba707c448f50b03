#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "control/run_parameters.h"
#include "core/cost/cost_model.h"
#include "core/network.h"
#include "core/random_source.h"
#include "experiment/eksperyment.h"
#include "experiment/result_files.h"
#include "ga/ga_parameters.h"
#include "ga/ga_tables.h"

namespace rcplan {

// Everything the program keeps for its whole life, created at start-up and passed
// by reference. A run overwrites the parameters it reads and the tables; only
// `history` grows. While a run is busy on its worker thread, nothing but the
// worker touches the session except `stop_requested` (and `evaluation_count`,
// which may be read for progress).
struct Session {
    // Run parameters: each keeps the value of the last run that read it (0 or the
    // first item at start-up); a conversion error or a text that is none of its
    // list's items leaves the kept value in place.
    std::int32_t iteration_count = 0;
    std::int32_t network_size = 0;   // also set by a network load
    std::int32_t cell_count = 0;
    SeedPolicy seed_policy = SeedPolicy::continued;
    std::int32_t population_size = 0;
    ga::SelectionMode selection_mode = ga::SelectionMode::standard;  // Label13's, read by the genetic algorithm's checks
    ga::SelectionMethod selection_method = ga::SelectionMethod::roulette;
    std::int32_t elite_size = 0;     // elite mode
    std::int32_t elite_percent = 0;  // standard mode; the protected share is elite_percent / 100
    double crossover_probability = 0;
    double mutation_probability = 0;
    tabu::NeighbourhoodKind neighbourhood_operator = tabu::NeighbourhoodKind::single_moves;
    tabu::NeighbourhoodSize neighbourhood_size = tabu::NeighbourhoodSize::whole;
    std::int32_t initial_set_size = 0;   // read from its list only for "zbior"
    std::int32_t tabu_interval = 0;

    RandomSource random;
    // The state the seed policy "z ziarnem" restarts the generator at.
    std::uint32_t fixed_seed = 1;
    Network network;
    std::atomic<std::int64_t> evaluation_count{0};
    CostFunction cost{evaluation_count};  // the run thread's evaluator, with the run's cost model
    bool generate_weights = false;      // set at every run start, cleared by the first random preparation
    bool random_network = true;         // false after a load, true again after clear_network

    ga::GaTables ga;                    // population, offspring, cost_table, best of run, generation_stats
    History history;
    DataFile data_file;                 // Files/eksperyment.dat, open from its check to the end of a run
    std::string elapsed_time;           // duration of the last finished run, "hh:mm:ss"

    std::filesystem::path start_directory;  // the working directory; result files go to its "Files"
    char decimal_separator = '.';           // of the user's locale, for probabilities and shown costs

    std::atomic<bool> stop_requested{false};  // "Zatrzymaj": the worker ends the run between steps

    std::filesystem::path result_folder() const { return start_directory / result_folder_name; }
};

} // namespace rcplan
