/*
 * Merges the nodes of a one-way step graph into strongly connected groups and works out the group
 * of each node and run, the cells of each group, and the steps between groups. find must run
 * first: label_runs reads the of_component_ it leaves, and link reads both that and count_. Those
 * two don't depend on each other. The work arrays are members kept between calls, and link reuses
 * frame_next_, which holds nothing of use once find has returned.
 */
#include "core/cost/cost_groups.h"

#include <algorithm>

#include "core/cost/cost_rows.h"

namespace rcplan::cost {

// Tarjan's method with an explicit stack. A node without steps is closed at once
// as one of the first groups.
void Groups::find(std::int32_t component_count, const std::int32_t* start, const std::int32_t* next_of,
                  const std::int32_t* component_size)
{
    const std::size_t k = at(component_count);
    index_.assign(k, -1);
    grow(low_, k);
    grow(frame_node_, k);
    grow(frame_next_, k);
    of_component_.assign(k, -1);
    grow(size_, k + 1);
    stack_.clear();
    std::int32_t* index = index_.data();
    std::int32_t* low = low_.data();
    std::int32_t* group = of_component_.data();
    std::int32_t* group_size = size_.data();
    std::int32_t* frame_node = frame_node_.data();
    std::int32_t* frame_next = frame_next_.data();
    std::int32_t sinks = 0;
    // Counting the nodes without steps first reserves the numbers 1 to sinks for them, whatever
    // order the search meets them in. With 5 nodes, 2 of them without steps, next_sink hands out 1
    // and 2 and merged groups start at 3.
    for (std::size_t c = 0; c < k; ++c)
        sinks += start[c] == start[c + 1] ? 1 : 0;
    sink_count_ = sinks;
    group_size[0] = 0;
    std::int32_t counter = 0;
    std::int32_t next_sink = 1;
    std::int32_t groups = sinks + 1;
    // Such a node never enters stack_ or a frame. Its group is set at once, so a later step to it
    // fails the group[t] < 0 test and leaves low alone.
    const auto close_alone = [&](std::int32_t v) {
        index[v] = counter++;
        group[v] = next_sink;
        group_size[next_sink++] = component_size[v];
    };
    for (std::int32_t root = 0; root < component_count; ++root) {
        if (index[root] >= 0)
            continue;
        if (start[root] == start[root + 1]) {
            close_alone(root);
            continue;
        }
        std::int32_t depth = 0;
        frame_node[0] = root;
        frame_next[0] = start[root];
        index[root] = low[root] = counter++;
        stack_.push_back(root);
        while (depth >= 0) {
            const std::int32_t v = frame_node[depth];
            // frame_next is a position in next_of, moved on before a descent, so the parent
            // resumes at its following step when the child's frame ends.
            if (frame_next[depth] < start[v + 1]) {
                const std::int32_t t = next_of[frame_next[depth]++];
                if (index[t] < 0) {
                    if (start[t] == start[t + 1]) {
                        close_alone(t);
                    } else {
                        index[t] = low[t] = counter++;
                        stack_.push_back(t);
                        ++depth;
                        frame_node[depth] = t;
                        frame_next[depth] = start[t];
                    }
                } else if (group[t] < 0) {
                    // A visited node without a group is still on stack_, so it can reach v. A
                    // closed one cannot, and letting its index lower low[v] would keep v's group
                    // from closing.
                    low[v] = std::min(low[v], index[t]);
                }
                continue;
            }
            --depth;
            // Passing low up before testing v is harmless when v closes a group: low[v] is then
            // v's own index, which is larger than its parent's.
            if (depth >= 0)
                low[frame_node[depth]] = std::min(low[frame_node[depth]], low[v]);
            // v is the first visited node of its group, and the nodes above it on stack_ are the
            // rest. The groups they step to were closed earlier, which gives those the smaller
            // numbers.
            if (low[v] == index[v]) {
                std::int32_t size = 0;
                std::int32_t member;
                do {
                    member = stack_.back();
                    stack_.pop_back();
                    group[member] = groups;
                    size += component_size[member];
                } while (member != v);
                group_size[groups++] = size;
            }
        }
    }
    count_ = groups;
}

void Groups::label_runs(const std::int32_t* component_of_run, std::int32_t run_count)
{
    grow(of_run_, at(run_count) + 1);
    const std::int32_t* group = of_component_.data();
    std::int32_t* run_group = of_run_.data();
    for (std::int32_t run = 0; run < run_count; ++run)
        run_group[run] = group[component_of_run[run]];
    run_group[run_count] = 0;
}

// Adjacency lists by counting sort, then repeated pairs dropped in place.
void Groups::link(const std::vector<std::int32_t>& step_from, const std::vector<std::int32_t>& step_to)
{
    const std::size_t g = at(count_);
    // Counts go one place above their group, so the running sum turns them into list starts. Steps
    // inside a group are left out here and in the filling pass alike, or the lists would not fit
    // their ranges.
    edge_start_.assign(g + 1, 0);
    const std::int32_t* group = of_component_.data();
    const std::size_t steps = step_from.size();
    for (std::size_t e = 0; e < steps; ++e) {
        const std::int32_t from = group[step_from[e]];
        if (from != group[step_to[e]])
            ++edge_start_[at(from) + 1];
    }
    for (std::size_t i = 0; i < g; ++i)
        edge_start_[i + 1] += edge_start_[i];
    grow(edges_, at(edge_start_[g]));
    grow(frame_next_, g);
    // The copies serve as write positions, so that edge_start_ stays intact for the pass that
    // drops repeats.
    std::copy_n(edge_start_.begin(), g, frame_next_.begin());
    for (std::size_t e = 0; e < steps; ++e) {
        const std::int32_t from = group[step_from[e]];
        const std::int32_t to = group[step_to[e]];
        if (from != to)
            edges_[at(frame_next_[at(from)]++)] = to;
    }
    // mark_[t] holds the last group that kept a step to t, so it needs no clearing between groups.
    mark_.assign(g, -1);
    std::int32_t kept = 0;
    for (std::int32_t s = 0; s < count_; ++s) {
        const std::int32_t begin = edge_start_[at(s)];
        const std::int32_t end = edge_start_[at(s) + 1];
        // The start is overwritten only after begin and end are read, and kept never passes the
        // read position. Lists of 3 and 1 steps, the first with one repeat, turn starts 0, 3, 4
        // into 0, 2, 3.
        edge_start_[at(s)] = kept;
        for (std::int32_t e = begin; e < end; ++e) {
            const std::int32_t t = edges_[at(e)];
            if (mark_[at(t)] != s) {
                mark_[at(t)] = s;
                edges_[at(kept++)] = t;
            }
        }
    }
    edge_start_[g] = kept;
}

} // namespace rcplan::cost
