/*
 * Finds the cheapest layout by pricing all of them, and estimates beforehand how long that takes.
 * Workers draw block numbers from a shared atomic counter, walk their block with a private best
 * and merge it under a mutex, so the pricing itself runs without locks. Within a block each layout
 * follows from the one before by flipping one cell, which spares rebuilding the masks. A stop
 * leaves the best of the finished blocks, marked as not proven.
 */
#include "solver/exact_enumeration.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "core/worker_pool.h"

namespace rcplan::solver {

namespace {

// The best of a stretch of layouts: the lowest cost key, how many layouts have
// it, and the first of them in layout text order.
struct Best {
    std::int64_t key = 0;
    std::int64_t total = 0;
    LayoutMask layout = 0;
    // Zero marks a Best that has seen no layout; its key and total then mean nothing and must not
    // be compared.
    std::int64_t count = 0;

    void offer(std::int64_t offered_key, std::int64_t offered_total, LayoutMask offered_layout) noexcept
    {
        if (count == 0 || offered_key < key) {
            key = offered_key;
            total = offered_total;
            layout = offered_layout;
            count = 1;
        } else if (offered_key == key) {
            ++count;
            // Settling ties by text order keeps the chosen layout independent of the order in
            // which threads finish their blocks.
            if (text_order_before(offered_layout, layout))
                layout = offered_layout;
        }
    }

    void merge(const Best& other) noexcept
    {
        // Without this return the key 0 of an empty Best would pass for a real cost.
        if (other.count == 0)
            return;
        if (count == 0 || other.key < key) {
            *this = other;
        } else if (other.key == key) {
            // Blocks do not overlap, so the counts simply add: 3 layouts here and 2 there with the
            // same key make 5.
            count += other.count;
            if (text_order_before(other.layout, layout))
                layout = other.layout;
        }
    }
};

} // namespace

ExactResult enumerate_layouts(const MaskPricer& pricer, const ExactOptions& options)
{
    const std::int32_t cells = pricer.cell_count();
    if (cells > largest_enumerated_cell_count)
        throw ExactSolverError("complete enumeration takes networks of up to " +
                               std::to_string(largest_enumerated_cell_count) + " cells, not " +
                               std::to_string(cells));
    const std::uint64_t layouts = std::uint64_t{1} << cells;
    // Blocks of 2^16 layouts (16 blocks for small networks): small enough to share
    // out evenly and to stop soon, large enough that taking one costs nothing.
    const int block_bits = std::clamp(cells - 4, 0, 16);
    // With 10 cells a block has 2^6 = 64 layouts and there are 16 blocks; with 36 cells it has
    // 2^16 and there are 2^20 blocks.
    const std::uint64_t block_size = std::uint64_t{1} << block_bits;
    const std::uint64_t blocks = layouts / block_size;
    const std::int64_t weight_total = pricer.total_call_weight();
    const CellMaskCost& masks = pricer.cells();

    std::atomic<std::uint64_t> next_block{0};
    std::mutex merge_mutex;
    Best best;
    std::int64_t blocks_done = 0;
    std::int64_t examined = 0;
    bool stopped = false;

    const auto work = [&] {
        for (;;) {
            // The stop is looked at only between blocks, so a block once taken is finished and
            // counted whole.
            if (options.stop != nullptr && options.stop->load(std::memory_order_relaxed))
                return;
            // Relaxed order is enough, as the counter only has to give each block number out once;
            // results pass between threads under the mutex.
            const std::uint64_t block = next_block.fetch_add(1, std::memory_order_relaxed);
            if (block >= blocks)
                return;
            Best local;
            const std::uint64_t first = block * block_size;
            // The Gray code of the block's first index lets a thread start anywhere: index 64
            // gives 64 ^ 32 = 96.
            LayoutMask layout = first ^ (first >> 1);
            CellMask reporting = pricer.cells_of(layout);  // the same layout on the pricer's masks
            for (std::uint64_t i = first;;) {
                const std::int64_t total = masks.numerator(reporting);
                local.offer(cost_order_key(total, weight_total), total, layout);
                // The end is tested before the flip, so the walk does not step into the next
                // block's first layout.
                if (++i == first + block_size)
                    break;
                // Gray codes of i - 1 and i differ in the lowest set bit of i: from 11 to 12 the
                // code goes from 1110 to 1010, and 12 has its lowest set bit at 2.
                const int p = std::countr_zero(i);
                layout ^= LayoutMask{1} << p;
                reporting ^= pricer.bit(p);
            }
            const std::lock_guard lock(merge_mutex);
            best.merge(local);
            ++blocks_done;
            examined += static_cast<std::int64_t>(block_size);
            // The callback runs under the lock, so its calls do not overlap and the block count
            // rises by one each time; a slow callback holds up the other threads' merges.
            if (options.progress)
                options.progress("enumeration", blocks_done, static_cast<std::int64_t>(blocks));
        }
    };

    const unsigned thread_count =
        static_cast<unsigned>(std::min<std::uint64_t>(resolve_thread_count(options.threads), blocks));
    run_workers(thread_count, work);
    // Judged by the blocks done rather than by the stop flag: a stop that comes after the last
    // block was taken still leaves a proven result.
    stopped = blocks_done < static_cast<std::int64_t>(blocks);
    if (best.count == 0) {
        // Stopped before a block was done: the empty layout is the one known.
        const std::int64_t total = pricer.total(0);
        best.offer(cost_order_key(total, weight_total), total, 0);
    }

    ExactResult result;
    result.total = best.total;
    result.cost = pricer.cost(best.total);
    result.layout = best.layout;
    // The number of optimal layouts is known only once all are priced, so a stopped run reports 0.
    result.optimal_count = stopped ? 0 : best.count;
    result.examined = examined;
    result.proven = !stopped;
    return result;
}

double enumeration_seconds_estimate(const MaskPricer& pricer, unsigned threads)
{
    const std::int32_t cells = pricer.cell_count();
    const std::uint64_t sample = std::min<std::uint64_t>(std::uint64_t{1} << cells, 8192);
    // A stretch of the middle of the sequence, where layouts are neither nearly
    // empty nor nearly full.
    const std::uint64_t first = (std::uint64_t{1} << cells) / 3;
    CellMask reporting = pricer.cells_of(first ^ (first >> 1));
    std::int64_t sink = 0;
    const auto started = std::chrono::steady_clock::now();
    for (std::uint64_t i = first; i < first + sample; ++i) {
        sink += pricer.cells().numerator(reporting);
        // The loop has not yet advanced i, hence i + 1: the flip leads to the next index's layout.
        reporting ^= pricer.bit(std::countr_zero(i + 1));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The volatile store uses the sum, so the compiler cannot drop the timed loop as having no
    // effect.
    volatile std::int64_t kept = sink;
    (void)kept;
    const double per_layout = seconds / static_cast<double>(sample);
    // Assumes that threads share the work perfectly: at 10 ns a layout, 30 cells take about 10.7 s
    // on one thread and 1.3 s on eight.
    return per_layout * std::ldexp(1.0, cells) / std::max(1u, threads);
}

} // namespace rcplan::solver
