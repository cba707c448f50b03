/*
 * Finds the cheapest layout of a small graph by pricing all of them, and counts how many share the
 * lowest total. The layouts are divided into parts that fix the highest cells; workers draw part
 * numbers from one atomic counter and walk a part with their own GraphLiteratureMoves. A worker
 * keeps its part's best in locals and takes the mutex once a part, to merge them into the shared
 * result.
 */
#include "solver/graph_exact.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/cost/graph_literature_cost.h"
#include "core/cost/layout_cost.h"

namespace rcplan::solver {

GraphExactResult enumerate_graph_layouts(const CellGraph& graph, unsigned threads, const std::atomic<bool>* stop)
{
    const std::int32_t n = graph.cell_count();
    if (n > largest_enumerated_graph_cells)
        throw std::invalid_argument("complete enumeration takes up to " + std::to_string(largest_enumerated_graph_cells) +
                                    " cells; this network has " + std::to_string(n));
    if (threads < 1)
        throw std::invalid_argument("the enumeration needs at least one thread");
    const std::int64_t calls = graph.total_call_weight();
    if (calls == 0)
        throw ZeroCallWeightError();
    // Parts: the highest `high` cells fixed, the others walked.
    std::int32_t high = 0;
    // At least eight parts a thread where the cells allow it, at most 1024, so that a slow part
    // holds up little. Four threads give high = 5 and 32 parts.
    while (high < n && high < 10 && (std::uint64_t{1} << high) < 8u * threads)
        ++high;
    const std::int32_t low = n - high;
    const std::uint64_t parts = std::uint64_t{1} << high;

    std::mutex mutex;
    GraphExactResult result;
    std::uint64_t best_mask = 0;
    bool have_best = false;
    bool stopped = false;
    std::atomic<std::uint64_t> next_part{0};
    const auto work = [&] {
        GraphLiteratureMoves moves(graph);
        std::vector<std::int32_t> layout(static_cast<std::size_t>(n));
        for (std::uint64_t part; (part = next_part.fetch_add(1)) < parts;) {
            // The part number goes into the highest cells and the others start at 0, which is the
            // layout that `part << low` stands for.
            for (std::int32_t i = 0; i < n; ++i)
                layout[static_cast<std::size_t>(i)] = i >= low && ((part >> (i - low)) & 1u) ? 1 : 0;
            moves.set_layout(layout);
            CostTotal best = moves.total();
            std::uint64_t mask = part << low;
            std::uint64_t part_best_mask = mask;
            std::int64_t count = 1;
            std::int64_t examined = 1;
            bool cut = false;
            const std::uint64_t steps = std::uint64_t{1} << low;
            // The trailing zeros of the step number name the cell to flip, so a walk meets each
            // setting of the low cells once. With low = 2 the flips are 0, 1, 0 and the masks 0,
            // 1, 3, 2.
            for (std::uint64_t step = 1; step < steps; ++step) {
                const auto cell = static_cast<std::int32_t>(std::countr_zero(step));
                const CostTotal total = moves.price_flip(cell);
                moves.commit();
                mask ^= std::uint64_t{1} << cell;
                ++examined;
                if (total < best) {
                    best = total;
                    part_best_mask = mask;
                    count = 1;
                } else if (total == best) {
                    ++count;
                    part_best_mask = std::min(part_best_mask, mask);
                }
                if ((step & 0xFFFF) == 0 && stop && stop->load()) {
                    cut = true;
                    break;
                }
            }
            const std::lock_guard lock(mutex);
            result.examined += examined;
            stopped = stopped || cut;
            // A lower total starts the count again, an equal one adds to it and may lower the
            // mask. If 500 is held with 3 layouts, a part with 2 more makes 5, and a part with one
            // at 480 makes 1.
            if (!have_best || best < result.total || (best == result.total && part_best_mask < best_mask)) {
                if (!have_best || best < result.total)
                    result.optimal_count = 0;
                result.total = best;
                best_mask = part_best_mask;
                have_best = true;
            }
            if (best == result.total)
                result.optimal_count += count;
            if (cut)
                return;
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < std::min<std::uint64_t>(threads, parts); ++t)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
    result.layout.resize(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i)
        result.layout[static_cast<std::size_t>(i)] = (best_mask >> i) & 1u ? 1 : 0;
    result.cost = static_cast<double>(result.total) / static_cast<double>(calls);
    result.proven = !stopped;
    return result;
}

} // namespace rcplan::solver
