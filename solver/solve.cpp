#include "solver/solve.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <exception>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "core/cost/cost_model.h"
#include "core/random_source.h"
#include "solver/search_ils.h"
#include "solver/search_state.h"

namespace rcplan::solver {

namespace {

// Evaluations each thread spends between two meetings.
constexpr std::int64_t epoch_evaluations = 50000;
// Networks from this size up are shared out in bands of at least this many rows.
constexpr std::int32_t smallest_banded_size = 30;
constexpr std::int32_t rows_per_band = 6;
// Networks of these sizes search with the settings of small networks (smaller ones
// are settled by the default settings at once).
constexpr std::int32_t smallest_small_size = 6;
constexpr std::int32_t largest_small_size = 10;

// A thread's generator seed: the run's seed and the thread's number mixed, so
// that neighbouring seeds give unrelated sequences.
std::uint32_t thread_seed(std::uint32_t seed, unsigned thread)
{
    std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32 | thread) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z >> 32);
}

// The start of thread k. With a given layout, the first two threads start from it
// and from every cell a reporting cell, the cheaper one first; without one, the
// first thread starts from every cell a reporting cell. The others start from
// random layouts with three reporting cells in four: their ordinary regions are
// small, so that their first descent is priced move by move, not whole.
std::vector<std::int32_t> start_layout(const Network& network, const SolveSettings& settings, unsigned thread,
                                       RandomSource& random)
{
    const std::vector<std::int32_t> all_reporting(static_cast<std::size_t>(network.cell_count()), 1);
    if (settings.start_layout.size() == all_reporting.size() && thread < 2) {
        std::vector<std::int32_t> given(all_reporting.size());
        for (std::size_t p = 0; p < given.size(); ++p)
            given[p] = settings.start_layout[p] == 1 ? 1 : 0;
        std::atomic<std::int64_t> count{0};
        CostFunction cost(count, settings.cost_model);
        const bool given_first = cost.layout_cost(network, given) <= cost.layout_cost(network, all_reporting);
        return (thread == 0) == given_first ? given : all_reporting;
    }
    if (thread == 0)
        return all_reporting;
    std::vector<std::int32_t> layout(all_reporting.size());
    for (std::int32_t& flag : layout)
        flag = random.below(4) == 0 ? 0 : 1;
    return layout;
}

struct Worker {
    std::unique_ptr<SearchState> state;
    RandomSource random;
    std::unique_ptr<IteratedLocalSearch> search;
    std::int64_t budget = 0;               // this thread's share of the evaluations
    std::int64_t best_at_meeting = INT64_MAX;
    std::atomic<std::int64_t> evaluations{0};
};

} // namespace

SolveResult solve(const Network& network, const SolveSettings& settings)
{
    if (settings.threads < 1)
        throw std::invalid_argument("the search needs at least one thread");
    if (!settings.seconds && !settings.evaluations)
        throw std::invalid_argument("the search needs a budget of time or evaluations");
    if (network.total_call_weight == 0)
        throw ZeroCallWeightError();

    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    SearchLimits limits;
    if (settings.seconds)
        limits.deadline = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double>(std::max(0.0, *settings.seconds)));
    limits.stop = settings.stop;

    const unsigned count = settings.threads;
    const std::int32_t n = network.size();
    // On a large network the first threads each kick in their own band of rows and
    // their bands are put together at every meeting: improvements found far apart
    // add up instead of competing.
    const std::int32_t bands = n >= smallest_banded_size && count >= 2
                                   ? std::min<std::int32_t>(static_cast<std::int32_t>(count), n / rows_per_band)
                                   : 0;
    const std::int64_t epoch_length = bands > 0 ? std::max<std::int64_t>(epoch_evaluations, 5 * network.cell_count())
                                                : epoch_evaluations;
    std::vector<std::unique_ptr<Worker>> workers;
    const std::int64_t total_budget = settings.evaluations ? std::max<std::int64_t>(0, *settings.evaluations) : INT64_MAX;
    for (unsigned k = 0; k < count; ++k) {
        auto worker = std::make_unique<Worker>();
        worker->random.seed = thread_seed(settings.seed, k);
        worker->state = std::make_unique<SearchState>(network, settings.cost_model);
        worker->state->set_layout(start_layout(network, settings, k, worker->random));
        IlsSettings ils;
        // Small networks have few, deep basins: escape sooner and further, let the
        // kicks wander a little above the best instead of only downhill, and let
        // every second escape recombine the layouts earlier escapes left behind,
        // which leaves a basin whose best differs from the optimum in cells far
        // apart more often than flips do.
        if (n >= smallest_small_size && n <= largest_small_size) {
            ils.restart_after = 10;
            ils.escape_flips = 10;
            ils.accept_slack_ppm = 300;
            ils.elite_size = 6;
            ils.escape_cross = 2;
        }
        ils.random_restarts = settings.method == SolveMethod::restarted_descent;
        // A portfolio: every second thread descends over single flips only, which
        // settles some networks sooner than the mixed moves of the others.
        if (k % 2 == 1)
            ils.pair_moves = false;
        if (static_cast<std::int32_t>(k) < bands) {
            ils.first_row = static_cast<std::int32_t>(k) * n / bands;
            ils.end_row = (static_cast<std::int32_t>(k) + 1) * n / bands;
        }
        worker->search = std::make_unique<IteratedLocalSearch>(*worker->state, worker->random, ils);
        worker->budget = settings.evaluations ? total_budget / count + (k < total_budget % count ? 1 : 0) : INT64_MAX;
        workers.push_back(std::move(worker));
    }

    std::unique_ptr<SearchState> merge_state = bands > 0 ? std::make_unique<SearchState>(network, settings.cost_model) : nullptr;
    std::mutex best_mutex;
    std::int64_t best_score = INT64_MAX;
    std::vector<std::int32_t> best_layout = workers[0]->state->layout();
    std::int64_t best_reported = INT64_MAX;
    double best_seconds = 0;
    const auto total_evaluations = [&] {
        std::int64_t sum = 0;
        for (const auto& worker : workers)
            sum += worker->evaluations.load(std::memory_order_relaxed);
        return sum;
    };

    // Called by a thread that found a better layout of its own.
    const auto report = [&](Worker& worker, std::int64_t score) {
        worker.evaluations.store(worker.search->evaluations(), std::memory_order_relaxed);
        const std::lock_guard lock(best_mutex);
        if (score >= best_reported)
            return;
        best_reported = score;
        best_seconds = elapsed();
        if (settings.on_best) {
            SolveBest best;
            best.cost = worker.state->cost_of_score(score);
            best.layout = worker.search->best_layout();
            best.elapsed_seconds = elapsed();
            best.evaluations = total_evaluations();
            if (settings.evaluations_done)
                settings.evaluations_done->store(best.evaluations, std::memory_order_relaxed);
            settings.on_best(best);
        }
    };

    bool finished = false;
    // A thread that fails (memory running out, most likely) leaves the meetings and
    // the others end at the next one; its failure is thrown again to the caller
    // once every thread has ended, instead of ending the program from its thread.
    std::atomic<bool> failed{false};
    std::mutex failure_mutex;
    std::exception_ptr failure;
    // At each meeting: the best of all threads (the lowest thread number among
    // equals), and every thread that did not improve since the last meeting goes on
    // from it. Runs on one thread while the others wait.
    const auto meet_all = [&]() {
        std::size_t leader = 0;
        for (std::size_t k = 1; k < workers.size(); ++k)
            if (workers[k]->search->best_score() < workers[leader]->search->best_score())
                leader = k;
        best_score = workers[leader]->search->best_score();
        best_layout = workers[leader]->search->best_layout();
        if (bands > 0) {
            std::vector<std::int32_t> merged(static_cast<std::size_t>(network.cell_count()));
            for (std::int32_t band = 0; band < bands; ++band) {
                const std::vector<std::int32_t>& own = workers[static_cast<std::size_t>(band)]->search->best_layout();
                const std::size_t first = static_cast<std::size_t>(band * n / bands * n);
                const std::size_t end = static_cast<std::size_t>((band + 1) * n / bands * n);
                std::copy(own.begin() + static_cast<std::ptrdiff_t>(first), own.begin() + static_cast<std::ptrdiff_t>(end),
                          merged.begin() + static_cast<std::ptrdiff_t>(first));
            }
            merge_state->set_layout(merged);
            if (merge_state->score() < best_score) {
                best_score = merge_state->score();
                best_layout = std::move(merged);
                // A best no thread has found on its own: heard as any other.
                const std::lock_guard lock(best_mutex);
                if (best_score < best_reported) {
                    best_reported = best_score;
                    best_seconds = elapsed();
                    if (settings.on_best) {
                        SolveBest best;
                        best.cost = merge_state->cost_of_score(best_score);
                        best.layout = best_layout;
                        best.elapsed_seconds = best_seconds;
                        best.evaluations = total_evaluations();
                        settings.on_best(best);
                    }
                }
            }
        }
        bool all_done = true;
        for (const auto& worker : workers) {
            worker->evaluations.store(worker->search->evaluations(), std::memory_order_relaxed);
            if (worker->search->evaluations() < worker->budget)
                all_done = false;
        }
        if (settings.evaluations_done)
            settings.evaluations_done->store(total_evaluations(), std::memory_order_relaxed);
        const bool out_of_time = limits.deadline && std::chrono::steady_clock::now() >= *limits.deadline;
        const bool stop = limits.stop && limits.stop->load();
        finished = all_done || out_of_time || stop || failed.load();
        if (finished)
            return;
        for (std::size_t k = 0; k < workers.size(); ++k) {
            Worker& worker = *workers[k];
            const bool improved = worker.search->best_score() < worker.best_at_meeting;
            worker.best_at_meeting = worker.search->best_score();
            // Banded threads all go on from the common best, so that their bands
            // fit together at the next meeting.
            const bool follow = bands > 0 || (k != leader && !improved);
            if (follow && worker.search->best_score() > best_score)
                worker.search->adopt(best_layout);
        }
    };
    const auto note_failure = [&] {
        {
            const std::lock_guard lock(failure_mutex);
            if (!failure)
                failure = std::current_exception();
        }
        failed.store(true);
    };
    // A meeting after a failure only ends the search: the failed thread's state may
    // be half changed.
    const auto meet = [&]() noexcept {
        if (failed.load()) {
            finished = true;
            return;
        }
        try {
            meet_all();
        } catch (...) {
            note_failure();
            finished = true;
        }
    };
    std::barrier meeting(static_cast<std::ptrdiff_t>(count), meet);

    // With a time budget alone the result cannot repeat anyway, so the threads do
    // not wait for each other: each hands over its best and takes the common one at
    // its own pace, and a slow or descheduled thread holds no one up.
    const bool meetings = settings.evaluations.has_value() || count == 1 || bands > 0;
    std::mutex share_mutex;
    std::int64_t shared_score = INT64_MAX;
    std::vector<std::int32_t> shared_layout;
    const auto share = [&](Worker& worker) {
        const std::lock_guard lock(share_mutex);
        worker.evaluations.store(worker.search->evaluations(), std::memory_order_relaxed);
        if (settings.evaluations_done)
            settings.evaluations_done->store(total_evaluations(), std::memory_order_relaxed);
        const std::int64_t own = worker.search->best_score();
        const bool improved = own < worker.best_at_meeting;
        worker.best_at_meeting = own;
        if (own < shared_score) {
            shared_score = own;
            shared_layout = worker.search->best_layout();
        } else if (!improved && shared_score < own) {
            worker.search->adopt(shared_layout);
        }
    };

    const auto work = [&](unsigned k) {
        Worker& worker = *workers[k];
        std::int64_t epoch_end = 0;
        for (;;) {
            epoch_end = std::min(worker.budget, epoch_end + epoch_length);
            SearchLimits epoch = limits;
            epoch.evaluations = epoch_end;
            worker.search->run(epoch, [&](std::int64_t score) { report(worker, score); });
            if (meetings) {
                meeting.arrive_and_wait();
                if (finished)
                    return;
            } else {
                share(worker);
                const bool out_of_time = limits.deadline && std::chrono::steady_clock::now() >= *limits.deadline;
                if (out_of_time || (limits.stop && limits.stop->load()) || failed.load())
                    return;
            }
        }
    };
    const auto guarded_work = [&](unsigned k) {
        try {
            work(k);
        } catch (...) {
            note_failure();
            if (meetings)
                meeting.arrive_and_drop();
        }
    };
    std::vector<std::jthread> threads;
    for (unsigned k = 1; k < count; ++k)
        threads.emplace_back(guarded_work, k);
    guarded_work(0);
    threads.clear();
    if (failure)
        std::rethrow_exception(failure);
    if (!meetings)
        meet();

    SolveResult result;
    result.layout = best_layout;
    result.cost = workers[0]->state->cost_of_score(best_score);
    result.evaluations = total_evaluations();
    result.elapsed_seconds = elapsed();
    result.best_seconds = std::min(best_seconds, result.elapsed_seconds);
    result.stopped = settings.stop && settings.stop->load();
    return result;
}

} // namespace rcplan::solver
