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
// cone of the grid. A part is found by a search from the other steps that stops
// at every group the parent already reaches; everything reached beyond such a
// group is reached from the parent too.
//
// Whether p reaches x asks, for each group whose part holds x, whether it is p
// or above p in the tree; that is a walk up from p to the group's depth by jump
// pointers (each node points to its parent or to an ancestor further up, so
// that any depth is reached in a logarithmic number of steps, Myers 1983).
//
// The work is counted in steps (groups visited, holders tried, jumps taken);
// past a limit the build and the queries give up, so that a layout whose parts
// are large goes to the bit rows instead.

#include <cstdint>
#include <vector>

#include "core/cost_groups.h"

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
    std::int32_t count(std::int32_t s) const noexcept { return count_[static_cast<std::size_t>(s)]; }
    bool reaches(std::int32_t p, std::int32_t x);
    std::int64_t steps() const noexcept { return steps_; }

private:
    // The ancestor of v at depth d (at most v's depth).
    std::int32_t ancestor_at(std::int32_t v, std::int32_t d);
    bool at_or_above(std::int32_t a, std::int32_t v);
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
    std::vector<std::int32_t> jump_;
    std::vector<std::int32_t> count_;
    // Once built: each group's number in a preorder of the tree, and the size of
    // its subtree (next_free_ is scratch for the numbering).
    std::vector<std::int32_t> preorder_;
    std::vector<std::int32_t> subtree_;
    std::vector<std::int32_t> next_free_;
    bool numbered_ = false;
    // Then also the holders of group x, itself included, as the preorder numbers
    // of their subtrees: span_[span_start_[x] .. span_start_[x + 1]).
    struct Span {
        std::int32_t begin;
        std::int32_t end;
    };
    std::vector<std::int32_t> span_start_;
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
