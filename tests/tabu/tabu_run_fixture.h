#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/cost/cost_model.h"
#include "core/network.h"
#include "core/random_source.h"
#include "experiment/eksperyment.h"
#include "tests/support/recording_display.h"
#include "experiment/result_files.h"
#include "experiment/run_context.h"
#include "tabu/tabu_search.h"

namespace rcplan::testing {

// The state a tabu search run works on, with a result folder of its own that is
// removed again at the end.
struct TabuSession {
    explicit TabuSession(const std::string& name);
    ~TabuSession();
    TabuSession(const TabuSession&) = delete;
    TabuSession& operator=(const TabuSession&) = delete;

    std::filesystem::path root;
    std::filesystem::path folder;  // root/Files
    Network network;
    RandomSource random;
    std::atomic<std::int64_t> evaluation_count{0};
    CostFunction cost{evaluation_count};
    bool generate_weights = true;
    bool random_network = true;
    DataFile data_file;
    History history;
    RecordingDisplay plain_display;
    RunDisplay* display = &plain_display;
    std::atomic<bool> stop_requested{false};
    std::function<std::string()> clock;  // the time of day the run reads; the system's when empty
    char decimal_separator = '.';
    std::string elapsed_time;

    // Sizes the network and runs one search the way the run command does: count
    // reset, data file opened before and closed after.
    void run(const TabuParameters& parameters);

    std::string data_file_text() const;
    std::string best_layout_file_text() const;
};

TabuParameters tabu_parameters(std::int32_t iterations, std::int32_t network_size,
                               tabu::NeighbourhoodKind neighbourhood_operator, tabu::NeighbourhoodSize neighbourhood_size,
                               std::int32_t initial_set_size, std::int32_t tabu_interval, unsigned threads);

// A loaded 4 x 4 network without reporting cells, every call weight 1 and the
// given update weights in position order.
Network zero_layout_network(const std::vector<std::int32_t>& update_weights);

} // namespace rcplan::testing
