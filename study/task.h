#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rcplan::study {

// One generation or step of a run: its costs and how far the run had come.
struct CurvePoint {
    std::int32_t step = 0;
    double minimum = 0;
    double average = 0;
    double maximum = 0;
    std::int64_t evaluations = 0;  // evaluations made by the end of the step
    double seconds = 0;            // time since the run started, at the end of the step
};

// A task of a study: one run of one setting on one network with one seed.
struct Task {
    std::string setting_key;          // Setting::key()
    std::string method;               // "ga", "tabu" or "solve"
    std::vector<std::string> arguments;  // the options of `rcplan run` that define the run
    std::string network_name;
    std::string network_hash;         // of the network file's bytes
    std::string network_file;
    std::int32_t repetition = 0;
    std::uint32_t seed = 0;           // --seed-value
};

// What a finished run leaves in the store.
struct TaskResult {
    double best_cost = 0;
    std::string best_layout;
    std::int32_t best_generation = 0;
    std::int64_t evaluations = 0;
    std::int64_t evaluations_to_best = 0;  // when the best was first reached
    double seconds_to_best = 0;
    double seconds = 0;
    bool stopped = false;
    std::vector<CurvePoint> curve;
};

} // namespace rcplan::study
