#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/cost/cost_sum.h"
#include "core/cost/layout_cost.h"
#include "core/network.h"

namespace rcplan {

// An exact cost total. A 1000 x 1000 network with 32-bit weights reaches about
// 2 x 10^21 (10^6 cells, vicinities up to 10^6, call weights up to 2^31), past
// 64 bits.
__extension__ typedef __int128 CostTotal;

// The decimal text of a total: "-12", "98535".
std::string cost_total_text(CostTotal total);

// The cost model of the research literature on reporting cells. The grid is
// hexagonal with odd columns shifted down, and the neighbourhood is symmetric:
// cell (r, c) touches (r-1, c), (r+1, c), (r, c-1), (r, c+1) and, for even c,
// (r-1, c-1) and (r-1, c+1); for odd c, (r+1, c-1) and (r+1, c+1).
//
// An ordinary area is a maximal set of ordinary cells connected through that
// neighbourhood. The vicinity of a reporting cell is 1 + the cells of the
// ordinary areas it touches; that of an ordinary cell is the largest vicinity
// among the reporting cells that touch its area. With no reporting cell every
// vicinity is cell_count. As everywhere, a flag other than 1 marks an ordinary
// cell.
//
//   total    = update_factor x (update weights of the reporting cells) + sum of call_weight x vicinity
//   per call = total / total_call_weight
//
// One object holds the work arrays of one thread and is reused between calls.
// Every pricing counts one evaluation in the shared counter.
class LiteratureCost {
public:
    explicit LiteratureCost(std::atomic<std::int64_t>& evaluation_count) : evaluation_count_(&evaluation_count) {}

    // The per-call value of the layout in the network's reporting flags, or of the
    // given layout (position order) on the network's weights. Throw
    // ZeroCallWeightError when total_call_weight is 0, std::invalid_argument when
    // the layout does not have cell_count values; either way counting nothing.
    double layout_cost(const Network& network);
    double layout_cost(const Network& network, std::span<const std::int32_t> layout);
    // The exact total; needs no call weight, so only a layout of the wrong length throws.
    CostTotal layout_total(const Network& network);
    CostTotal layout_total(const Network& network, std::span<const std::int32_t> layout);
    // Counts a second evaluation of a layout whose cost is already known.
    void count_repeated_evaluation() noexcept { evaluation_count_->fetch_add(1, std::memory_order_relaxed); }

    // The vicinity of every cell after the last pricing, position order; worked
    // out on the first request after it.
    std::span<const std::int32_t> vicinity_grid();

    // The sizes of the ordinary areas of the last pricing (none after a layout
    // without reporting cells).
    std::span<const std::int32_t> area_sizes() const noexcept
    {
        return {work_.area_size.data() + (area_count_ > 0 ? 1 : 0), static_cast<std::size_t>(area_count_)};
    }

private:
    friend class LiteratureEvaluation;

    // Work arrays, kept between calls so that pricing allocates nothing once they
    // have grown to the network's size.
    struct Work {
        std::vector<std::uint64_t> ordinary_rows;  // bit rows with a zero border: bit c + 1 of row r + 1 is cell (r, c)
        std::vector<std::uint64_t> start_rows;     // per row, the bits of the padded row where runs start
        std::vector<std::int32_t> start_base;      // per word of those, the runs that start before it
        std::vector<std::int32_t> run_begin;       // a run: a row's maximal stretch of ordinary cells, columns [begin, end)
        std::vector<std::int32_t> run_end;
        std::vector<std::int32_t> run_parent;      // union-find over runs
        std::vector<std::int32_t> run_area;        // the area of each run, from -1 on
        std::vector<std::int32_t> area_at;         // the area of each ordinary cell; others hold anything
        std::vector<std::int32_t> row_first_run;   // per row, its first run; one more entry at the end
        std::vector<std::int32_t> area_size;       // per area, from -1 ("none") on, two empty ones at the end
        std::vector<std::int64_t> area_call;
        std::vector<std::int32_t> area_largest;    // the largest vicinity among the reporting cells around it
        std::vector<std::int32_t> reporting_at;    // the reporting cells and their vicinities
        std::vector<std::int32_t> reporting_vicinity;
        std::vector<std::array<std::int32_t, 3>> ring_steps;  // see LiteratureEvaluation::ring_steps
        std::int32_t ring_steps_size = -1;                    // the network size ring_steps was made for
    };

    std::int32_t size_ = 0;               // of the network last priced
    std::int32_t reporting_count_ = 0;
    std::int32_t area_count_ = 0;
    bool vicinity_known_ = true;
    std::atomic<std::int64_t>* evaluation_count_;
    std::vector<std::int32_t> vicinity_;
    Work work_;
};

// The literal definition: one flood fill per cell, each on fresh marks, O(cells^2).
// Only for checking LiteratureCost in tests and benchmarks. Fills `vicinity`
// (position order) when given. Counts nothing; the per-call form throws
// ZeroCallWeightError when total_call_weight is 0.
CostTotal reference_literature_total(const Network& network, std::vector<std::int32_t>* vicinity = nullptr);
double reference_literature_cost(const Network& network, std::vector<std::int32_t>* vicinity = nullptr);

} // namespace rcplan
