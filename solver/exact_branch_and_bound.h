#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "solver/exact_pricer.h"
#include "solver/exact_search.h"

namespace rcplan::solver {

// What the branch and bound did besides its result.
struct BranchAndBoundReport {
    std::int64_t descent_total = 0;  // of the descent's layout
    std::int64_t solver_total = 0;   // of the solver's layout; the better one is the first upper bound
    // When the search was stopped: a total no layout goes below, for the gap.
    std::int64_t lower_bound = 0;
    // And its parts: the stage stopped (the problem of the cells from it on, -1
    // when none was), a total at or below that problem's optimum, and what the
    // cells before it add at the least each on its own.
    std::int32_t stopped_stage = -1;
    std::int64_t stage_lower_bound = 0;
    std::int64_t cells_before_least = 0;
    // The nodes bounded for each suffix problem, the whole network (cells 0 on) first.
    std::vector<std::int64_t> nodes_by_stage;
    // Where the whole network's stage (cells 0 on) spent its nodes: the nodes
    // bounded with k cells fixed (index k), and the children cut off by the cheap
    // test before pricing, by their priced bound, and after a sibling's subtree
    // had lowered the best total.
    std::vector<std::int64_t> nodes_by_depth;
    std::int64_t cut_unpriced = 0;
    std::int64_t cut_priced = 0;
    std::int64_t cut_after_sibling = 0;
};

// The stages of a proof solved so far, as a checkpoint keeps them: the problems
// of the cells from `first` on (first = cell count for none), each stage's
// optimum, a layout that gives it and the nodes it took, indexed by its first
// cell (the entries before `first` unused).
struct DollStages {
    std::int32_t first = 0;
    std::vector<std::int64_t> optimum;
    std::vector<LayoutMask> layout;
    std::vector<std::int64_t> nodes;
};

// The optimum by branch and bound over the cells in position order, in the way of
// a Russian doll search: the problems of the cells from q on, priced on their own
// (MaskPricer::region_bound), are solved from the last cell back to the first, and
// the optimum of each bounds what the cells after any prefix still add. A node
// with the cells from p to q - 1 fixed is bounded by the fixed cells priced on their
// own plus the larger of the optimum of the cells from q on and, for each k up to a
// row and one, the least terms of the cells q .. q + k - 1 against the fixed ones
// plus the optimum of the cells from q + k on; it is cut off once that exceeds the
// best total found (reaches it, where ties need not be counted). The first upper
// bound is the better of a first-improvement descent with restarts and a short
// run of the solver (solver_layout).
//
// Needs weights of 0 or more (throws ExactSolverError otherwise).
//
// Given `resume` (stages of an earlier proof of the same network and model), it
// takes those stages as solved and goes on from the one before them: the same
// result, and on one thread the same counts, as the proof run whole. Throws
// ExactSolverError for stages that do not fit the network (a layout that does not
// give its stage's optimum). `solved`, when given, hears the stages after each
// one (but the last) is solved.
ExactResult branch_and_bound(const MaskPricer& pricer, const ExactOptions& options,
                             BranchAndBoundReport* report = nullptr, const DollStages* resume = nullptr,
                             const std::function<void(const DollStages&)>& solved = {});

// The solver's best layout within solver_layout_evaluations priced moves per cell
// on one thread (0 when stopped before it found one that is not empty).
inline constexpr std::int64_t solver_layout_evaluations = 3000;
LayoutMask solver_layout(const MaskPricer& pricer, const std::atomic<bool>* stop);

// The least total the cells at `positions` (at most 64 of a network of up to
// 10 x 10 cells, fixed in that order) add to any layout of the whole network that
// has a reporting cell, each layout of theirs priced on its own
// (CellMaskCost::region_bound, whose terms only grow as the region grows): the
// same Russian doll search over those cells alone. Each cell's term in the
// whole network is at least its term in the region, so for regions that do not
// overlap the sum of their optima is below every such layout's total.
struct RegionOptimum {
    std::int64_t total = 0;        // the optimum, or when stopped a total at or below it
    bool proven = false;           // total is the region's optimum
    std::int32_t stopped_at = -1;  // the stage that was stopped (cells from it on), when not proven
    std::int64_t stage_lower_bound = 0;  // and a total at or below that stage's optimum
    std::int64_t nodes = 0;
};
RegionOptimum region_optimum(const CellMaskCost& cost, const std::vector<std::int32_t>& positions,
                             const ExactOptions& options);

// A first-improvement descent over single-cell flips from a few starts, each
// layout priced whole; returns the best layout found, never the empty one.
LayoutMask descent_layout(const MaskPricer& pricer, int restarts);

} // namespace rcplan::solver
