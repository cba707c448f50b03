#include "core/cost/cost_reach_tree.h"

#include <algorithm>

#include "core/cost/cost_rows.h"

namespace rcplan::cost {

void ReachTree::start_search()
{
    if (++search_ == 0) {  // the marks wrapped: clear them
        std::fill(seen_.begin(), seen_.end(), 0u);
        std::fill(walked_.begin(), walked_.end(), 0u);
        search_ = 1;
    }
}

bool ReachTree::build(const Groups& groups, std::int64_t step_limit)
{
    groups_ = &groups;
    steps_ = 0;
    step_limit_ = step_limit;
    const std::int32_t group_count = groups.count();
    const std::size_t n = at(group_count);
    parent_.assign(n, 0);
    depth_.assign(n, 0);
    path_.assign(n, 0);
    path_top_ = 0;
    node_.assign(n + 1, Node{});
    holder_head_.assign(n, -1);
    holder_tail_.assign(n, -1);
    holder_next_.clear();
    holder_.clear();
    part_start_.assign(n + 1, 0);
    part_.clear();
    walked_.assign(n, 0u);
    seen_.assign(n, 0u);
    search_ = 0;
    numbered_ = false;
    const std::int32_t* start = groups.edge_start();
    const std::int32_t* edges = groups.edges();
    const std::int32_t* size = groups.size();
    for (std::int32_t s = 1; s < group_count; ++s) {
        std::int32_t p = 0;
        for (std::int32_t e = start[s]; e < start[s + 1]; ++e)
            if (node_[at(edges[e])].count > node_[at(p)].count)
                p = edges[e];
        parent_[at(s)] = p;
        depth_[at(s)] = depth_[at(p)] + 1;
        owner_ = s;
        part_start_[at(s)] = static_cast<std::int32_t>(part_.size());
        std::int64_t cells = static_cast<std::int64_t>(node_[at(p)].count) + size[s];
        if (start[s + 1] - start[s] > 1) {
            start_search();
            set_path(p);
            for (std::int32_t e = start[s]; e < start[s + 1]; ++e)
                if (edges[e] != p && !reaches(p, edges[e]))
                    cells += walk_beyond(p, edges[e]);
        }
        node_[at(s)].count = static_cast<std::int32_t>(cells);
        part_start_[at(s) + 1] = static_cast<std::int32_t>(part_.size());
        if (steps_ > step_limit_)
            return false;
    }
    owner_ = 0;
    number_in_preorder();
    return true;
}

// Preorder numbers of the finished tree, so that "a is v or above it" is a
// comparison: a parent's number is below its children's, so the subtree sizes
// are summed from the highest number down and handed out from the lowest up.
void ReachTree::number_in_preorder()
{
    const std::size_t n = parent_.size();
    subtree_.assign(n, 1);
    for (std::size_t s = n - 1; s > 0; --s)
        subtree_[at(parent_[s])] += subtree_[s];
    next_free_.assign(n, 0);
    next_free_[0] = 1;
    node_[0].end = static_cast<std::int32_t>(n);
    for (std::size_t s = 1; s < n; ++s) {
        const std::size_t p = at(parent_[s]);
        node_[s].begin = next_free_[p];
        node_[s].end = node_[s].begin + subtree_[s];
        next_free_[p] += subtree_[s];
        next_free_[s] = node_[s].begin + 1;
    }
    // Each group's holders as the preorder stretches of their subtrees, side by
    // side. No holder lies above another, nor above or below the group itself
    // (the lower one's parent would reach the group already), so a group's own
    // stretch and its holders' are disjoint.
    span_.clear();
    for (std::size_t x = 1; x < n; ++x) {
        node_[x].holders = static_cast<std::int32_t>(span_.size());
        for (std::int32_t e = holder_head_[x]; e >= 0; e = holder_next_[at(e)]) {
            const Node& a = node_[at(holder_[at(e)])];
            span_.push_back(Span{a.begin, a.end});
        }
    }
    node_[n].holders = static_cast<std::int32_t>(span_.size());
    numbered_ = true;
}

// The groups from p up to the root by their depths. Groups built one after
// another mostly hang in the same region of the tree, so only the stretch
// below the old path's meeting point is written again.
void ReachTree::set_path(std::int32_t p)
{
    std::int32_t v = p;
    while (v != 0 && !(depth_[at(v)] <= path_top_ && path_[at(depth_[at(v)])] == v)) {
        ++steps_;
        path_[at(depth_[at(v)])] = v;
        v = parent_[at(v)];
    }
    path_top_ = depth_[at(p)];
}

bool ReachTree::on_path(std::int32_t a) const
{
    return depth_[at(a)] <= path_top_ && path_[at(depth_[at(a)])] == a;
}

bool ReachTree::reaches(std::int32_t p, std::int32_t x)
{
    // A group reaches only itself and smaller numbers; the placeholder nothing.
    if (x == 0 || x > p)
        return false;
    if (numbered_) {
        const std::int32_t where = node_[at(p)].begin;
        const Node& node = node_[at(x)];
        if (where >= node.begin && where < node.end)
            return true;  // p lies below x (or is x)
        const Span* span = span_.data() + node.holders;
        const Span* end = span_.data() + node_[at(x) + 1].holders;
        steps_ += end - span;
        for (; span != end; ++span)
            if (where >= span->begin && where < span->end)
                return true;
        return false;
    }
    // While building, p is the lowest group of the path.
    if (on_path(x))
        return true;
    // Holders come in increasing order, and only those up to p can be above it.
    for (std::int32_t e = holder_head_[at(x)]; e >= 0 && holder_[at(e)] <= p; e = holder_next_[at(e)]) {
        ++steps_;
        if (on_path(holder_[at(e)]))
            return true;
    }
    return false;
}

// What `from` (which base does not reach) reaches lies in the parts of the
// groups on its way up the tree: they are walked until a group that base
// reaches (everything above it base reaches too) or one walked already in this
// search; of their parts, the groups base does not reach and the search has
// not met are added (and join the part being built, when there is one).
std::int64_t ReachTree::walk_beyond(std::int32_t base, std::int32_t from)
{
    const std::int32_t* size = groups_->size();
    std::int64_t cells = 0;
    const auto add = [&](std::int32_t y) {
        seen_[at(y)] = search_;
        cells += size[y];
        if (owner_ != 0)
            add_to_part(y);
    };
    for (std::int32_t b = from; b != 0 && walked_[at(b)] != search_;) {
        walked_[at(b)] = search_;
        if (seen_[at(b)] != search_)
            add(b);
        for (std::int32_t k = part_start_[at(b)]; k < part_start_[at(b) + 1]; ++k) {
            const std::int32_t y = part_[at(k)];
            ++steps_;
            if (seen_[at(y)] != search_ && !reaches(base, y))
                add(y);
            else
                seen_[at(y)] = search_;
        }
        if (steps_ > step_limit_)
            break;
        b = parent_[at(b)];
        if (reaches(base, b))
            break;
    }
    return cells;
}

void ReachTree::add_to_part(std::int32_t y)
{
    part_.push_back(y);
    const auto entry = static_cast<std::int32_t>(holder_.size());
    holder_.push_back(owner_);
    holder_next_.push_back(-1);
    if (holder_tail_[at(y)] < 0)
        holder_head_[at(y)] = entry;
    else
        holder_next_[at(holder_tail_[at(y)])] = entry;
    holder_tail_[at(y)] = entry;
}

std::int32_t ReachTree::cells_reached(const std::int32_t forward[4])
{
    std::int32_t base = 0;
    for (int i = 0; i < 4; ++i)
        if (node_[at(forward[i])].count > node_[at(base)].count)
            base = forward[i];
    std::int64_t cells = node_[at(base)].count;
    // Most groups beside the largest are reached from it; the first that is
    // not starts a search (with its marks).
    bool searching = false;
    for (int i = 0; i < 4; ++i) {
        const std::int32_t f = forward[i];
        if (f == 0 || f == base || reaches(base, f))
            continue;
        if (!searching) {
            start_search();
            searching = true;
        }
        cells += walk_beyond(base, f);
    }
    return steps_ > step_limit_ ? -1 : static_cast<std::int32_t>(cells);
}

} // namespace rcplan::cost
