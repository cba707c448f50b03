#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/network.h"
#include "core/random_source.h"
#include "ga/ga_parameters.h"

namespace rcplan::ga::testing {

// The genetic algorithm written out step by step as its rules read, with both
// tables copied row by row and every draw in place: the independent check of
// the optimised run. Slow; only for small runs.
struct LiteralGaResult {
    std::vector<std::string> trace;
    std::vector<std::string> cost_lines;
    std::vector<std::string> data_lines;  // without line ends
    std::string best_layout;
    double best_cost = 0;
    std::int32_t best_generation = 0;
    std::int64_t evaluations = 0;
    std::uint32_t seed_after = 0;
    std::vector<std::int32_t> network_flags_after;
};

LiteralGaResult run_literal_ga(const GaParameters& parameters, Network network, bool random_network,
                               std::uint32_t seed, const std::filesystem::path& generated_file);

} // namespace rcplan::ga::testing
