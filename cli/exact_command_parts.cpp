/*
 * Gets the network `rcplan exact` works on, and helps a search end early with a usable bound. A
 * search watches one atomic flag; a TimeLimit on the stack around it raises that flag from its own
 * thread once the time is up. When the proof stops early, its report goes to
 * tighter_stopped_bound, which spends a little more time to raise the bound.
 */
#include "cli/exact_command_parts.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "cli/command_errors.h"
#include "cli/common_options.h"
#include "core/network_file.h"
#include "core/random_source.h"
#include "solver/exact_lower_bound.h"
#include "solver/exact_search.h"

namespace rcplan::cli::exact_parts {

std::atomic<bool> exact_stop{false};

std::optional<Network> exact_network(const ExactCommandOptions& options, const std::atomic<bool>& stop)
{
    // Equal sides mean neither option (true and true) or both (false and false), so one test
    // catches both mistakes.
    if (options.network_file.empty() == (options.network_size == 0)) {
        print_error("rcplan exact: give either --network FILE or --network-size N");
        return std::nullopt;
    }
    if (!options.network_file.empty())
        return read_network_option(options.network_file, &stop);
    // The seed as rcplan run takes it, so --seed fixed --seed-value S there draws
    // the same network.
    RandomSource random;
    random.seed = options.seed_value.value_or(1);
    return generate_network(options.network_size, random);
}

TimeLimit::TimeLimit(double seconds, std::atomic<bool>& stop)
{
    if (seconds <= 0)
        return;
    thread_ = std::thread([this, seconds, &stop] {
        std::unique_lock lock(mutex_);
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>(seconds));
        // False means the deadline passed with done_ still unset. An object destroyed earlier
        // wakes the wait with done_ set, and the flag is left alone.
        if (!ended_.wait_until(lock, until, [this] { return done_; })) {
            expired_ = true;
            stop.store(true);
        }
    });
}

TimeLimit::~TimeLimit()
{
    if (!thread_.joinable())
        return;
    {
        // Setting done_ under the mutex keeps the wake-up from falling between the thread's test
        // of done_ and its sleep, which would make join wait for the full time.
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    ended_.notify_all();
    thread_.join();
}

bool TimeLimit::expired()
{
    const std::lock_guard lock(mutex_);
    return expired_;
}

double gap_percent(double lower, double upper)
{
    // Bounds of 90 and 120 give 100 * 30 / 120 = 25 per cent.
    return upper > 0 ? 100.0 * (upper - lower) / upper : 0.0;
}

std::int64_t tighter_stopped_bound(const solver::MaskPricer& pricer, const solver::BranchAndBoundReport& report,
                                   double seconds, unsigned threads, const std::atomic<bool>* stop,
                                   std::int64_t* nodes)
{
    // At stage 0 there are no earlier cells to price together.
    if (report.stopped_stage <= 0)
        return report.lower_bound;
    std::vector<std::int32_t> before;
    for (std::int32_t p = 0; p < report.stopped_stage; ++p)
        before.push_back(p);
    solver::ExactOptions options;
    options.threads = threads;
    options.stop = stop;
    const solver::RegionOptimum prefix = solver::timed_region_optimum(pricer.cells(), before, seconds, options);
    if (nodes != nullptr)
        *nodes += prefix.nodes;
    // The sum is capped by the total of the empty mask, and the maximum below keeps the report's
    // own bound when the sum comes out lower.
    const std::int64_t tighter = std::min(report.stage_lower_bound + prefix.total, pricer.total(0));
    return std::max(report.lower_bound, tighter);
}

} // namespace rcplan::cli::exact_parts
