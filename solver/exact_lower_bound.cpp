/*
 * Bounds the cost of all layouts from below by cutting the network into bands of rows, solving
 * each band on its own and adding up the results. best_banded_lower_bound tries several cuts
 * through banded_lower_bound, which shares its time among the bands and solves each through
 * timed_region_optimum. There a BandClock thread turns a time limit or the caller's stop into the
 * one flag the search watches. A search cut short still gives a valid bound, so running out of
 * time costs tightness, not correctness.
 */
#include "solver/exact_lower_bound.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace rcplan::solver {

namespace {

// Sets `local` when `outer` is set or `seconds` have passed (never, for 0), until
// the object ends.
class BandClock {
public:
    // No limit becomes 1e9 seconds, over 30 years, which still fits a clock counting nanoseconds
    // in 64 bits. Both flags must outlive this object, as the thread keeps using them.
    BandClock(double seconds, const std::atomic<bool>* outer, std::atomic<bool>& local)
        : thread_([this, seconds, outer, &local] {
              const auto until = std::chrono::steady_clock::now() +
                                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(seconds > 0 ? seconds : 1e9));
              std::unique_lock lock(mutex_);
              while (!done_) {
                  if ((outer != nullptr && outer->load()) || std::chrono::steady_clock::now() >= until) {
                      local.store(true);
                      return;
                  }
                  // Nobody notifies when the outer flag is set, so the wait ends every 20 ms to
                  // look at it. Waiting releases the mutex, which lets the destructor set done_.
                  ended_.wait_for(lock, std::chrono::milliseconds(20));
              }
          })
    {
    }
    ~BandClock()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        // After the join the thread can no longer touch the flags, so the caller may let them go
        // out of scope.
        thread_.join();
    }
    BandClock(const BandClock&) = delete;
    BandClock& operator=(const BandClock&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    // Declared last so that the mutex, the condition and done_ exist before the thread starts
    // using them.
    std::thread thread_;
};

} // namespace

RegionOptimum timed_region_optimum(const CellMaskCost& cost, const std::vector<std::int32_t>& positions,
                                   double seconds, const ExactOptions& options)
{
    const auto started = std::chrono::steady_clock::now();
    std::atomic<bool> stop{false};
    // Only the thread count is taken over from the caller's options; the stop is replaced by the
    // local flag, which the clock also sets when the caller's is set.
    ExactOptions timed;
    timed.threads = options.threads;
    timed.stop = &stop;
    RegionOptimum optimum;
    {
        const BandClock clock(seconds, options.stop, stop);
        optimum = region_optimum(cost, positions, timed);
    }
    // With at most one cell before the stopped stage there is nothing to price together, so a
    // second search could not improve the bound.
    if (optimum.proven || optimum.stopped_at <= 1)
        return optimum;
    // The region's cells are priced on their own, so the cells before the stopped
    // stage and those from it on are two regions whose bounds add up.
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::vector<std::int32_t> before(positions.begin(), positions.begin() + optimum.stopped_at);
    std::atomic<bool> before_stop{false};
    timed.stop = &before_stop;
    RegionOptimum prefix;
    {
        // After 200 s the second search gets 20 s, after 5 s it gets 1 s. The caller's stop is not
        // passed on: if it ended the first search it is still set and would end this one at once.
        const BandClock clock(std::max(1.0, 0.1 * spent), nullptr, before_stop);
        prefix = region_optimum(cost, before, timed);
    }
    optimum.nodes += prefix.nodes;
    // With a total of 900, a stage bound of 700 and a prefix of 250, the bound rises to 950. The
    // prefix may itself be stopped, as its total is then still a lower bound. The result stays
    // unproven.
    optimum.total = std::max(optimum.total, optimum.stage_lower_bound + prefix.total);
    return optimum;
}

// A size of 10 in bands of 4 gives 4, 4, 2. Row counts below 1 are taken as 1, without which the
// loop would not advance.
std::vector<std::int32_t> even_bands(std::int32_t size, std::int32_t rows)
{
    std::vector<std::int32_t> bands;
    rows = std::max(rows, 1);
    for (std::int32_t row = 0; row < size; row += rows)
        bands.push_back(std::min(rows, size - row));
    return bands;
}

std::vector<std::int32_t> default_bands(std::int32_t size)
{
    switch (size) {
    case 10: return {3, 4, 3};
    case 9: return {3, 3, 3};
    case 8: return {4, 4};
    case 7: return {3, 4};
    // One band over the whole network fits the 64-cell limit up to size 8; larger sizes that end
    // here are refused by banded_lower_bound.
    default: return {size};
    }
}

std::vector<std::vector<std::int32_t>> band_cuts(std::int32_t size)
{
    // The heights of each cut must add up to the size, or banded_lower_bound throws. Index 0 is
    // the default cut, so a best_cut of 0 means that no other cut did better.
    switch (size) {
    case 10: return {{3, 4, 3}, {4, 3, 3}, {3, 3, 4}, {4, 4, 2}, {2, 4, 4}, {4, 2, 4}};
    case 9: return {{3, 3, 3}, {4, 4, 1}, {1, 4, 4}, {4, 1, 4}};
    case 8: return {{4, 4}, {3, 5}, {5, 3}};
    case 7: return {{3, 4}, {4, 3}};
    default: return {default_bands(size)};
    }
}

LowerBound best_banded_lower_bound(const CellMaskCost& cost, const std::vector<std::vector<std::int32_t>>& cuts,
                                   double seconds, const ExactOptions& options, std::size_t* best_cut)
{
    const auto started = std::chrono::steady_clock::now();
    LowerBound best;
    bool any = false;
    // The first cut is priced whatever the time or the stop, so there is a bound to return unless
    // cuts is empty; then the total stays 0 and best_cut is not written.
    for (std::size_t c = 0; c < cuts.size(); ++c) {
        double left = 0;
        if (seconds > 0) {
            left = seconds - std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            if (any && left < 1)
                break;
        }
        if (any && options.stop != nullptr && options.stop->load())
            break;
        // A limit that has run out must not be passed on as 0, which would mean no limit.
        LowerBound bound = banded_lower_bound(cost, cuts[c], std::max(left, seconds > 0 ? 0.01 : 0.0), options);
        // Summed before the bound is moved from. The returned nodes cover all cuts tried, while
        // the bands are those of the best one.
        const std::int64_t nodes = best.nodes + bound.nodes;
        // Only a strictly larger total replaces the best, so the earlier cut wins a tie.
        if (!any || bound.total > best.total) {
            best = std::move(bound);
            if (best_cut != nullptr)
                *best_cut = c;
        }
        best.nodes = nodes;
        any = true;
    }
    return best;
}

LowerBound banded_lower_bound(const CellMaskCost& cost, const std::vector<std::int32_t>& band_heights,
                              double seconds, const ExactOptions& options)
{
    const std::int32_t n = cost.size();
    std::int32_t sum = 0;
    for (const std::int32_t rows : band_heights) {
        // A band's cells have to fit 64 bits: at 10 cells a row, 6 rows are the most.
        if (rows < 1 || rows * n > 64)
            throw ExactSolverError("a band holds 1 to 64 cells: " + std::to_string(rows) + " rows of " +
                                   std::to_string(n) + " cells do not fit");
        sum += rows;
    }
    if (sum != n)
        throw ExactSolverError("the bands' rows add up to " + std::to_string(sum) + ", not to the network's " +
                               std::to_string(n));
    LowerBound bound;
    bound.complete = true;
    const auto started = std::chrono::steady_clock::now();
    // The bands from the top, each at its first row; solved lowest first, so the
    // time the small ones leave over goes to the large ones.
    std::vector<BandBound> bands;
    for (std::int32_t row = 0; const std::int32_t rows : band_heights) {
        bands.push_back(BandBound{row, rows, {}});
        row += rows;
    }
    // Indices are sorted instead of the bands, which stay in row order for the result: heights 3,
    // 4, 3 are solved in the order 0, 2, 1.
    std::vector<std::size_t> order(bands.size());
    for (std::size_t b = 0; b < order.size(); ++b)
        order[b] = b;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return bands[a].rows < bands[b].rows; });
    const auto spent = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
    const auto solve = [&](BandBound& band, double share) {
        std::vector<std::int32_t> positions;
        for (std::int32_t p = band.first_row * n; p < (band.first_row + band.rows) * n; ++p)
            positions.push_back(p);
        const RegionOptimum optimum = timed_region_optimum(cost, positions, share, options);
        // Zero nodes stand for a band without a result yet. Later a larger bound or a proven
        // optimum replaces the old one, and the nodes of both searches are added up either way.
        if (band.optimum.nodes == 0 || optimum.total > band.optimum.total || optimum.proven) {
            const std::int64_t nodes = band.optimum.nodes;
            band.optimum = optimum;
            band.optimum.nodes += nodes;
        } else {
            band.optimum.nodes += optimum.nodes;
        }
    };
    // A first pass with half the time, the bands sharing it equally as they come;
    // then the bands it left unproven solved again in what is left, which the easy
    // ones left over. Each pass's bound holds: the larger is kept.
    auto bands_left = static_cast<std::int32_t>(bands.size());
    for (const std::size_t b : order) {
        // With 120 s and three bands the first gets 60 / 3 = 20 s; if it needs only 2 s, the next
        // gets 58 / 2 = 29 s. The floor keeps an overrun from giving 0, which would lift the
        // limit.
        const double share = seconds > 0 ? std::max(0.01, (0.5 * seconds - spent()) / bands_left) : 0;
        solve(bands[b], share);
        --bands_left;
    }
    if (seconds > 0) {
        std::vector<std::size_t> open;
        for (const std::size_t b : order)
            if (!bands[b].optimum.proven)
                open.push_back(b);
        bands_left = static_cast<std::int32_t>(open.size());
        for (const std::size_t b : open) {
            const double share = (seconds - spent()) / bands_left;
            // Counted down before the skip, so a band passed over no longer takes a share from
            // those after it.
            --bands_left;
            if (share < 0.5 || (options.stop != nullptr && options.stop->load()))
                continue;
            solve(bands[b], share);
        }
    }
    for (const BandBound& band : bands) {
        bound.total += band.optimum.total;
        bound.nodes += band.optimum.nodes;
        // One unproven band makes the whole bound incomplete, though the sum still holds as a
        // lower bound.
        bound.complete = bound.complete && band.optimum.proven;
    }
    bound.bands = std::move(bands);
    // The bands' bound holds for layouts with a reporting cell; the empty one
    // pages every cell's calls over the whole network.
    bound.total = std::min(bound.total, cost.numerator(0));
    return bound;
}

} // namespace rcplan::solver
