#include "tabu/neighbour_evaluator.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

namespace rcplan::tabu {

namespace {

// How long a thread waits busily for the next job or for the others to finish
// before it sleeps: a step of a small network lasts well under a millisecond, and
// waking a sleeping thread takes about as long as pricing a few neighbours.
constexpr std::chrono::microseconds spin_time{200};

// Fewest neighbours worth handing to one more thread.
constexpr std::size_t neighbours_per_thread = 8;

// Neighbours a thread takes at a time: about a 64th of its share, so that the
// threads finish a step within a few neighbours of each other.
constexpr std::size_t chunks_per_thread = 64;
constexpr std::size_t largest_chunk = 64;

inline void cpu_relax() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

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

struct NeighbourEvaluator::Helper {
    Helper(std::atomic<std::int64_t>& evaluation_count, unsigned number) : pricing(evaluation_count), id(number) {}

    Pricing pricing;
    unsigned id;
    std::thread thread;
};

unsigned NeighbourEvaluator::threads_for(unsigned requested) noexcept
{
    if (requested != 0)
        return requested;
    return std::max(1u, std::thread::hardware_concurrency());
}

NeighbourEvaluator::NeighbourEvaluator(const Network& network, std::atomic<std::int64_t>& evaluation_count,
                                       CostFunction& calling_thread_cost, unsigned threads,
                                       const std::atomic<bool>* stop)
    : network_(network), evaluation_count_(evaluation_count), stop_(stop), model_(calling_thread_cost.model()),
      calling_thread_pricing_(evaluation_count)
{
    const unsigned wanted = threads_for(threads);
    try {
        helpers_.reserve(wanted);
        for (unsigned id = 0; id + 1 < wanted; ++id) {
            auto helper = std::make_unique<Helper>(evaluation_count, id);
            try {
                helper->thread = std::thread([this, raw = helper.get()] { helper_loop(*raw); });
            } catch (const std::system_error&) {
                break;  // the system gives no more threads: work with those there are
            }
            helpers_.push_back(std::move(helper));
        }
    } catch (...) {
        shut_down();
        throw;
    }
}

NeighbourEvaluator::~NeighbourEvaluator() { shut_down(); }

void NeighbourEvaluator::shut_down() noexcept
{
    {
        std::lock_guard lock(mutex_);
        shutting_down_.store(true, std::memory_order_release);
    }
    job_ready_.notify_all();
    for (auto& helper : helpers_)
        if (helper->thread.joinable())
            helper->thread.join();
}

bool NeighbourEvaluator::evaluate(std::span<const std::int32_t> layout, std::span<const PositionPair> moves,
                                  std::span<double> costs)
{
    const std::size_t count = moves.size();
    if (count == 0)
        return true;
    const std::size_t threads = std::clamp<std::size_t>(count / neighbours_per_thread, 1, thread_count());

    layout_ = layout;
    moves_ = moves;
    costs_ = costs;
    chunk_ = std::clamp<std::size_t>(count / (threads * chunks_per_thread), 1, largest_chunk);
    next_.store(0, std::memory_order_relaxed);
    abandon_.store(false, std::memory_order_relaxed);
    error_ = nullptr;
    const auto helpers_wanted = static_cast<std::uint32_t>(threads - 1);
    helpers_running_.store(helpers_wanted, std::memory_order_relaxed);

    if (helpers_wanted > 0) {
        bool wake;
        {
            std::lock_guard lock(mutex_);
            const std::uint64_t number = (job_.load(std::memory_order_relaxed) >> 32) + 1;
            job_.store((number << 32) | helpers_wanted, std::memory_order_release);
            wake = sleeping_helpers_ > 0;
        }
        if (wake)
            job_ready_.notify_all();
    }

    work(calling_thread_pricing_);

    if (helpers_wanted > 0 &&
        !spin_until([this] { return helpers_running_.load(std::memory_order_acquire) == 0; })) {
        std::unique_lock lock(mutex_);
        caller_sleeping_ = true;
        job_done_.wait(lock, [this] { return helpers_running_.load(std::memory_order_acquire) == 0; });
        caller_sleeping_ = false;
    }

    if (error_) {
        std::exception_ptr error = std::exchange(error_, nullptr);
        std::rethrow_exception(error);
    }
    return !abandon_.load(std::memory_order_relaxed);
}

void NeighbourEvaluator::work(Pricing& pricing) noexcept
{
    const std::size_t count = moves_.size();
    try {
        if (model_ == CostModel::literature) {
            work_whole(pricing);
            return;
        }
        MoveCost& cost = pricing.moves;
        // The layout of the step, priced in full once per thread and step.
        const std::span<const std::int32_t> known = cost.layout();
        if (!std::equal(known.begin(), known.end(), layout_.begin(), layout_.end()))
            cost.set_layout(network_, layout_);
        for (;;) {
            if (abandon_.load(std::memory_order_relaxed))
                return;
            if (stop_ && stop_->load(std::memory_order_relaxed)) {
                abandon_.store(true, std::memory_order_relaxed);
                return;
            }
            const std::size_t begin = next_.fetch_add(chunk_, std::memory_order_relaxed);
            if (begin >= count)
                return;
            const std::size_t end = std::min(begin + chunk_, count);
            for (std::size_t k = begin; k < end; ++k) {
                const PositionPair& move = moves_[k];
                costs_[k] = move.second == PositionPair::no_position ? cost.flip_cost(move.first)
                                                                     : cost.pair_cost(move.first, move.second);
                evaluation_count_.fetch_add(1, std::memory_order_relaxed);
            }
        }
    } catch (...) {
        std::lock_guard lock(mutex_);
        if (!error_)
            error_ = std::current_exception();
        abandon_.store(true, std::memory_order_relaxed);
    }
}

// Each neighbour's layout priced whole: the move's cells take their flipped
// values one after the other, as MoveCost gives them, and are put back after.
void NeighbourEvaluator::work_whole(Pricing& pricing)
{
    const std::size_t count = moves_.size();
    std::vector<std::int32_t>& layout = pricing.layout;
    layout.assign(layout_.begin(), layout_.end());
    for (;;) {
        if (abandon_.load(std::memory_order_relaxed))
            return;
        if (stop_ && stop_->load(std::memory_order_relaxed)) {
            abandon_.store(true, std::memory_order_relaxed);
            return;
        }
        const std::size_t begin = next_.fetch_add(chunk_, std::memory_order_relaxed);
        if (begin >= count)
            return;
        const std::size_t end = std::min(begin + chunk_, count);
        for (std::size_t k = begin; k < end; ++k) {
            const PositionPair& move = moves_[k];
            std::int32_t& first = layout[static_cast<std::size_t>(move.first)];
            const std::int32_t first_value = first;
            first = MoveCost::flipped(first);
            if (move.second == PositionPair::no_position) {
                costs_[k] = pricing.whole.layout_cost(network_, layout);
            } else {
                std::int32_t& second = layout[static_cast<std::size_t>(move.second)];
                const std::int32_t second_value = second;
                second = MoveCost::flipped(second);
                costs_[k] = pricing.whole.layout_cost(network_, layout);
                second = second_value;
            }
            first = first_value;
            evaluation_count_.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

bool NeighbourEvaluator::wait_for_job(std::uint64_t& seen)
{
    const auto ready = [this, &seen] {
        return shutting_down_.load(std::memory_order_acquire) ||
               job_.load(std::memory_order_acquire) != seen;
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

void NeighbourEvaluator::finish_job()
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

void NeighbourEvaluator::helper_loop(Helper& helper)
{
    std::uint64_t seen = 0;
    while (wait_for_job(seen)) {
        // A helper left out of this job may see it late, but never one it takes
        // part in: the next job starts only when every helper of this one is done.
        if (helper.id >= static_cast<std::uint32_t>(seen))
            continue;
        work(helper.pricing);
        finish_job();
    }
}

} // namespace rcplan::tabu
