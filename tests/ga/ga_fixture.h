#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include "core/cost/cost_model.h"
#include "core/network.h"
#include "core/random_source.h"
#include "tests/support/recording_display.h"
#include "experiment/run_context.h"
#include "ga/ga_parameters.h"
#include "ga/ga_run.h"
#include "ga/ga_tables.h"
#include "tests/support/temporary_folder.h"

namespace rcplan::ga::testing {

using TemporaryFolder = rcplan::testing::TemporaryFolder;

// Everything a method needs, as the run command would hand it over.
struct GaFixture {
    TemporaryFolder folder;
    Network network;
    RandomSource random;
    std::atomic<std::int64_t> evaluation_count{0};
    CostFunction cost{evaluation_count};
    bool generate_weights = true;
    DataFile data_file;
    History history;
    RecordingDisplay display;
    std::atomic<bool> stop_requested{false};
    std::string elapsed_time;
    GaTables tables;
    RunContext context{network, random, evaluation_count, cost, generate_weights, true, data_file,
                       history, display, stop_requested, '.', folder.path(), elapsed_time};

    GaFixture() { context.clock = [] { return std::string("12:00:00"); }; }

    // Sizes the network (keeping its cells) and the tables for a run, as the run
    // command does, and starts the generator at 1 ("z ziarnem").
    void prepare(const GaParameters& parameters)
    {
        network.resize(parameters.network_size);
        tables.resize(parameters.cell_count(), parameters.iteration_count);
        random.seed = 1;
    }
};

// A network of the given size whose cell p has call weight 1 + p % 7, update
// weight 3 * p % 11 and the given flags.
Network weighted_network(std::int32_t size, const std::vector<std::int32_t>& flags);

} // namespace rcplan::ga::testing
