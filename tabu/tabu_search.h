#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "experiment/run_context.h"

namespace rcplan {

// What the run command hands to the tabu search, read from the main window.
struct TabuParameters {
    std::int32_t iteration_count = 0;
    std::int32_t network_size = 0;
    std::int32_t cell_count = 0;
    std::string neighbourhood_operator;  // "1 komórka" or "2 komórki"
    std::string neighbourhood_size;      // "calosc" or "zbior"
    std::string initial_set_size;        // decimal text, used in "zbior" mode
    std::int32_t tabu_interval = 0;
    unsigned threads = 0;                // neighbour evaluation threads; 0 = all cores
};

// The message refusing a neighbourhood whose tables would not fit in memory, or
// nothing when the run can go ahead. Checked by the run command after its checks.
std::optional<std::string> neighbourhood_too_large(const TabuParameters& parameters);

// One whole tabu search run: prepares the start layout, the chart and the panes,
// appends the run's record to the history, runs iteration_count steps and writes
// the best-layout file. Throws std::system_error for a file that cannot be
// written, ZeroCallWeightError for a network that cannot be priced.
void run_tabu_search(RunContext& context, const TabuParameters& parameters);

} // namespace rcplan
