#include "solver/exact_lower_bound.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace rcplan::solver {

namespace {

// Sets `local` when `outer` is set or `seconds` have passed (never, for 0), until
// the object ends.
class BandClock {
public:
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
        thread_.join();
    }
    BandClock(const BandClock&) = delete;
    BandClock& operator=(const BandClock&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace

RegionOptimum timed_region_optimum(const CellMaskCost& cost, const std::vector<std::int32_t>& positions,
                                   double seconds, const ExactOptions& options)
{
    std::atomic<bool> stop{false};
    ExactOptions timed;
    timed.threads = options.threads;
    timed.stop = &stop;
    const BandClock clock(seconds, options.stop, stop);
    return region_optimum(cost, positions, timed);
}

std::int32_t default_band_rows(std::int32_t size) noexcept
{
    return size <= 8 ? size : size / 2;
}

LowerBound banded_lower_bound(const CellMaskCost& cost, std::int32_t band_rows, double seconds,
                              const ExactOptions& options)
{
    const std::int32_t n = cost.size();
    band_rows = std::clamp(band_rows, 1, std::max(1, 64 / n));
    LowerBound bound;
    bound.complete = true;
    const auto started = std::chrono::steady_clock::now();
    std::int32_t bands_left = (n + band_rows - 1) / band_rows;
    for (std::int32_t row = 0; row < n; row += band_rows, --bands_left) {
        const std::int32_t rows = std::min(band_rows, n - row);
        std::vector<std::int32_t> positions;
        for (std::int32_t p = row * n; p < (row + rows) * n; ++p)
            positions.push_back(p);
        double share = 0;
        if (seconds > 0) {
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            share = std::max(0.01, (seconds - spent) / bands_left);
        }
        const RegionOptimum optimum = timed_region_optimum(cost, positions, share, options);
        bound.total += optimum.total;
        bound.nodes += optimum.nodes;
        bound.complete = bound.complete && optimum.proven;
        bound.bands.push_back(BandBound{row, rows, optimum});
    }
    // The bands' bound holds for layouts with a reporting cell; the empty one
    // pages every cell's calls over the whole network.
    bound.total = std::min(bound.total, cost.numerator(0));
    return bound;
}

} // namespace rcplan::solver
