#pragma once

// The second and third phases of LayoutCost. Moves 1 to 4 are symmetric, so the
// ordinary cells fall into 4-connected components, the sets of touching runs;
// the two diagonal moves toward the smaller column are one-way steps between
// components.

#include <cstdint>
#include <vector>

#include "core/cost/cost_rows.h"

namespace rcplan::cost {

// The components of a set of runs, numbered in the order of their first runs.
class Components {
public:
    // Labels the sets of `runs` (and points every run straight at its root).
    void label(Runs& runs);

    std::int32_t count() const noexcept { return count_; }
    const std::int32_t* of_run() const noexcept { return of_run_.data(); }
    const std::int32_t* size() const noexcept { return size_.data(); }  // cells of each component

private:
    std::vector<std::int32_t> of_run_;
    std::vector<std::int32_t> size_;
    std::int32_t count_ = 0;
};

// The one-way diagonal steps from one component into another, as a list of
// pairs and as adjacency lists by component (a pair may repeat).
class DiagonalSteps {
public:
    // `run_at`: the run of every ordinary cell, as Runs::find leaves it.
    void find(const CellRows& rows, const std::int32_t* run_at, const Components& components);

    const std::vector<std::int32_t>& from() const noexcept { return from_; }
    const std::vector<std::int32_t>& to() const noexcept { return to_; }
    // The steps of component c are adjacency()[adjacency_start()[c] .. adjacency_start()[c + 1]).
    const std::int32_t* adjacency_start() const noexcept { return adjacency_start_.data(); }
    const std::int32_t* adjacency() const noexcept { return adjacency_.data(); }

private:
    void add(Word steps, std::size_t w, std::int32_t r, std::int32_t dr, std::int32_t n, const std::int32_t* run_at,
             const std::int32_t* component_of_run);

    std::vector<std::int32_t> from_;
    std::vector<std::int32_t> to_;
    std::vector<std::int32_t> adjacency_start_;
    std::vector<std::int32_t> adjacency_;
    std::vector<std::int32_t> fill_at_;
};

} // namespace rcplan::cost
