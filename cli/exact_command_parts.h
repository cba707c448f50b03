#pragma once

// What the two halves of `rcplan exact` share: the proof of the optimum
// (exact_command.cpp) and the proven lower bound (exact_lower_bound.cpp).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "cli/exact_command.h"
#include "cli/progress_bar.h"
#include "core/network.h"
#include "solver/exact_branch_and_bound.h"

namespace rcplan::cli {

class StopSignals;

namespace exact_parts {

// Work the command starts without --force: an estimate above this is refused.
constexpr double longest_unforced_seconds = 600;

// The exit status of a search its --seconds ended before the proof.
constexpr int exit_time_limit = 1;

// Set by SIGINT, SIGTERM or SIGHUP (see StopSignals): the search ends with its best so far.
extern std::atomic<bool> exact_stop;

// The network of --network FILE or --network-size N (an error said when neither
// or both are given, or the file cannot be read).
std::optional<Network> exact_network(const ExactCommandOptions& options, const std::atomic<bool>& stop);

// The progress bar, fed from the search threads one at a time.
class ExactProgress {
public:
    void operator()(const std::string& stage, std::int64_t done, std::int64_t total)
    {
        if (stage != stage_) {
            bar_.finish();
            bar_.start(stage);
            stage_ = stage;
        }
        bar_.update(static_cast<std::int32_t>(done), static_cast<std::int32_t>(total));
    }
    void finish() { bar_.finish(); }

private:
    ProgressBar bar_;
    std::string stage_;
};

// Sets `stop` once `seconds` have passed (none for 0), from a thread of its own
// that ends with the object.
class TimeLimit {
public:
    TimeLimit(double seconds, std::atomic<bool>& stop);
    ~TimeLimit();
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;

    bool expired();

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    bool expired_ = false;
    std::thread thread_;
};

// The gap of a lower bound below a known cost, in per cent of the known cost.
double gap_percent(double lower, double upper);

// A stopped proof's bound made tighter: the cells before the stopped stage, which
// it takes each at its cheapest, priced together on their own within `seconds`.
std::int64_t tighter_stopped_bound(const solver::MaskPricer& pricer, const solver::BranchAndBoundReport& report,
                                   double seconds, unsigned threads, const std::atomic<bool>* stop,
                                   std::int64_t* nodes);

// rcplan exact --lower-bound on a network run_exact has read and checked.
int run_lower_bound(const ExactCommandOptions& given, const Network& network, char separator,
                    const StopSignals& signals);

} // namespace exact_parts
} // namespace rcplan::cli
