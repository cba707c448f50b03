#include "core/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace rcplan {
namespace {

// Counts how often each item ran and which workers ran any.
struct Tally {
    explicit Tally(std::size_t count) : runs(count) {}
    std::vector<std::atomic<int>> runs;
    std::atomic<unsigned> highest_worker{0};

    void operator()(unsigned worker, std::size_t item)
    {
        runs[item].fetch_add(1);
        unsigned seen = highest_worker.load();
        while (worker > seen && !highest_worker.compare_exchange_weak(seen, worker)) {
        }
    }
    bool each_once() const
    {
        for (const auto& r : runs)
            if (r.load() != 1)
                return false;
        return true;
    }
};

TEST(WorkerPool, EveryItemRunsOnceOnTheWorkersAskedFor)
{
    struct Case {
        unsigned threads;
        unsigned workers;
        std::size_t count;
    };
    const Case cases[] = {
        {1, 1, 0}, {1, 1, 5}, {1, 8, 5},         // one thread whatever is asked
        {4, 4, 1000}, {4, 2, 300}, {4, 0, 50},   // 0 workers is the calling thread alone
        {8, 8, 3},                               // more workers than items
        {0, 64, 2000},                           // one per core, more asked than there are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.workers) + " workers, " +
                     std::to_string(c.count) + " items");
        WorkerPool pool(c.threads);
        EXPECT_EQ(pool.thread_count(), resolve_thread_count(c.threads));
        for (int job = 0; job < 3; ++job) {
            Tally tally(c.count);
            pool.run(c.count, c.workers, tally);
            EXPECT_TRUE(tally.each_once());
            EXPECT_LT(tally.highest_worker.load(), std::max(1u, std::min(c.workers, pool.thread_count())));
        }
    }
    EXPECT_GE(resolve_thread_count(0), 1u);
    EXPECT_EQ(resolve_thread_count(3), 3u);
}

// Many short jobs in a row: a helper that sees a job late, or one started while
// others already ran, never takes part in the wrong one.
TEST(WorkerPool, ManyShortJobs)
{
    WorkerPool pool(6);
    for (std::size_t job = 0; job < 1000; ++job) {
        const std::size_t count = 1 + job % 9;
        std::vector<int> values(count);
        pool.run(count, 1 + static_cast<unsigned>(job % 7),
                 [&](unsigned, std::size_t item) { values[item] = static_cast<int>(item + job); });
        for (std::size_t item = 0; item < count; ++item)
            ASSERT_EQ(values[item], static_cast<int>(item + job)) << "job " << job;
    }
}

// start() returns while the helpers work, so the calling thread can hand them
// their inputs one by one; wait() has it join in.
TEST(WorkerPool, StartRunsBehindTheCallingThread)
{
    WorkerPool pool(4);
    constexpr std::size_t count = 200;
    std::atomic<std::size_t> ready{0};
    std::vector<std::size_t> inputs(count), outputs(count);
    auto task = [&](unsigned, std::size_t item) {
        while (ready.load(std::memory_order_acquire) <= item)
            cpu_relax();
        outputs[item] = inputs[item] * 3;
    };
    pool.start(count, 4, task);
    for (std::size_t item = 0; item < count; ++item) {
        inputs[item] = item + 1;
        ready.store(item + 1, std::memory_order_release);
    }
    pool.wait();
    for (std::size_t item = 0; item < count; ++item)
        EXPECT_EQ(outputs[item], (item + 1) * 3);
}

// A task's exception comes back to the caller; the items not yet begun are left
// undone, and the pool goes on serving jobs.
TEST(WorkerPool, ErrorReachesTheCallerAndThePoolStaysUsable)
{
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        WorkerPool pool(threads);
        std::atomic<int> ran{0};
        try {
            // Every other item takes a moment, so that the others cannot run all of
            // them while the thread of item 7 waits for a processor on a busy machine.
            pool.run(10000, threads, [&](unsigned, std::size_t item) {
                ran.fetch_add(1);
                if (item == 7)
                    throw std::runtime_error("item 7");
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            });
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "item 7");
        }
        EXPECT_LT(ran.load(), 10000);

        Tally tally(100);
        pool.run(100, threads, tally);
        EXPECT_TRUE(tally.each_once());
    }
}

} // namespace
} // namespace rcplan
