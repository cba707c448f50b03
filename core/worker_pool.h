#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace rcplan {

// The threads a requested count stands for: the count itself, or for 0 one per
// core (at least 1). Every "0: all cores" of the program is resolved here.
unsigned resolve_thread_count(unsigned requested) noexcept;

// A pause inside a busy wait, telling the processor that the thread spins.
inline void cpu_relax() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// A fixed set of threads that share out the items of one job at a time. The
// calling thread takes part as worker 0; the helpers are workers 1 .. n - 1. A
// helper thread is started the first time a job asks for it and then lives as
// long as the pool, so a pool that only ever runs on the calling thread starts
// none.
//
// Which worker gets which item depends on timing; a task whose result depends
// only on its item gives the same results for any thread count.
//
// Only one thread calls run(), never from inside a task.
class WorkerPool {
public:
    // `threads` 0 means one per core.
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The workers a job may use, the calling thread included.
    unsigned thread_count() const noexcept { return thread_count_; }

    // Calls task(worker, item) once for every item in 0 .. count - 1 on at most
    // `workers` workers (at least the calling thread; no more than thread_count(),
    // fewer when the system gives no more threads) and returns when all are done.
    // When a task throws, the items not yet begun are left undone and the first
    // exception is rethrown here.
    template <class Task>
    void run(std::size_t count, unsigned workers, Task&& task)
    {
        start(count, workers, task);
        wait();
    }

    // run() in two halves: start() hands the job to the helpers and returns at
    // once, so the calling thread can go on with other work; wait() has it take
    // part and returns when every item is done. `task` must live until wait()
    // returns, and every start() must be followed by a wait().
    template <class Task>
    void start(std::size_t count, unsigned workers, Task& task)
    {
        using Stored = std::remove_reference_t<Task>;
        start_job(count, workers,
                  [](void* stored, unsigned worker, std::size_t item) {
                      (*static_cast<Stored*>(stored))(worker, item);
                  },
                  const_cast<void*>(static_cast<const void*>(std::addressof(task))));
    }
    void wait();

private:
    using Call = void (*)(void*, unsigned, std::size_t);

    void start_job(std::size_t count, unsigned workers, Call call, void* task);
    unsigned start_helpers(unsigned wanted);  // returns the helpers running
    void work(unsigned worker) noexcept;
    void helper_loop(unsigned worker, std::uint64_t seen);
    bool wait_for_job(std::uint64_t& seen);  // false when shutting down
    void finish_job();
    void shut_down() noexcept;

    unsigned thread_count_;
    std::vector<std::thread> helpers_;  // helper i is worker i + 1

    // The current job: written by the calling thread before it publishes the job,
    // read by the helpers after they see it.
    Call call_ = nullptr;
    void* task_ = nullptr;
    std::size_t count_ = 0;
    unsigned job_helpers_ = 0;  // helpers taking part in the current job

    // The published job: its number in the upper 32 bits, the workers taking part
    // in the lower ones, read in one load so that a helper that sees a job late
    // never mixes it up with the next one.
    std::atomic<std::uint64_t> job_{0};
    std::atomic<unsigned> helpers_running_{0};
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> abandon_{false};
    std::atomic<bool> shutting_down_{false};

    std::mutex mutex_;
    std::condition_variable job_ready_;
    std::condition_variable job_done_;
    unsigned sleeping_helpers_ = 0;
    bool caller_sleeping_ = false;
    std::exception_ptr error_;
};

} // namespace rcplan
