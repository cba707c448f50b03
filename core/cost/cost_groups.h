#pragma once

// The fourth phase of LayoutCost: components that reach each other through the
// one-way steps are merged into strongly connected groups.
//
// Group 0 is a placeholder for "no group": size 0, reaches nothing. Real groups
// are numbered from 1, each after every group it reaches, so steps between
// groups always lead to smaller numbers. The components without any step come
// first, 1 .. sink_count(): they reach nothing but themselves.

#include <cstdint>
#include <vector>

namespace rcplan::cost {

class Groups {
public:
    // The groups of a graph of `component_count` nodes: the steps of node c are
    // adjacency[adjacency_start[c] .. adjacency_start[c + 1]).
    void find(std::int32_t component_count, const std::int32_t* adjacency_start, const std::int32_t* adjacency,
              const std::int32_t* component_size);
    // The steps between groups, each pair once, from the list of steps between
    // nodes (as given to find).
    void link(const std::vector<std::int32_t>& step_from, const std::vector<std::int32_t>& step_to);
    // The group of each of `run_count` runs from their components; run number
    // run_count is given the placeholder.
    void label_runs(const std::int32_t* component_of_run, std::int32_t run_count);

    std::int32_t count() const noexcept { return count_; }  // including the placeholder
    std::int32_t sink_count() const noexcept { return sink_count_; }
    const std::int32_t* of_component() const noexcept { return of_component_.data(); }
    const std::int32_t* of_run() const noexcept { return of_run_.data(); }
    const std::int32_t* size() const noexcept { return size_.data(); }
    // The groups that group s steps to are edges()[edge_start()[s] .. edge_start()[s + 1]).
    const std::int32_t* edge_start() const noexcept { return edge_start_.data(); }
    const std::int32_t* edges() const noexcept { return edges_.data(); }

private:
    std::vector<std::int32_t> index_;
    std::vector<std::int32_t> low_;
    std::vector<std::int32_t> stack_;
    std::vector<std::int32_t> frame_node_;
    std::vector<std::int32_t> frame_next_;
    std::vector<std::int32_t> of_component_;
    std::vector<std::int32_t> of_run_;
    std::vector<std::int32_t> size_;
    std::vector<std::int32_t> edge_start_;
    std::vector<std::int32_t> edges_;
    std::vector<std::int32_t> mark_;
    std::int32_t count_ = 0;
    std::int32_t sink_count_ = 0;
};

} // namespace rcplan::cost
