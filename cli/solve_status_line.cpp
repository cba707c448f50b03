/*
 * Keeps one line on standard error up to date from a drawing thread, while the search reports new
 * bests from outside it. One mutex guards the best cost, its evaluation count and the end flag;
 * the running count is an atomic that the caller owns and must keep alive. Ending means raising
 * the flag, waking the thread and joining it.
 */
#include "cli/solve_status_line.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/number_text.h"

namespace rcplan::cli {

SolveStatusLine::SolveStatusLine(std::optional<double> budget_seconds, unsigned threads,
                                 const std::atomic<std::int64_t>& evaluations_done)
    : budget_(budget_seconds), threads_(threads), evaluations_done_(evaluations_done)
{
}

SolveStatusLine::~SolveStatusLine() { stop_drawing(); }

void SolveStatusLine::start()
{
    if (drawer_.joinable())
        return;
    // Set before the thread exists, so the thread reads the start time without a race.
    started_ = std::chrono::steady_clock::now();
    drawer_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (!done_) {
            draw();
            // The wait releases the mutex, which lets best() in between two drawings. An early
            // wake only redraws sooner.
            wake_.wait_for(lock, std::chrono::milliseconds(200));
        }
    });
}

void SolveStatusLine::best(double cost, std::optional<std::int64_t> evaluations)
{
    const std::lock_guard lock(mutex_);
    cost_ = cost;
    evaluations_ = evaluations.value_or(evaluations_done_.load());
}

void SolveStatusLine::finish()
{
    if (!drawer_.joinable())
        return;
    // Joined first, so no periodic drawing can follow the last line. The thread is then no longer
    // joinable, and the destructor finds nothing to do.
    stop_drawing();
    const std::lock_guard lock(mutex_);
    draw();
    std::fputc('\n', stderr);
}

// Call it without holding mutex_: the thread needs that mutex to see the flag, and the join would
// otherwise never return.
void SolveStatusLine::stop_drawing()
{
    if (!drawer_.joinable())
        return;
    {
        // Raised under the mutex, so it cannot fall between the thread's check of the flag and its
        // wait, where the wake-up would be lost.
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_all();
    drawer_.join();
}

void SolveStatusLine::draw()
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    char buffer[64];
    if (budget_)
        std::snprintf(buffer, sizeof buffer, " %.1f/%.1f s", seconds, *budget_);
    else
        std::snprintf(buffer, sizeof buffer, " %.1f s", seconds);
    // The larger count is shown, so a best reported ahead of the running count does not make the
    // figure drop back.
    const std::string line = std::string("solve") + buffer + "  " + std::to_string(threads_) +
                             (threads_ == 1 ? " thread" : " threads") + "  best " +
                             (cost_ ? format_number(*cost_) : std::string("-")) + "  " +
                             std::to_string(std::max(evaluations_, evaluations_done_.load())) + " evaluations";
    // The carriage return overwrites the previous line; the trailing spaces cover what is left
    // when the new one is up to three characters shorter.
    std::fprintf(stderr, "\r%s   ", line.c_str());
    std::fflush(stderr);
}

} // namespace rcplan::cli
