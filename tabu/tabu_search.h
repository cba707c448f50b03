#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "experiment/run_context.h"
#include "tabu/tabu_state.h"

namespace rcplan {

// What the tabu search runs with: plain typed values. The run command builds them
// from the checked inputs of the main window; anything else that runs the method
// (a benchmark, a sweep) fills them directly and asks neighbourhood_refusal
// before running. Requires 1 <= iteration_count, 4 <= network_size and
// 1 <= tabu_interval.
struct TabuParameters {
    std::int32_t iteration_count = 0;
    std::int32_t network_size = 0;
    tabu::NeighbourhoodKind neighbourhood_operator = tabu::NeighbourhoodKind::single_moves;
    tabu::NeighbourhoodSize neighbourhood_size = tabu::NeighbourhoodSize::whole;
    std::int32_t initial_set_size = 0;  // a random set's size in the first step; unused for the whole one
    std::int32_t tabu_interval = 0;
    unsigned threads = 0;               // neighbour evaluation threads; 0 = all cores

    std::int32_t cell_count() const noexcept { return network_size * network_size; }
    bool random_set() const noexcept { return neighbourhood_size == tabu::NeighbourhoodSize::random_set; }
};

// Why parameters a run cannot go ahead with are refused, or nothing: a random set
// whose initial size is below 1 or above the size of the whole neighbourhood,
// which could not be drawn, or a neighbourhood whose tables would not fit in
// memory (the neighbours of the largest step and the bytes of their tables). The
// run command words it (control's messages).
struct NeighbourhoodRefusal {
    bool initial_set_out_of_range = false;
    std::int64_t neighbours = 0;
    std::uint64_t bytes = 0;
};
std::optional<NeighbourhoodRefusal> neighbourhood_refusal(const TabuParameters& parameters);

// Most memory the tables of one run may take.
inline constexpr std::uint64_t neighbourhood_table_limit = std::uint64_t{1} << 30;

// Bytes the neighbourhood tables and the tabu memory of a run take at their
// largest: the whole neighbourhood, or a random set grown by one per step.
std::uint64_t neighbourhood_table_bytes(const TabuParameters& parameters);

// One whole tabu search run: prepares the start layout, the chart and the panes,
// appends the run's record to the history, runs iteration_count steps, writes the
// best-layout file and completes the record with the elapsed time and the
// evaluation count. Requires parameters that neighbourhood_refusal accepts.
// Stopped on context.stop_requested (between steps, or within a step, which is
// then abandoned), it keeps the steps completed: the record's stats and its
// completed_count, the range file rewritten to them, the step counter on the last.
// Throws std::system_error for a file that cannot be written,
// ZeroCallWeightError for a network that cannot be priced.
void run_tabu_search(RunContext& context, const TabuParameters& parameters);

} // namespace rcplan
