#include "solver/exact_branch_and_bound.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <limits>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/worker_pool.h"
#include "solver/solve.h"

namespace rcplan::solver {

namespace {

constexpr std::int64_t no_total = std::numeric_limits<std::int64_t>::max();
constexpr std::int32_t max_lookahead = 16;

// A small generator for the descent's starting layouts (splitmix64).
struct StartGenerator {
    std::uint64_t state;
    std::uint64_t next() noexcept
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
};

// A node: the cells first..q-1 fixed to `layout`, `fixed` their total priced on their own.
struct Node {
    std::int32_t q = 0;
    LayoutMask layout = 0;
    std::int64_t fixed = 0;
    std::int64_t bound = 0;
    CellMask cells = 0;  // `layout` on the pricer's masks
};

// The best of one thread's leaves in one stage.
struct StageBest {
    std::int64_t total = no_total;
    LayoutMask layout = 0;
    std::int64_t count = 0;

    void offer(std::int64_t offered, LayoutMask offered_layout) noexcept
    {
        if (offered < total) {
            total = offered;
            layout = offered_layout;
            count = 1;
        } else if (offered == total) {
            ++count;
            if (text_order_before(offered_layout, layout))
                layout = offered_layout;
        }
    }
    void merge(const StageBest& other) noexcept
    {
        if (other.total < total) {
            *this = other;
        } else if (other.total == total && other.count > 0) {
            count += other.count;
            if (text_order_before(other.layout, layout))
                layout = other.layout;
        }
    }
};

class DollSearch {
public:
    // The whole network, its cells in position order.
    DollSearch(const MaskPricer& pricer, const ExactOptions& options)
        : DollSearch(pricer.cells(), every_position(pricer.cell_count()), options)
    {
        whole_ = &pricer;
    }

    // The cells at `positions` (at most 64, fixed in that order) of a network of
    // up to 10 x 10 cells, priced on their own (region_optimum).
    DollSearch(const CellMaskCost& cost, const std::vector<std::int32_t>& positions, const ExactOptions& options)
        : cost_(cost), options_(options), cells_(static_cast<std::int32_t>(positions.size())),
          threads_(resolve_thread_count(options.threads)),
          optimum_(static_cast<std::size_t>(cells_) + 1, 0), optimum_layout_(optimum_.size(), 0),
          fixed_before_(optimum_.size(), 0), cells_before_(optimum_.size(), 0)
    {
        lookahead_ = std::min(cost.size() + 1, max_lookahead);
        for (const std::int32_t p : positions) {
            const CellMask cell = cost.bit(p);
            cell_bit_.push_back(cell);
            call_.push_back(cost.call_sum(cell));
            update_.push_back(cost.update_sum(cell));
        }
        for (std::int32_t k = 0; k < cells_; ++k) {
            fixed_before_[static_cast<std::size_t>(k) + 1] = fixed_before_[static_cast<std::size_t>(k)] | bit(k);
            cells_before_[static_cast<std::size_t>(k) + 1] =
                cells_before_[static_cast<std::size_t>(k)] | cell_bit_[static_cast<std::size_t>(k)];
        }
    }

    // The region's optimum priced on its own, or when stopped a total below it.
    RegionOptimum run_region()
    {
        BranchAndBoundReport report;
        report.nodes_by_stage.assign(static_cast<std::size_t>(cells_), 0);
        report.nodes_by_depth.assign(static_cast<std::size_t>(cells_) + 1, 0);
        RegionOptimum result;
        bool stopped = false;
        for (std::int32_t first = cells_ - 1; first >= 0 && !stopped; --first) {
            const StageBest stage = solve_stage(first, no_total, 0, report, stopped);
            if (stopped) {
                BranchAndBoundReport parts;
                result.total = stopped_lower_bound(first, stage, &parts);
                result.stopped_at = first;
                result.stage_lower_bound = parts.stage_lower_bound;
                break;
            }
            optimum_[static_cast<std::size_t>(first)] = stage.total;
            optimum_layout_[static_cast<std::size_t>(first)] = stage.layout;
        }
        if (!stopped) {
            result.total = cells_ == 0 ? 0 : optimum_[0];
            result.proven = true;
        }
        for (const std::int64_t nodes : report.nodes_by_stage)
            result.nodes += nodes;
        return result;
    }

    ExactResult run(BranchAndBoundReport& report, const DollStages* resume,
                    const std::function<void(const DollStages&)>& stage_solved)
    {
        const MaskPricer& pricer = *whole_;
        const std::int64_t empty_total = pricer.total(0);
        LayoutMask descended = descent_layout(pricer, 16);
        report.descent_total = pricer.total(descended);
        // The solver's layout, where it beats the descent: a tighter first upper
        // bound cuts more of the whole network's stage, whose ties must be kept.
        const LayoutMask solved = solver_layout(pricer, options_.stop);
        report.solver_total = solved != 0 ? pricer.total(solved) : no_total;
        if (solved != 0 && (report.solver_total < report.descent_total ||
                            (report.solver_total == report.descent_total && text_order_before(solved, descended))))
            descended = solved;
        const std::int64_t first_upper = pricer.total(descended);
        report.nodes_by_stage.assign(static_cast<std::size_t>(cells_), 0);
        report.nodes_by_depth.assign(static_cast<std::size_t>(cells_) + 1, 0);

        std::int32_t start = cells_ - 1;
        if (resume != nullptr) {
            take_stages(*resume, report);
            start = resume->first - 1;
        }

        StageBest whole;
        bool stopped = false;
        for (std::int32_t first = start; first >= 0 && !stopped; --first) {
            const auto started = std::chrono::steady_clock::now();
            StageBest stage = solve_stage(first, first == 0 ? first_upper : no_total,
                                          first == 0 ? descended : 0, report, stopped);
            if (stopped) {
                report.lower_bound = stopped_lower_bound(first, stage, &report);
                if (first == 0)
                    whole = stage;
                break;
            }
            optimum_[static_cast<std::size_t>(first)] = stage.total;
            optimum_layout_[static_cast<std::size_t>(first)] = stage.layout;
            if (first > 0 && stage_solved) {
                DollStages stages;
                stages.first = first;
                stages.optimum.assign(optimum_.begin(), optimum_.end() - 1);
                stages.layout.assign(optimum_layout_.begin(), optimum_layout_.end() - 1);
                stages.nodes = report.nodes_by_stage;
                stage_solved(stages);
            }
            if (first == 0) {
                whole = stage;
            } else if (options_.stage_finished &&
                       !options_.stage_finished(
                           first, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count())) {
                open_bounds_.clear();
                report.lower_bound = stopped_lower_bound(first, stage, &report);
                stopped = true;
            }
        }

        ExactResult result;
        result.examined = 0;
        for (const std::int64_t nodes : report.nodes_by_stage)
            result.examined += nodes;
        if (stopped) {
            // The best whole layout known: the stage's, else the descent's.
            StageBest known;
            known.offer(first_upper, descended);
            if (whole.count > 0 && whole.total < known.total)
                known = whole;
            if (empty_total < known.total)
                known = StageBest{empty_total, 0, 1};
            report.lower_bound = std::min(report.lower_bound, empty_total);
            result.total = known.total;
            result.layout = known.layout;
            result.optimal_count = 0;
            result.proven = false;
        } else {
            // The whole network's stage leaves out the empty layout, priced apart.
            whole.merge(StageBest{empty_total, 0, 1});
            result.total = whole.total;
            result.layout = whole.layout;
            result.optimal_count = whole.count;
            result.proven = true;
            report.lower_bound = whole.total;
        }
        result.cost = pricer.cost(result.total);
        return result;
    }

private:
    // The stages of an earlier proof, each checked against its layout.
    void take_stages(const DollStages& stages, BranchAndBoundReport& report)
    {
        const auto size = static_cast<std::size_t>(cells_);
        if (stages.first < 1 || stages.first > cells_ || stages.optimum.size() != size ||
            stages.layout.size() != size || stages.nodes.size() != size)
            throw ExactSolverError("the solved stages do not fit this network");
        for (std::int32_t k = stages.first; k < cells_; ++k) {
            const auto at = static_cast<std::size_t>(k);
            const LayoutMask layout = stages.layout[at];
            if ((layout & ~cell_range(k, cells_)) != 0 ||
                cost_.region_bound(cells_of(cell_range(k, cells_)), cells_of(layout)) != stages.optimum[at] ||
                stages.nodes[at] < 0)
                throw ExactSolverError("the solved stage of the cells from " + std::to_string(k) +
                                       " on does not fit this network");
            optimum_[at] = stages.optimum[at];
            optimum_layout_[at] = layout;
            report.nodes_by_stage[at] = stages.nodes[at];
        }
    }

    static std::vector<std::int32_t> every_position(std::int32_t cells)
    {
        std::vector<std::int32_t> positions(static_cast<std::size_t>(cells));
        for (std::int32_t p = 0; p < cells; ++p)
            positions[static_cast<std::size_t>(p)] = p;
        return positions;
    }

    // The cell fixed k-th, as a bit of the layouts (the k-th), and its weights.
    static LayoutMask bit(std::int32_t k) noexcept { return LayoutMask{1} << k; }
    std::int64_t call_at(std::int32_t k) const noexcept { return call_[static_cast<std::size_t>(k)]; }
    std::int64_t update_at(std::int32_t k) const noexcept { return update_[static_cast<std::size_t>(k)]; }
    // A layout of the search's cells on the pricer's masks.
    CellMask cells_of(LayoutMask layout) const noexcept
    {
        CellMask cells = 0;
        for (; layout != 0; layout &= layout - 1)
            cells |= cell_bit_[static_cast<std::size_t>(std::countr_zero(layout))];
        return cells;
    }
    // The least the k-th cell adds on its own: as a reporting cell, or as an
    // ordinary one, which reaches at least itself.
    std::int64_t least_term(std::int32_t k) const noexcept
    {
        return std::min(update_factor * update_at(k) + call_at(k), 2 * call_at(k));
    }
    // The cells fixed from..to-1, as a position mask and on the pricer's masks.
    LayoutMask cell_range(std::int32_t from, std::int32_t to) const noexcept
    {
        return fixed_before_[static_cast<std::size_t>(to)] & ~fixed_before_[static_cast<std::size_t>(from)];
    }
    CellMask mask_range(std::int32_t from, std::int32_t to) const noexcept
    {
        return cells_before_[static_cast<std::size_t>(to)] & ~cells_before_[static_cast<std::size_t>(from)];
    }

    // A total below what the cells after q add to any layout of the stage with
    // the cells first..q fixed: the optimum of the cells from q + 1 on priced on
    // their own, or for any k, the least terms of the k cells after q against the
    // fixed ones (each a term of its own cell, CellMaskCost::region_bound with
    // `next`) plus the optimum of the cells from q + 1 + k on. The cells of the
    // three parts differ, and each cell's term in the whole network is at least
    // its term in its part's pricing, so each sum is below what they add.
    std::int64_t rest_after(std::int32_t q, const std::int64_t* next_terms, std::size_t count) const noexcept
    {
        std::int64_t best = optimum_[static_cast<std::size_t>(q) + 1];
        std::int64_t terms = 0;
        for (std::size_t j = 0; j < count; ++j) {
            terms += next_terms[j];
            best = std::max(best, terms + optimum_[static_cast<std::size_t>(q) + 2 + j]);
        }
        return best;
    }

    bool stop_requested() const noexcept
    {
        return options_.stop != nullptr && options_.stop->load(std::memory_order_relaxed);
    }

    // The best layout of the cells first..cells-1 priced on their own; the whole
    // network's stage (first 0) counts its ties and leaves out the empty layout.
    StageBest solve_stage(std::int32_t first, std::int64_t known_total, LayoutMask known_layout,
                          BranchAndBoundReport& report, bool& stopped)
    {
        first_ = first;
        counting_ = first == 0 && whole_ != nullptr;
        const LayoutMask region = cell_range(first, cells_);
        // The first upper bound: the next stage's optimum with this cell either way.
        StageBest start;
        if (known_total != no_total)
            start.offer(known_total, known_layout);
        const LayoutMask after = optimum_layout_[static_cast<std::size_t>(first) + 1];
        for (const LayoutMask layout : {after, after | bit(first)}) {
            if (counting_ && layout == 0)
                continue;
            start.offer(cost_.region_bound(cells_of(region), cells_of(layout)), layout);
        }
        bound_.store(start.total, std::memory_order_relaxed);

        // The nodes a dozen cells down, shared out between the threads in order.
        std::vector<Node> frontier;
        std::int64_t frontier_nodes = 0;
        const std::int32_t depth = std::min(cells_ - first, 12);
        StageBest found;
        {
            Worker worker{this, &found, &frontier, first + depth};
            worker.dive(Node{first, 0, 0, 0});
            frontier_nodes = worker.nodes;
            tally(worker, report);
            if (worker.stopped)
                frontier.clear();
        }
        std::atomic<std::size_t> next{0};
        std::mutex merge_mutex;
        std::int64_t nodes = frontier_nodes;
        std::size_t done = 0;
        std::vector<std::int64_t> open_bounds;
        const std::string stage_name = "cells " + std::to_string(first) + ".." + std::to_string(cells_ - 1);
        const auto work = [&] {
            StageBest local;
            Worker worker{this, &local, nullptr, cells_};
            for (;;) {
                const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
                if (i >= frontier.size())
                    break;
                if (stop_requested()) {
                    const std::lock_guard lock(merge_mutex);
                    open_bounds.push_back(frontier[i].bound);
                    continue;
                }
                worker.dive(frontier[i]);
                const std::lock_guard lock(merge_mutex);
                if (worker.stopped)
                    open_bounds.push_back(frontier[i].bound);
                ++done;
                if (options_.progress)
                    options_.progress(stage_name, static_cast<std::int64_t>(done),
                                      static_cast<std::int64_t>(frontier.size()));
            }
            const std::lock_guard lock(merge_mutex);
            found.merge(local);
            nodes += worker.nodes;
            tally(worker, report);
        };
        const std::size_t enough = frontier.size() < 64 ? 1 : threads_;
        run_workers(static_cast<unsigned>(enough), work);
        report.nodes_by_stage[static_cast<std::size_t>(first)] = nodes;

        if (frontier.empty() && stop_requested()) {
            // Stopped before the frontier was complete: only the least term of
            // the first cell is known to come on top of the next stage's optimum.
            open_bounds.push_back(optimum_[static_cast<std::size_t>(first) + 1] + least_term(first));
        }
        stopped = stop_requested() || !open_bounds.empty();
        open_bounds_ = std::move(open_bounds);
        if (!counting_ || stopped) {
            // Ties were cut off: the starting layout stands unless beaten.
            start.merge(found);
            return start;
        }
        return found;
    }

    // A total below every layout's when the stage of the cells from `first` on was
    // stopped: each earlier cell alone at its cheapest, plus that stage's least
    // open bound or best leaf.
    std::int64_t stopped_lower_bound(std::int32_t first, const StageBest& stage, BranchAndBoundReport* report = nullptr) const
    {
        std::int64_t bound = stage.total;
        for (const std::int64_t open : open_bounds_)
            bound = std::min(bound, open);
        std::int64_t before = 0;
        for (std::int32_t k = 0; k < first; ++k)
            before += least_term(k);
        if (report != nullptr) {
            report->stopped_stage = first;
            report->stage_lower_bound = bound;
            report->cells_before_least = before;
        }
        return bound + before;
    }

    struct Worker {
        DollSearch* search;
        StageBest* best;
        std::vector<Node>* frontier;  // where nodes at `frontier_at` go, or null
        std::int32_t frontier_at;
        std::int64_t nodes = 0;
        bool stopped = false;
        // What BranchAndBoundReport tells of the whole network's stage.
        std::array<std::int64_t, 65> by_depth{};
        std::int64_t cut_unpriced = 0;
        std::int64_t cut_priced = 0;
        std::int64_t cut_after_sibling = 0;

        bool cut(std::int64_t bound) const noexcept
        {
            const std::int64_t best_total = search->bound_.load(std::memory_order_relaxed);
            return search->counting_ ? bound > best_total : bound >= best_total;
        }

        // The largest region total that `rest` on top of does not cut off.
        std::int64_t cut_above(std::int64_t rest) const noexcept
        {
            const std::int64_t best_total = search->bound_.load(std::memory_order_relaxed);
            if (best_total == no_total)
                return no_total;
            return search->counting_ ? best_total - rest : best_total - rest - 1;
        }

        void leaf(const Node& node)
        {
            if (search->counting_ && node.layout == 0)
                return;
            best->offer(node.fixed, node.layout);
            std::int64_t current = search->bound_.load(std::memory_order_relaxed);
            while (node.fixed < current &&
                   !search->bound_.compare_exchange_weak(current, node.fixed, std::memory_order_relaxed)) {
            }
        }

        void dive(const Node& node)
        {
            if (stopped)
                return;
            if (node.q == search->cells_) {
                leaf(node);
                return;
            }
            if (frontier != nullptr && node.q == frontier_at) {
                frontier->push_back(node);
                return;
            }
            if ((nodes & 1023) == 0 && search->stop_requested()) {
                stopped = true;
                return;
            }
            const CellMaskCost& pricer = search->cost_;
            const std::int32_t q = node.q;
            const std::int64_t rest = search->optimum_[static_cast<std::size_t>(q) + 1];
            const std::int64_t call = search->call_at(q);
            const CellMask region = search->mask_range(search->first_, q + 1);
            const LayoutMask as_reporting = node.layout | search->bit(q);
            const CellMask cells_as_reporting = node.cells | search->cell_bit_[static_cast<std::size_t>(q)];
            // A cell added to the region adds at least its own least term, and the
            // other terms only grow: the cheap test spares most pricings.
            Node children[2];
            int count = 0;
            const auto depth = static_cast<std::size_t>(q + 1 - search->first_);
            // The cells next in order that may touch the fixed ones, each priced
            // at its least against them (search->rest_after).
            const std::span<const CellMask> next(search->cell_bit_.data() + q + 1,
                                                 static_cast<std::size_t>(
                                                     std::min(search->lookahead_, search->cells_ - q - 1)));
            std::int64_t next_terms[max_lookahead];
            // A region total above this is cut off by the optimum after q alone.
            const std::int64_t next_above = cut_above(rest);
            if (!cut(node.fixed + 2 * call + rest)) {
                const std::int64_t fixed = pricer.region_bound(region, node.cells, next, next_terms, next_above);
                const std::int64_t after = fixed > next_above ? rest : search->rest_after(q, next_terms, next.size());
                ++nodes;
                ++by_depth[depth];
                if (!cut(fixed + after))
                    children[count++] = Node{q + 1, node.layout, fixed, fixed + after, node.cells};
                else
                    ++cut_priced;
            } else {
                ++cut_unpriced;
            }
            if (!cut(node.fixed + update_factor * search->update_at(q) + call + rest)) {
                const std::int64_t fixed = pricer.region_bound(region, cells_as_reporting, next, next_terms, next_above);
                const std::int64_t after = fixed > next_above ? rest : search->rest_after(q, next_terms, next.size());
                ++nodes;
                ++by_depth[depth];
                if (!cut(fixed + after))
                    children[count++] = Node{q + 1, as_reporting, fixed, fixed + after, cells_as_reporting};
                else
                    ++cut_priced;
            } else {
                ++cut_unpriced;
            }
            if (count == 2 && children[1].bound < children[0].bound)
                std::swap(children[0], children[1]);
            for (int k = 0; k < count; ++k) {
                if (!cut(children[k].bound))
                    dive(children[k]);
                else
                    ++cut_after_sibling;
            }
        }
    };

    // Adds a worker's figures of the whole network's stage to the report.
    void tally(const Worker& worker, BranchAndBoundReport& report) const
    {
        if (first_ != 0)
            return;
        for (std::size_t k = 0; k < report.nodes_by_depth.size() && k < worker.by_depth.size(); ++k)
            report.nodes_by_depth[k] += worker.by_depth[k];
        report.cut_unpriced += worker.cut_unpriced;
        report.cut_priced += worker.cut_priced;
        report.cut_after_sibling += worker.cut_after_sibling;
    }

    const CellMaskCost& cost_;
    const MaskPricer* whole_ = nullptr;  // the whole network's pricer, or null for a region
    const ExactOptions& options_;
    std::int32_t cells_;
    unsigned threads_;
    std::vector<CellMask> cell_bit_;  // the cell fixed k-th on the pricer's masks
    // The cells after q that rest_after prices against the fixed ones: a row and
    // one, the most that the six moves reach back into the fixed cells in
    // position order.
    std::int32_t lookahead_ = 0;
    std::vector<std::int64_t> call_;  // and its weights
    std::vector<std::int64_t> update_;
    // optimum_[q]: the least total of the cells q..cells-1 priced on their own (0
    // for q = cells), and a layout that gives it.
    std::vector<std::int64_t> optimum_;
    std::vector<LayoutMask> optimum_layout_;
    std::vector<LayoutMask> fixed_before_;    // the cells fixed before the k-th
    std::vector<CellMask> cells_before_;      // the same on the pricer's masks
    std::int32_t first_ = 0;
    bool counting_ = false;
    std::atomic<std::int64_t> bound_{no_total};
    std::vector<std::int64_t> open_bounds_;
};

} // namespace

LayoutMask solver_layout(const MaskPricer& pricer, const std::atomic<bool>* stop)
{
    // The same evaluations, seed and single thread every time, so the layout, and
    // with it every count of the search, depends on the network alone.
    Network network(pricer.size());
    for (std::int32_t p = 0; p < pricer.cell_count(); ++p)
        network[p] = Cell{0, pricer.update_weight(p), pricer.call_weight(p)};
    network.compute_total_call_weight();
    SolveSettings settings;
    settings.cost_model = pricer.neighbourhood() == MaskMoves::hexagonal ? CostModel::literature : CostModel::rcplan;
    settings.seed = 1;
    settings.threads = 1;
    settings.evaluations = solver_layout_evaluations * pricer.cell_count();
    settings.stop = stop;
    SolveResult solved;
    try {
        solved = solve(network, settings);
    } catch (const std::exception&) {
        return 0;  // a network the solver does not take: the descent's bound stands
    }
    LayoutMask layout = 0;
    for (std::int32_t p = 0; p < pricer.cell_count() && p < static_cast<std::int32_t>(solved.layout.size()); ++p)
        if (solved.layout[static_cast<std::size_t>(p)] == 1)
            layout |= LayoutMask{1} << p;
    return layout;
}

LayoutMask descent_layout(const MaskPricer& pricer, int restarts)
{
    const std::int32_t cells = pricer.cell_count();
    StartGenerator generator{0x5eedu + static_cast<std::uint64_t>(cells)};
    LayoutMask best = 1;
    std::int64_t best_total = pricer.total(best);
    for (int start = 0; start < restarts; ++start) {
        // Sparse starts: a reporting cell is dear next to the calls it saves.
        LayoutMask layout = 0;
        for (std::int32_t p = 0; p < cells; ++p)
            if (generator.next() % 8 == 0)
                layout |= LayoutMask{1} << p;
        if (layout == 0)
            layout = LayoutMask{1} << (generator.next() % static_cast<std::uint64_t>(cells));
        std::int64_t total = pricer.total(layout);
        for (bool improved = true; improved;) {
            improved = false;
            for (std::int32_t p = 0; p < cells; ++p) {
                const LayoutMask flipped = layout ^ LayoutMask{1} << p;
                if (flipped == 0)
                    continue;
                const std::int64_t flipped_total = pricer.total(flipped);
                if (flipped_total < total) {
                    layout = flipped;
                    total = flipped_total;
                    improved = true;
                }
            }
        }
        if (total < best_total) {
            best = layout;
            best_total = total;
        }
    }
    return best;
}

RegionOptimum region_optimum(const CellMaskCost& cost, const std::vector<std::int32_t>& positions,
                             const ExactOptions& options)
{
    if (!cost.weights_non_negative())
        throw ExactSolverError("the branch and bound needs call and update weights of 0 or more");
    if (positions.size() > 64)
        throw ExactSolverError("a region of the branch and bound holds at most 64 cells");
    DollSearch search(cost, positions, options);
    return search.run_region();
}

ExactResult branch_and_bound(const MaskPricer& pricer, const ExactOptions& options, BranchAndBoundReport* report,
                             const DollStages* resume, const std::function<void(const DollStages&)>& solved)
{
    if (!pricer.weights_non_negative())
        throw ExactSolverError("the branch and bound needs call and update weights of 0 or more");
    BranchAndBoundReport local;
    DollSearch search(pricer, options);
    return search.run(report != nullptr ? *report : local, resume, solved);
}

} // namespace rcplan::solver
