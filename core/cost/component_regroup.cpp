// The changed layout's groups (ComponentPricer): the groups of the set layout
// that reach a changed component, the components of those grouped again, and
// the rows and cells of the new groups.

#include <algorithm>
#include <bit>
#include <cassert>

#include "core/cost/component_cost.h"
#include "core/cost/cost_rows.h"

namespace rcplan::cost {

// Per component, the one it was merged into (itself if none).
void ComponentPricer::resolve_merged()
{
    const std::int32_t count = static_cast<std::int32_t>(size_.size());
    resolved_.resize(at(count));
    for (std::int32_t c = 0; c < count; ++c)
        resolved_[at(c)] = alias_[at(c)] == c ? c : find(c);
}

// The groups of the set layout that reach a changed component.
void ComponentPricer::mark_upstream()
{
    const std::int32_t base_count = base_groups_.count();
    std::int32_t target[64];
    int targets = 0;
    for (const std::int32_t c : changed_) {
        if (c >= base_components_)
            continue;  // a new component: the one it came from is changed too
        const std::int32_t g = base_group_of_[at(c)];
        if (std::find(target, target + targets, g) == target + targets) {
            assert(targets < 64);
            target[targets++] = g;
        }
    }
    std::uint8_t* upstream = in_upstream_.data();
    for (std::int32_t s = 1; s < base_count; ++s) {
        bool reaches = false;
        for (int i = 0; i < targets; ++i)
            reaches = reaches || target[i] == s || base_reach_.reaches(s, target[i]);
        upstream[s] = reaches ? 1 : 0;
    }
}

// The components grouped again, numbered locally, and their steps among
// themselves; steps out of them lead to groups that stay.
void ComponentPricer::regroup()
{
    const std::int32_t count = static_cast<std::int32_t>(size_.size());
    const std::size_t k = at(count);
    const std::int32_t* resolved = resolved_.data();
    const std::uint8_t* upstream = in_upstream_.data();
    local_of_.assign(k, -1);
    regrouped_.clear();
    for (std::int32_t c = 0; c < count; ++c) {
        if (resolved[c] != c || size_[at(c)] == 0)
            continue;
        if (c >= base_components_ || upstream[base_group_of_[at(c)]] != 0) {
            local_of_[at(c)] = static_cast<std::int32_t>(regrouped_.size());
            regrouped_.push_back(c);
        }
    }
    const std::int32_t local_count = static_cast<std::int32_t>(regrouped_.size());
    edge_start_.resize(at(local_count) + 1);
    edges_.clear();
    step_from_.clear();
    step_to_.clear();
    exit_from_.clear();
    exit_to_.clear();
    local_size_.resize(at(local_count));
    edge_mark_.assign(k, -1);
    for (std::int32_t l = 0; l < local_count; ++l) {
        const std::int32_t c = regrouped_[at(l)];
        edge_start_[at(l)] = static_cast<std::int32_t>(edges_.size());
        local_size_[at(l)] = size_[at(c)];
        for (const std::int32_t t : steps_of(c)) {
            const std::int32_t u = resolved[t];
            if (u == c || edge_mark_[at(u)] == c)
                continue;
            assert(size_[at(u)] > 0);
            edge_mark_[at(u)] = c;
            const std::int32_t lu = local_of_[at(u)];
            if (lu >= 0) {
                edges_.push_back(lu);
                step_from_.push_back(l);
                step_to_.push_back(lu);
            } else {
                exit_from_.push_back(l);
                exit_to_.push_back(base_group_of_[at(u)]);
            }
        }
    }
    edge_start_[at(local_count)] = static_cast<std::int32_t>(edges_.size());
    local_groups_.find(local_count, edge_start_.data(), edges_.data(), local_size_.data());
    local_groups_.link(step_from_, step_to_);
}

// Every component's group in the changed layout (local group s, from 1, is
// group base_count + s - 1), and the steps of each new group out to the
// groups that stay, each once.
void ComponentPricer::number_groups()
{
    const std::int32_t count = static_cast<std::int32_t>(size_.size());
    const std::int32_t base_count = base_groups_.count();
    const std::int32_t new_groups = local_groups_.count() - 1;
    const std::int32_t* local_group = local_groups_.of_component();
    const std::int32_t* resolved = resolved_.data();
    group_of_.resize(at(count) + 1);
    group_of_[0] = 0;
    for (std::int32_t c = 0; c < count; ++c) {
        const std::int32_t u = resolved[c];
        const std::int32_t l = local_of_[at(u)];
        group_of_[at(c) + 1] =
            l >= 0 ? base_count + local_group[l] - 1 : (u < base_components_ ? base_group_of_[at(u)] : 0);
    }

    exit_start_.assign(at(new_groups) + 2, 0);
    for (const std::int32_t l : exit_from_)
        ++exit_start_[at(local_group[l]) + 1];
    for (std::int32_t s = 0; s <= new_groups; ++s)
        exit_start_[at(s) + 1] += exit_start_[at(s)];
    exits_.resize(exit_from_.size());
    exit_fill_.assign(exit_start_.begin(), exit_start_.end() - 1);
    for (std::size_t e = 0; e < exit_from_.size(); ++e)
        exits_[at(exit_fill_[at(local_group[exit_from_[e]])]++)] = exit_to_[e];
}

// The rows of the new groups, over every group number: each the OR of the
// rows of the groups it steps to, lower new groups first.
void ComponentPricer::build_new_rows()
{
    const std::int32_t base_count = base_groups_.count();
    const std::int32_t base_sinks = base_groups_.sink_count();
    const std::int32_t new_groups = local_groups_.count() - 1;
    row_words_ = (at(base_count + new_groups) + 63) / 64;
    new_rows_.assign(at(new_groups + 1) * row_words_, 0);
    new_count_.assign(at(new_groups) + 1, 0);
    const std::int32_t* local_edge_start = local_groups_.edge_start();
    const std::int32_t* local_edges = local_groups_.edges();
    for (std::int32_t s = 1; s <= new_groups; ++s) {
        Word* row = new_row(s);
        set_bit(row, base_count + s - 1);
        for (std::int32_t e = exit_start_[at(s)]; e < exit_start_[at(s) + 1]; ++e) {
            const std::int32_t g = exits_[at(e)];
            set_bit(row, g);
            if (g > base_sinks) {
                const Word* from = base_reach_.row(g);
                for (std::size_t w = 0; w <= ReachSets::top_word(g, 0, base_count); ++w)
                    row[w] |= from[w];
            }
        }
        for (std::int32_t e = local_edge_start[s]; e < local_edge_start[s + 1]; ++e) {
            const Word* from = new_row(local_edges[e]);
            for (std::size_t w = 0; w < row_words_; ++w)
                row[w] |= from[w];
        }
    }
    grow(union_, row_words_);
}

// The new groups' cells: one whose highest step reaches its other steps (one
// step, most often) reaches its own cells and that group's; the others are
// counted from their rows.
void ComponentPricer::count_new_groups()
{
    build_new_planes();
    const std::int32_t new_groups = local_groups_.count() - 1;
    const std::int32_t* local_edge_start = local_groups_.edge_start();
    const std::int32_t* local_group_size = local_groups_.size();
    for (std::int32_t s = 1; s <= new_groups; ++s) {
        const std::int32_t exits = exit_start_[at(s) + 1] - exit_start_[at(s)];
        const std::int32_t inner = local_edge_start[s + 1] - local_edge_start[s];
        std::int64_t cells;
        if (exits + inner == 0)
            cells = local_group_size[s];
        else if (const std::int32_t h = covering_step(s); h > 0)
            cells = local_group_size[s] + group_cells(h);
        else
            cells = cells_of(new_row(s), row_words_);
        new_count_[at(s)] = static_cast<std::int32_t>(cells);
    }
}

// The group new group s steps to that reaches every other it steps to (then s
// reaches its own cells and that group's), or 0. The highest one is the only
// candidate: a group reaches only lower numbers.
std::int32_t ComponentPricer::covering_step(std::int32_t s)
{
    const std::int32_t base_count = base_groups_.count();
    const std::int32_t* local_edges = local_groups_.edges();
    const std::int32_t inner_begin = local_groups_.edge_start()[s];
    const std::int32_t inner_end = local_groups_.edge_start()[s + 1];
    std::int32_t high = 0;
    for (std::int32_t e = exit_start_[at(s)]; e < exit_start_[at(s) + 1]; ++e)
        high = std::max(high, exits_[at(e)]);
    for (std::int32_t e = inner_begin; e < inner_end; ++e)
        high = std::max(high, base_count + local_edges[e] - 1);
    for (std::int32_t e = exit_start_[at(s)]; e < exit_start_[at(s) + 1]; ++e)
        if (exits_[at(e)] != high && !reaches(high, exits_[at(e)]))
            return 0;
    for (std::int32_t e = inner_begin; e < inner_end; ++e)
        if (base_count + local_edges[e] - 1 != high && !reaches(high, base_count + local_edges[e] - 1))
            return 0;
    return high;
}

// Bit b of each new group's size, over the words of the new group numbers.
void ComponentPricer::build_new_planes()
{
    const std::int32_t base_count = base_groups_.count();
    const std::int32_t* local_size = local_groups_.size();
    const std::int32_t new_groups = local_groups_.count() - 1;
    std::int32_t widest = 0;
    for (std::int32_t s = 1; s <= new_groups; ++s)
        widest = std::max(widest, local_size[s]);
    new_plane_count_ = static_cast<int>(std::bit_width(static_cast<std::uint32_t>(widest)));
    const std::size_t first = at(base_count) >> 6;
    const std::size_t words = row_words_ - first;
    new_planes_.assign(at(new_plane_count_) * words, 0);
    for (std::int32_t s = 1; s <= new_groups; ++s) {
        const std::size_t bit = at(base_count + s - 1) - first * 64;
        const std::uint32_t size = static_cast<std::uint32_t>(local_size[s]);
        for (int b = 0; b < new_plane_count_; ++b)
            if ((size >> b & 1u) != 0)
                new_planes_[at(b) * words + (bit >> 6)] |= Word{1} << (bit & 63);
    }
}

} // namespace rcplan::cost
