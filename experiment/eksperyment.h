#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rcplan {

// Costs of one generation or step; `generation` counts from 0.
struct HistoryPoint {
    std::int32_t generation = 0;
    double minimum = 0;
    double average = 0;
    double maximum = 0;
};

// One finished run. Fields in their fixed order; every field but `stats` is a text,
// left empty where the method does not set it. unused_8 .. unused_11 and unused_13
// are part of the record but nothing writes or reads them.
struct eksperyment {
    std::vector<HistoryPoint> stats;
    std::string method;
    std::string population_size;
    std::string iteration_count;
    std::string network_size;
    std::string mutation_probability;
    std::string crossover_probability;
    std::string unused_8;
    std::string unused_9;
    std::string unused_10;
    std::string unused_11;
    std::string selection_mode;
    std::string unused_13;
    std::string elite_size;
    std::string selection_method;
    std::string best_layout;
    std::string best_cost;
    std::string best_generation;
    std::string neighbourhood_size;
    std::string initial_set_size;
    std::string neighbourhood_operator;
    std::string tabu_interval;
    std::string elapsed_time;
    std::string evaluations;
};

// The in-memory experiment history: grows by one record per run, emptied only by
// the history window's "Kasuj".
using History = std::vector<eksperyment>;

// Appends an empty record with `iteration_count` zero points and returns it.
eksperyment& append_record(History& history, std::int32_t iteration_count);

} // namespace rcplan
