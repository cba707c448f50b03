#pragma once

// The reach of the groups without bit rows, for networks whose rows would not
// fit: each group hangs below the group it steps to that reaches the most
// cells (its parent, the placeholder 0 for a group that steps nowhere), and
// keeps only the groups it reaches that its parent does not (its own part).
// Along a path to the root the parts are disjoint, so the cells a group reaches
// are its part's plus its parent's count, and a group x is reached from p when
// x lies in the part of p or of one of p's ancestors.
//
// On random layouts the parts are tiny (a dozen groups on average at a million
// cells, most of them one or two): the groups a group reaches are nearly those
// of its largest step, as the reach of neighbouring cells spreads into the same
// cone of the grid. A part is found from each other step by walking up its
// path through the parts on the way, until a group the parent already reaches
// (everything above it the parent reaches too).
//
// Whether p reaches x asks, for x and each group whose part holds x (its
// holders), whether it is p or above p in the tree. Once the tree is built,
// the groups are numbered in preorder, so that is a comparison with the span
// of numbers of its subtree. While it is built, the question is only asked of
// the parent of the group being built, whose path to the root is kept by depth.
//
// The work is counted in steps (parts' groups tried, holders tried, the path's
// groups written); past a limit the build and the queries give up, so that a
// layout whose parts are large goes to the bit rows instead.

#include <cstdint>
#include <vector>

#include "core/cost/cost_groups.h"

namespace rcplan::cost {

class ReachTree {
public:
    // Builds the tree of `groups`; false when it took more than `step_limit`
    // steps (the tree is then unusable).
    bool build(const Groups& groups, std::int64_t step_limit);
    // The cells reached from the groups forward[0 .. 4) (0 for none), each cell
    // once; -1 when the steps since build passed the limit.
    std::int32_t cells_reached(const std::int32_t forward[4]);

    // The cells group s reaches, its own included.
    std::int32_t count(std::int32_t s) const noexcept { return node_[static_cast<std::size_t>(s)].count; }
    // Whether group p reaches group x (a group reaches itself; the placeholder 0
    // reaches nothing and is reached by nothing). After a successful build.
    bool reaches(std::int32_t p, std::int32_t x);
    std::int64_t steps() const noexcept { return steps_; }

private:
    // While building: the path from p to the root, to tell whether a group
    // is on it.
    void set_path(std::int32_t p);
    bool on_path(std::int32_t a) const;
    void number_in_preorder();
    // A new mark for the groups a search meets.
    void start_search();
    // The cells of the groups reached from `from` that `base` does not reach and
    // that the current search has not met; while a part is being built
    // (owner_ set) they join it.
    std::int64_t walk_beyond(std::int32_t base, std::int32_t from);
    void add_to_part(std::int32_t y);

    const Groups* groups_ = nullptr;
    std::vector<std::int32_t> parent_;
    std::vector<std::int32_t> depth_;
    std::vector<std::int32_t> path_;  // the group at each depth of the path, up to path_top_
    std::int32_t path_top_ = 0;
    // Per group: the cells it reaches and, once built, its preorder number
    // (begin), the end of its subtree's numbers, and where its holders' spans
    // start in span_ (they end where the next group's start). Side by side, as
    // the reporting cells look up all four at once.
    struct Node {
        std::int32_t count = 0;
        std::int32_t begin = 0;
        std::int32_t end = 0;
        std::int32_t holders = 0;
    };
    std::vector<Node> node_;
    std::vector<std::int32_t> subtree_;
    std::vector<std::int32_t> next_free_;
    bool numbered_ = false;
    struct Span {
        std::int32_t begin;
        std::int32_t end;
    };
    std::vector<Span> span_;
    // The groups whose part holds group x: a list through holder_next_ from
    // holder_head_[x] (-1 ends it); x itself is not listed.
    std::vector<std::int32_t> holder_head_;
    std::vector<std::int32_t> holder_tail_;
    std::vector<std::int32_t> holder_next_;
    std::vector<std::int32_t> holder_;
    std::vector<std::int32_t> part_start_;
    std::vector<std::int32_t> part_;
    std::vector<std::uint32_t> walked_;
    std::vector<std::uint32_t> seen_;  // the search that met each group last
    std::uint32_t search_ = 0;
    std::int32_t owner_ = 0;  // the group whose part is being found, 0 for none
    std::int64_t steps_ = 0;
    std::int64_t step_limit_ = 0;
};

} // namespace rcplan::cost
