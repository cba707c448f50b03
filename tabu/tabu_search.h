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
// Also refuses a random set ("zbior") whose initial size is a whole number below 1
// or above the size of the whole neighbourhood, which could not be drawn. A text
// that is no number at all is left to the run, which reports its conversion.
std::optional<std::string> neighbourhood_too_large(const TabuParameters& parameters);

// Most memory the tables of one run may take.
inline constexpr std::uint64_t neighbourhood_table_limit = std::uint64_t{1} << 30;

// Bytes the neighbourhood tables and the tabu memory of a run take at their
// largest: the whole neighbourhood, or a random set grown by one per step.
std::uint64_t neighbourhood_table_bytes(const TabuParameters& parameters);

// One whole tabu search run: prepares the start layout, the chart and the panes,
// appends the run's record to the history, runs iteration_count steps and writes
// the best-layout file. Throws std::system_error for a file that cannot be
// written, ZeroCallWeightError for a network that cannot be priced.
void run_tabu_search(RunContext& context, const TabuParameters& parameters);

} // namespace rcplan
