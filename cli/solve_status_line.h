#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

namespace rcplan::cli {

// The solver's progress line on standard error, redrawn five times a second from a
// thread of its own: the time (out of the budget, when the search has one), the
// threads, the best cost so far and the evaluations.
class SolveStatusLine {
public:
    SolveStatusLine(std::optional<double> budget_seconds, unsigned threads,
                    const std::atomic<std::int64_t>& evaluations_done);
    ~SolveStatusLine();
    SolveStatusLine(const SolveStatusLine&) = delete;
    SolveStatusLine& operator=(const SolveStatusLine&) = delete;

    // Starts drawing; the clock starts here.
    void start();
    bool started() const noexcept { return drawer_.joinable(); }
    // A new best, with the evaluations it took when the caller knows them better
    // than the running count does.
    void best(double cost, std::optional<std::int64_t> evaluations = std::nullopt);
    // Draws the line a last time and ends it; nothing when it never started.
    void finish();

private:
    void stop_drawing();
    void draw();  // with mutex_ held

    std::optional<double> budget_;
    unsigned threads_;
    const std::atomic<std::int64_t>& evaluations_done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread drawer_;
    std::chrono::steady_clock::time_point started_;
    std::optional<double> cost_;
    std::int64_t evaluations_ = 0;
    bool done_ = false;
};

} // namespace rcplan::cli
