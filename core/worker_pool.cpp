#include "core/worker_pool.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

namespace rcplan {

namespace {

// How long a thread waits busily for the next job or for the others to finish
// before it sleeps: waking a sleeping thread takes tens of microseconds, longer
// than the pause between two jobs of a small network.
constexpr std::chrono::microseconds spin_time{200};

// Spins until `done` holds or spin_time has passed; true when it holds.
template <class Done>
bool spin_until(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + spin_time;
    for (unsigned round = 0;; ++round) {
        if (done())
            return true;
        cpu_relax();
        if ((round & 63u) == 63u && std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

} // namespace

unsigned resolve_thread_count(unsigned requested) noexcept
{
    if (requested != 0)
        return requested;
    return std::max(1u, std::thread::hardware_concurrency());
}

WorkerPool::WorkerPool(unsigned threads) : thread_count_(resolve_thread_count(threads)) {}

WorkerPool::~WorkerPool() { shut_down(); }

void WorkerPool::shut_down() noexcept
{
    {
        std::lock_guard lock(mutex_);
        shutting_down_.store(true, std::memory_order_release);
    }
    job_ready_.notify_all();
    for (std::thread& helper : helpers_)
        if (helper.joinable())
            helper.join();
}

unsigned WorkerPool::start_helpers(unsigned wanted)
{
    while (helpers_.size() < wanted) {
        const auto worker = static_cast<unsigned>(helpers_.size()) + 1;
        try {
            // The job number before this one is published: the helper takes part
            // in the next job however late it starts running.
            const std::uint64_t seen = job_.load(std::memory_order_relaxed);
            helpers_.emplace_back([this, worker, seen] { helper_loop(worker, seen); });
        } catch (const std::system_error&) {
            // The system gives no more threads: work with those there are, and
            // do not ask again for every job.
            thread_count_ = static_cast<unsigned>(helpers_.size()) + 1;
            break;
        }
    }
    return std::min(wanted, static_cast<unsigned>(helpers_.size()));
}

void WorkerPool::start_job(std::size_t count, unsigned workers, Call call, void* task)
{
    workers = std::clamp<unsigned>(workers, 1, thread_count_);
    if (workers > count)
        workers = static_cast<unsigned>(std::max<std::size_t>(count, 1));
    const unsigned helpers = workers > 1 ? start_helpers(workers - 1) : 0;

    call_ = call;
    task_ = task;
    count_ = count;
    job_helpers_ = helpers;
    next_.store(0, std::memory_order_relaxed);
    abandon_.store(false, std::memory_order_relaxed);
    error_ = nullptr;
    helpers_running_.store(helpers, std::memory_order_relaxed);
    if (helpers == 0)
        return;

    bool wake;
    {
        std::lock_guard lock(mutex_);
        const std::uint64_t number = (job_.load(std::memory_order_relaxed) >> 32) + 1;
        job_.store((number << 32) | (helpers + 1), std::memory_order_release);
        wake = sleeping_helpers_ > 0;
    }
    if (wake)
        job_ready_.notify_all();
}

void WorkerPool::wait()
{
    work(0);

    if (job_helpers_ > 0 && !spin_until([this] { return helpers_running_.load(std::memory_order_acquire) == 0; })) {
        std::unique_lock lock(mutex_);
        caller_sleeping_ = true;
        job_done_.wait(lock, [this] { return helpers_running_.load(std::memory_order_acquire) == 0; });
        caller_sleeping_ = false;
    }
    job_helpers_ = 0;
    count_ = 0;

    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
}

void WorkerPool::work(unsigned worker) noexcept
{
    try {
        for (;;) {
            if (abandon_.load(std::memory_order_relaxed))
                return;
            const std::size_t item = next_.fetch_add(1, std::memory_order_relaxed);
            if (item >= count_)
                return;
            call_(task_, worker, item);
        }
    } catch (...) {
        std::lock_guard lock(mutex_);
        if (!error_)
            error_ = std::current_exception();
        abandon_.store(true, std::memory_order_relaxed);
    }
}

bool WorkerPool::wait_for_job(std::uint64_t& seen)
{
    const auto ready = [this, &seen] {
        return shutting_down_.load(std::memory_order_acquire) || job_.load(std::memory_order_acquire) != seen;
    };
    if (!spin_until(ready)) {
        std::unique_lock lock(mutex_);
        ++sleeping_helpers_;
        job_ready_.wait(lock, ready);
        --sleeping_helpers_;
    }
    if (shutting_down_.load(std::memory_order_acquire))
        return false;
    seen = job_.load(std::memory_order_acquire);
    return true;
}

void WorkerPool::finish_job()
{
    if (helpers_running_.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    bool wake;
    {
        std::lock_guard lock(mutex_);
        wake = caller_sleeping_;
    }
    if (wake)
        job_done_.notify_one();
}

void WorkerPool::helper_loop(unsigned worker, std::uint64_t seen)
{
    while (wait_for_job(seen)) {
        // A helper left out of this job may see it late, but never one it takes
        // part in: the next job starts only when every helper of this one is done.
        if (worker >= static_cast<std::uint32_t>(seen))
            continue;
        work(worker);
        finish_job();
    }
}

} // namespace rcplan
