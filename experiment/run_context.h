#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/cost/cost_model.h"
#include "core/network.h"
#include "core/random_source.h"
#include "experiment/eksperyment.h"
#include "experiment/result_files.h"
#include "experiment/run_display.h"
#include "experiment/run_timing.h"

namespace rcplan {

// The part of the program-wide state a method works on, handed over by the run
// command. References point into the Session and outlive the run.
struct RunContext {
    Network& network;
    RandomSource& random;
    std::atomic<std::int64_t>& evaluation_count;
    CostFunction& cost;          // the run thread's evaluator, counting into evaluation_count
    bool& generate_weights;      // cleared by the first random preparation of the run
    bool random_network;         // false when the network was loaded from a file
    DataFile& data_file;
    History& history;
    RunDisplay& display;
    const std::atomic<bool>& stop_requested;  // checked between generations or steps
    char decimal_separator;
    std::filesystem::path result_folder;      // <working directory>/Files
    std::string& elapsed_time;
    std::function<std::string()> clock = current_time_text_function();

    static std::function<std::string()> current_time_text_function();
};

// The trace line a stopped run ends with.
inline constexpr std::string_view stopped_trace_line = "-----------Przerwano na zadanie uzytkownika";

} // namespace rcplan
