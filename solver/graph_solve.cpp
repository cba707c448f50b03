/*
 * Searches for a cheap layout of a graph network with one GraphSearch per thread and takes the
 * lowest total found. solve_graph renumbers the graph and the start layout, divides the budget,
 * runs and joins the searches, and maps the winner back to the caller's numbering. The searches
 * meet only in Shared, and none steers by another's result. Within a search, a queue says which
 * cells to try next and a journal records the flips that a kick and its descent made, so that they
 * can be taken back.
 */
#include "solver/graph_solve.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "core/cost/graph_literature_cost.h"
#include "core/cost/layout_cost.h"
#include "core/random_source.h"

namespace rcplan::solver {

namespace {

inline std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

using Clock = std::chrono::steady_clock;

// What the searches have in common. settings is a reference, so its object must outlive them.
// start, deadline and total_call are set before the threads begin and only read afterwards; best
// and have_best change under the mutex.
struct Shared {
    explicit Shared(const SolveSettings& s) : settings(s), start(Clock::now()) {}
    const SolveSettings& settings;
    Clock::time_point start;
    std::optional<Clock::time_point> deadline;
    double total_call = 1;
    std::mutex mutex;
    CostTotal best = 0;
    bool have_best = false;
    std::atomic<std::int64_t> evaluations{0};
};

// One thread's search. Between steps current_ is the total of the layout held in moves_. While
// best_is_current_ is true that layout also has the total best_, so no copy of it is needed until
// an escape leaves it. Once run() has filled the queue, queued_[p] is 1 just while p waits in
// queue_ from head_ on.
class GraphSearch {
public:
    GraphSearch(const CellGraph& graph, Shared& shared, unsigned index, std::int64_t budget)
        : graph_(graph), shared_(shared), moves_(graph), budget_(budget), n_(graph.cell_count())
    {
        // Each thread's source comes from the one seed by a jump that depends on its index, so a
        // thread's random numbers do not depend on how the threads are scheduled.
        random_.seed = RandomSource::jump(std::uint64_t{index} * 0x9E3779B97Full).apply(shared.settings.seed);
        queued_.assign(at(n_), 0);
        ball_mark_.assign(at(n_), 0);
        std::vector<std::int32_t> start(at(n_), 1);
        if (index == 0 && !shared.settings.start_layout.empty())
            start = shared.settings.start_layout;
        else if (index >= 2)
            for (std::int32_t& flag : start)
                flag = random_.real() < 0.7 ? 1 : 0;
        moves_.set_layout(start);
        current_ = moves_.total();
    }

    // Descends once with every cell queued, then repeats kick, descent and verdict until
    // exhausted() ends it. A worse result is undone, while an equal one is kept, which lets the
    // search drift across layouts of the same total.
    void run()
    {
        for (std::int32_t p = 0; p < n_; ++p)
            queue_.push_back(p);
        for (std::int32_t i = n_ - 1; i > 0; --i)  // a random order of the first descent
            std::swap(queue_[at(i)], queue_[at(random_.below(i + 1))]);
        // The queue was filled without push(), so the marks are set here; otherwise push() would
        // enter waiting cells a second time.
        std::fill(queued_.begin(), queued_.end(), 1);
        head_ = 0;
        descend();
        best_ = current_;
        note_best();
        std::int32_t strength = 0;
        std::int64_t since_best = 0;
        while (!exhausted()) {
            // undo() runs the journal back to empty, so it may hold only the flips of the coming
            // kick and its descent.
            journal_.clear();
            if (since_best >= escape_after) {
                escape();
                since_best = 0;
                continue;
            }
            const CostTotal before = current_;
            // Two to four flips at strength 0, ten to twelve at the highest strength, 8.
            kick(2 + strength + random_.below(3));
            descend();
            if (current_ > before) {
                undo(before);
                ++since_best;
                continue;
            }
            if (current_ < best_) {
                best_ = current_;
                best_is_current_ = true;
                since_best = 0;
                strength = 0;
                note_best();
            } else {
                // A tie counts as no new best. About one tie in 64 makes the later kicks one flip
                // larger, until a new best in this loop sets the strength back to 0.
                ++since_best;
                if (random_.below(64) == 0)
                    strength = std::min(strength + 1, 8);
            }
        }
    }

    std::vector<std::int32_t> layout() const { return best_is_current_ ? moves_.layout() : best_layout_; }
    CostTotal total() const noexcept { return best_; }
    // Flips priced, those that took a kick back not counted (as the grid's search
    // takes a kick back from its journal, pricing nothing).
    std::int64_t evaluations() const noexcept { return moves_.evaluations() - undone_; }
    double best_seconds() const noexcept { return best_seconds_; }
    bool stopped() const noexcept { return stopped_; }

private:
    // Says whether to end, and hands in the evaluation count on the way. The budget is compared on
    // each call, but the clock, the stop flag and the shared counters are reached only after 1024
    // more evaluations or 2^20 more of moves_.work(), which keeps the frequent calls cheap. Once
    // cut_short_ is set the answer stays true.
    bool exhausted()
    {
        if (cut_short_)
            return true;
        const std::int64_t done = evaluations();
        if (done >= budget_)
            return cut_short_ = true;
        if (done - reported_ >= 1024 || moves_.work() - work_checked_ >= (1 << 20)) {
            work_checked_ = moves_.work();
            shared_.evaluations.fetch_add(done - reported_, std::memory_order_relaxed);
            if (shared_.settings.evaluations_done)
                shared_.settings.evaluations_done->fetch_add(done - reported_, std::memory_order_relaxed);
            reported_ = done;
            if (shared_.deadline && Clock::now() >= *shared_.deadline)
                return cut_short_ = true;
            if (shared_.settings.stop && shared_.settings.stop->load()) {
                stopped_ = true;
                return cut_short_ = true;
            }
        }
        return false;
    }

    void push(std::int32_t p)
    {
        if (!queued_[at(p)]) {
            queued_[at(p)] = 1;
            queue_.push_back(p);
        }
    }

    // p and the cells within two steps of it.
    void push_around(std::int32_t p)
    {
        push(p);
        for (const std::int32_t y : graph_.neighbours(p)) {
            push(y);
            for (const std::int32_t z : graph_.neighbours(y))
                push(z);
        }
    }

    // Flips p whatever it costs, unlike descend(), which commits only a flip that lowers the
    // total.
    void flip(std::int32_t p)
    {
        current_ = moves_.price_flip(p);
        moves_.commit();
        journal_.push_back(p);
    }

    // Takes a flip as soon as it lowers the total. It ends when the queue runs empty, or at
    // exhausted(), which can leave cells waiting with their marks set.
    void descend()
    {
        while (head_ < queue_.size()) {
            if (exhausted())
                return;
            const std::int32_t p = queue_[head_++];
            // Unmarked before the pricing, so that push_around() can queue p again after its own
            // flip.
            queued_[at(p)] = 0;
            if (moves_.price_flip(p) < current_) {
                moves_.commit();
                current_ = moves_.total();
                journal_.push_back(p);
                push_around(p);
            }
            // Drops the tried front of the queue, but only when it is more than half, so fewer
            // entries move than were tried. With head_ at 5000 of 9000 entries, 4000 move.
            if (head_ > 4096 && head_ * 2 > queue_.size()) {
                queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head_));
                head_ = 0;
            }
        }
        queue_.clear();
        head_ = 0;
    }

    // Flips `count` cells among those within two steps of a random cell (the
    // first 32 of them met).
    void kick(std::int32_t count)
    {
        const std::int32_t centre = random_.below(n_);
        ball_.assign(1, centre);
        // A cell is in the ball when its mark equals the stamp, so a new stamp empties the ball
        // without touching the marks. When the stamp wraps to 0, old marks could match again; they
        // are cleared and the stamps restart at 1.
        if (++ball_stamp_ == 0) {
            std::fill(ball_mark_.begin(), ball_mark_.end(), 0u);
            ball_stamp_ = 1;
        }
        ball_mark_[at(centre)] = ball_stamp_;
        std::size_t level_end = 1;
        for (int step = 0; step < 2; ++step) {
            // Step 0 expands the centre alone, step 1 only the cells that step 0 added. For a
            // centre with four neighbours that is entry 0, then entries 1 to 4.
            const std::size_t level_begin = step == 0 ? 0 : level_end;
            level_end = ball_.size();
            for (std::size_t k = level_begin; k < level_end; ++k)
                for (const std::int32_t y : graph_.neighbours(ball_[k]))
                    if (ball_mark_[at(y)] != ball_stamp_ && ball_.size() < 32) {
                        ball_mark_[at(y)] = ball_stamp_;
                        ball_.push_back(y);
                    }
        }
        count = std::min<std::int32_t>(count, static_cast<std::int32_t>(ball_.size()));
        for (std::int32_t i = 0; i < count && !exhausted(); ++i) {
            // A partial shuffle: the pick comes from the entries not yet used and moves to place
            // i, so a kick flips no cell twice, which would cancel out.
            const std::int32_t pick = i + random_.below(static_cast<std::int32_t>(ball_.size()) - i);
            std::swap(ball_[at(i)], ball_[at(pick)]);
            flip(ball_[at(i)]);
            push_around(ball_[at(i)]);
        }
    }

    // After escape_after kicks without a new best: six cells flipped anywhere and
    // a descent, kept whatever it costs. The best layout is copied first when it
    // is the one held (rarely: escapes are far apart).
    void escape()
    {
        if (best_is_current_) {
            best_layout_ = moves_.layout();
            best_is_current_ = false;
        }
        for (int k = 0; k < 6 && !exhausted(); ++k) {
            const std::int32_t p = random_.below(n_);
            flip(p);
            push_around(p);
        }
        descend();
        // Only a lower total makes the held layout the best one again; after a tie best_layout_
        // remains the record.
        if (current_ < best_) {
            best_ = current_;
            best_is_current_ = true;
            note_best();
        }
    }

    // Takes back every flip since the kick began.
    void undo(CostTotal before)
    {
        // A flip is its own inverse, so flipping the journal's cells again restores the layout.
        while (!journal_.empty()) {
            const std::int32_t p = journal_.back();
            journal_.pop_back();
            current_ = moves_.price_flip(p);
            moves_.commit();
            ++undone_;
        }
        // After a descent cut short, the waiting cells must lose their marks along with their
        // places, or push() would go on refusing them.
        for (std::size_t k = head_; k < queue_.size(); ++k)
            queued_[at(queue_[k])] = 0;
        queue_.clear();
        head_ = 0;
        if (current_ != before)
            throw std::logic_error("an undone kick did not give the layout back");
    }

    // Times this search's new best, then reports it only if it beats the best of all the threads
    // so far; a tie is dropped. on_best runs under the mutex, so its calls come one at a time with
    // falling totals, and a slow one holds up other searches that have a new best to note.
    void note_best()
    {
        best_seconds_ = std::chrono::duration<double>(Clock::now() - shared_.start).count();
        const std::lock_guard lock(shared_.mutex);
        if (shared_.have_best && shared_.best <= current_)
            return;
        shared_.best = current_;
        shared_.have_best = true;
        if (shared_.settings.on_best) {
            SolveBest best;
            best.cost = static_cast<double>(current_) / shared_.total_call;
            best.elapsed_seconds = best_seconds_;
            // The shared sum lacks what this search has counted since it last handed in, so that
            // part is added.
            best.evaluations = shared_.evaluations.load() + evaluations() - reported_;
            shared_.settings.on_best(best);
        }
    }

    const CellGraph& graph_;
    Shared& shared_;
    GraphLiteratureMoves moves_;
    RandomSource random_;
    std::int64_t budget_;
    std::int32_t n_;
    CostTotal current_ = 0;
    CostTotal best_ = 0;
    bool best_is_current_ = true;  // else best_layout_ holds it
    std::vector<std::int32_t> best_layout_;
    static constexpr std::int64_t escape_after = 300;
    std::vector<std::int32_t> queue_;
    std::size_t head_ = 0;
    std::vector<std::uint8_t> queued_;
    std::vector<std::int32_t> journal_;
    std::vector<std::int32_t> ball_;
    std::vector<std::uint32_t> ball_mark_;
    std::uint32_t ball_stamp_ = 0;
    std::int64_t reported_ = 0;
    std::int64_t work_checked_ = 0;
    std::int64_t undone_ = 0;
    bool cut_short_ = false;
    bool stopped_ = false;
    double best_seconds_ = 0;
};

// The graph with its cells renumbered in breadth-first order (each component from
// its first cell), so that cells near each other lie near each other in memory:
// a search on a large network whose file lists its cells in no spatial order
// runs several times faster on it. old_of_new maps back. Weights and flags only.
CellGraph breadth_first_order(const CellGraph& graph, std::vector<std::int32_t>& old_of_new)
{
    const std::int32_t n = graph.cell_count();
    std::vector<std::int32_t> new_of_old(at(n), -1);
    old_of_new.clear();
    old_of_new.reserve(at(n));
    for (std::int32_t start = 0; start < n; ++start) {
        if (new_of_old[at(start)] >= 0)
            continue;
        new_of_old[at(start)] = static_cast<std::int32_t>(old_of_new.size());
        old_of_new.push_back(start);
        // old_of_new is both the result and the queue: the loop reads its tail while it grows and
        // ends when the component has no new cell. A path 0 - 2 - 1 gives the order 0, 2, 1.
        for (std::size_t k = old_of_new.size() - 1; k < old_of_new.size(); ++k)
            for (const std::int32_t y : graph.neighbours(old_of_new[k]))
                if (new_of_old[at(y)] < 0) {
                    new_of_old[at(y)] = static_cast<std::int32_t>(old_of_new.size());
                    old_of_new.push_back(y);
                }
    }
    CellGraph ordered;
    ordered.cells.resize(at(n));
    ordered.neighbour_start.assign(at(n) + 1, 0);
    ordered.neighbour_list.reserve(graph.neighbour_list.size());
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t old = old_of_new[at(i)];
        ordered.cells[at(i)] = graph.cells[at(old)];
        for (const std::int32_t y : graph.neighbours(old))
            ordered.neighbour_list.push_back(new_of_old[at(y)]);
        // The new numbers arrive in the order of the old list, so the stretch just added for this
        // cell is sorted again.
        std::sort(ordered.neighbour_list.begin() + ordered.neighbour_start[at(i)], ordered.neighbour_list.end());
        ordered.neighbour_start[at(i) + 1] = static_cast<std::int32_t>(ordered.neighbour_list.size());
    }
    return ordered;
}

} // namespace

GraphSolveResult solve_graph(const CellGraph& file_graph, const SolveSettings& file_settings)
{
    std::vector<std::int32_t> old_of_new;
    const CellGraph graph = breadth_first_order(file_graph, old_of_new);
    SolveSettings settings = file_settings;
    if (!file_settings.start_layout.empty()) {
        if (file_settings.start_layout.size() != file_graph.cells.size())
            throw std::invalid_argument("a start layout of " + std::to_string(file_settings.start_layout.size()) +
                                        " cells for a network of " + std::to_string(file_graph.cells.size()));
        // Place i takes the flag of file cell old_of_new[i]; the result is mapped the opposite way
        // at the end.
        for (std::size_t i = 0; i < old_of_new.size(); ++i)
            settings.start_layout[i] = file_settings.start_layout[at(old_of_new[i])];
    }
    if (settings.threads < 1)
        throw std::invalid_argument("the search needs at least one thread");
    if (!settings.seconds && !settings.evaluations)
        throw std::invalid_argument("the search needs a budget of time or evaluations");
    const std::int64_t calls = graph.total_call_weight();
    if (calls == 0)
        throw ZeroCallWeightError();
    if (!settings.start_layout.empty() && settings.start_layout.size() != graph.cells.size())
        throw std::invalid_argument("a start layout of " + std::to_string(settings.start_layout.size()) +
                                    " cells for a network of " + std::to_string(graph.cells.size()));
    Shared shared(settings);
    shared.total_call = static_cast<double>(calls);
    // The cap keeps the conversion to clock ticks from overflowing: with nanosecond ticks 1e9
    // seconds are 10^18, within the 64-bit limit of about 9.2 x 10^18.
    if (settings.seconds)
        shared.deadline = shared.start + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(std::min(*settings.seconds, 1e9)));
    const unsigned threads = settings.threads;
    std::vector<std::unique_ptr<GraphSearch>> searches(threads);
    std::vector<std::exception_ptr> errors(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        // Without an evaluation budget only the deadline or the stop flag ends a search. The first
        // threads take the remainder: 10 evaluations over 4 threads become 3, 3, 2 and 2.
        std::int64_t budget = INT64_MAX;
        if (settings.evaluations)
            budget = *settings.evaluations / threads + (t < *settings.evaluations % threads ? 1 : 0);
        // Each thread writes only its own slots of two vectors sized beforehand, so they need no
        // lock. t and budget are captured by value because the loop moves on while the thread
        // runs.
        workers.emplace_back([&, t, budget] {
            try {
                searches[t] = std::make_unique<GraphSearch>(graph, shared, t, budget);
                searches[t]->run();
            } catch (...) {
                // An exception that left the thread's function would end the program, so it is
                // kept for the calling thread.
                errors[t] = std::current_exception();
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    // This must come before the searches are read, since a constructor that threw has left a null
    // pointer in its slot. Of several errors the one of the lowest thread is thrown.
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
    GraphSolveResult result;
    std::size_t best = 0;
    for (unsigned t = 0; t < threads; ++t) {
        result.evaluations += searches[t]->evaluations();
        result.stopped = result.stopped || searches[t]->stopped();
        // Strictly lower, so the lowest thread number wins a tie, whichever thread finished first.
        if (searches[t]->total() < searches[best]->total())
            best = t;
    }
    const std::vector<std::int32_t> layout = searches[best]->layout();
    result.layout.resize(layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i)
        result.layout[at(old_of_new[i])] = layout[i];
    result.total = searches[best]->total();
    result.cost = static_cast<double>(result.total) / static_cast<double>(calls);
    result.best_seconds = searches[best]->best_seconds();
    result.elapsed_seconds = std::chrono::duration<double>(Clock::now() - shared.start).count();
    return result;
}

} // namespace rcplan::solver
