#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "solver/exact_pricer.h"

namespace rcplan::solver {

// How an exact search runs. Both searches give the same result whatever the
// number of threads.
struct ExactOptions {
    unsigned threads = 0;                      // 0: every core
    const std::atomic<bool>* stop = nullptr;   // set from outside (SIGINT) to end early
    // Called now and then, from any thread but never from two at once, with the
    // work done so far out of the whole (branch and bound: of its current stage,
    // named in `stage`).
    std::function<void(const std::string& stage, std::int64_t done, std::int64_t total)> progress;
    // Branch and bound: called after each stage (the problem of the cells from
    // `first` on) with the seconds it took; returning false ends the search there,
    // unproven.
    std::function<bool(std::int32_t first, double seconds)> stage_finished;
};

struct ExactResult {
    std::int64_t total = 0;        // of `layout`: the cost is total / total_call_weight
    double cost = 0;
    LayoutMask layout = 0;         // of the optimal layouts, the first in layout text order
    std::int64_t optimal_count = 0;  // layouts whose cost equals the optimum bit for bit
    std::int64_t examined = 0;     // layouts priced (enumeration) or nodes bounded (branch and bound)
    bool proven = false;           // false when stopped: `layout` is then the best found so far
};

// The layout text of a mask, "0" or "1" per cell in position order.
std::string mask_layout_text(LayoutMask layout, std::int32_t cell_count);
// The layout flags of a mask, position order.
std::vector<std::int32_t> mask_layout(LayoutMask layout, std::int32_t cell_count);

// True when a comes before b in layout text order (position 0 first).
inline bool text_order_before(LayoutMask a, LayoutMask b) noexcept
{
    const LayoutMask differ = a ^ b;
    return differ != 0 && (b & (differ & (~differ + 1))) != 0;
}

// Runs `work` on `count` threads, the calling one among them, and waits for all.
// When the system gives fewer threads, the ones it gave do the work.
void run_workers(unsigned count, const std::function<void()>& work);

// Orders totals as the costs they give: a total call weight below 0 reverses it.
inline std::int64_t cost_order_key(std::int64_t total, std::int64_t total_call_weight) noexcept
{
    return total_call_weight > 0 ? total : -total;
}

} // namespace rcplan::solver
