/*
 * Searches for a low-scoring layout by descending to a local optimum, kicking it and descending
 * again. Each kick flips cells in the shared SearchState, the touched cells wait in a queue, and
 * the descent prices waiting cells and commits the moves that lower the score. A rejected result
 * is rolled back through the state's journal to a mark taken before the kick. The state holds the
 * working layout, while the best one is copied out here. Queues and counters live on between calls
 * of run(), so an interrupted descent can go on.
 */
#include "solver/search_ils.h"

#include <algorithm>

namespace rcplan::solver {

// The state's evaluation count is noted here, so work done on the state earlier does not eat into
// the limits.
IteratedLocalSearch::IteratedLocalSearch(SearchState& state, RandomSource& random, IlsSettings settings)
    : state_(state), random_(random), settings_(settings), evaluations_before_(state.evaluations()), queued_(static_cast<std::size_t>(state.cell_count()), 0),
      pair_queued_(static_cast<std::size_t>(state.cell_count()), 0),
      pairs_(settings.pair_moves && state.prices_pairs()), escape_strength_(settings.escape_flips)
{
    queue_.reserve(static_cast<std::size_t>(state.cell_count()));
}

bool IteratedLocalSearch::exhausted(const SearchLimits& limits)
{
    // Once a limit is met the answer stays true until run() resets it, so the nested loops unwind
    // without testing again.
    if (stopped_)
        return true;
    // The clock is read only at evaluation counts that are multiples of 256, to keep its cost
    // down; a deadline can therefore be noticed late.
    if (evaluations() >= limits.evaluations)
        stopped_ = true;
    else if (limits.stop && limits.stop->load(std::memory_order_relaxed))
        stopped_ = true;
    else if (limits.deadline && (evaluations() & 255) == 0 && std::chrono::steady_clock::now() >= *limits.deadline)
        stopped_ = true;
    return stopped_;
}

void IteratedLocalSearch::push(std::int32_t p)
{
    // The flag keeps a cell from waiting twice. The two queues are independent: a cell already
    // looked at for single flips can still wait for pair moves.
    if (!queued_[static_cast<std::size_t>(p)]) {
        queued_[static_cast<std::size_t>(p)] = 1;
        queue_.push_back(p);
    }
    if (pairs_ && !pair_queued_[static_cast<std::size_t>(p)]) {
        pair_queued_[static_cast<std::size_t>(p)] = 1;
        pair_queue_.push_back(p);
    }
}

// The square is cut off at the edges. With n = 10, p = 0 and radius 1, cells 0, 1, 10 and 11 are
// pushed.
void IteratedLocalSearch::push_around(std::int32_t p, std::int32_t radius)
{
    const std::int32_t n = state_.size();
    const std::int32_t r = p / n;
    const std::int32_t c = p % n;
    for (std::int32_t rr = std::max(0, r - radius); rr <= std::min(n - 1, r + radius); ++rr)
        for (std::int32_t cc = std::max(0, c - radius); cc <= std::min(n - 1, c + radius); ++cc)
            push(rr * n + cc);
}

void IteratedLocalSearch::clear_queue()
{
    // Flags and queue must be emptied together: a flag left at 1 would keep its cell from being
    // pushed again.
    for (const std::int32_t p : queue_)
        queued_[static_cast<std::size_t>(p)] = 0;
    queue_.clear();
    for (const std::int32_t p : pair_queue_)
        pair_queued_[static_cast<std::size_t>(p)] = 0;
    pair_queue_.clear();
}

// Commits the first improving pair move of one waiting cell. False means only that the limits
// ended it; a cell without a better move gives true with `improved` still false.
bool IteratedLocalSearch::improve_pair(const SearchLimits& limits, bool& improved)
{
    improved = false;
    const std::size_t i = static_cast<std::size_t>(random_.below(static_cast<std::int32_t>(pair_queue_.size())));
    const std::int32_t p = pair_queue_[i];
    pair_queue_[i] = pair_queue_.back();
    pair_queue_.pop_back();
    pair_queued_[static_cast<std::size_t>(p)] = 0;
    // Cells are pushed whatever their kind, and may have been flipped since.
    if (!state_.reporting(p))
        return true;
    // Moving the reporting cell to a neighbouring ordinary cell.
    const std::int32_t n = state_.size();
    const std::int32_t r = p / n;
    const std::int32_t c = p % n;
    for (std::int32_t rr = std::max(0, r - 1); rr <= std::min(n - 1, r + 1); ++rr) {
        for (std::int32_t cc = std::max(0, c - 1); cc <= std::min(n - 1, c + 1); ++cc) {
            const std::int32_t q = rr * n + cc;
            // This also skips p itself, so price_pair() gets two different cells, as it demands.
            if (state_.reporting(q))
                continue;
            if (exhausted(limits))
                return false;
            const std::int64_t score = state_.price_pair(p, q);
            if (score < state_.score()) {
                state_.commit();
                push_around(p, 1);
                push_around(q, 1);
                for (const std::int32_t changed : state_.last_changed())
                    push(changed);
                improved = true;
                return true;
            }
        }
    }
    return true;
}

// Works off the single flips, then tries one cell's pair moves, whose success refills the single
// queue. It must end, since each commit strictly lowers the score and each look without a commit
// shortens a queue.
bool IteratedLocalSearch::descend(const SearchLimits& limits)
{
    for (;;) {
        if (!descend_single(limits))
            return false;
        if (pair_queue_.empty())
            return true;
        bool improved = false;
        if (!improve_pair(limits, improved))
            return false;
    }
}

bool IteratedLocalSearch::descend_single(const SearchLimits& limits)
{
    while (!queue_.empty()) {
        // Tested before a cell is taken out, so that a descent cut short here leaves it waiting
        // for the next run().
        if (exhausted(limits))
            return false;
        // A random waiting cell, so that the order of the queue does not steer the descent.
        const std::size_t i = static_cast<std::size_t>(random_.below(static_cast<std::int32_t>(queue_.size())));
        const std::int32_t p = queue_[i];
        queue_[i] = queue_.back();
        queue_.pop_back();
        queued_[static_cast<std::size_t>(p)] = 0;
        const std::int64_t score = state_.price_flip(p);
        // Equal scores are refused; taking them could let the descent circle among equal layouts.
        if (score < state_.score()) {
            state_.commit();
            push_around(p, 1);
            for (const std::int32_t changed : state_.last_changed())
                push(changed);
        }
    }
    return true;
}

// The clamps leave at least one row whatever the settings say. With n = 10, first_row = 20 and
// end_row = 5, the first row becomes 9 and the end 10.
std::int32_t IteratedLocalSearch::random_cell()
{
    const std::int32_t n = state_.size();
    const std::int32_t first = std::clamp(settings_.first_row, 0, n - 1);
    const std::int32_t rows = std::clamp(settings_.end_row, first + 1, n) - first;
    return first * n + random_.below(rows * n);
}

void IteratedLocalSearch::kick()
{
    const std::int32_t n = state_.size();
    const std::int32_t centre = random_cell();
    const std::int32_t r = centre / n;
    const std::int32_t c = centre % n;
    const std::int32_t span = 2 * settings_.kick_radius + 1;
    const std::int32_t count = settings_.kick_min + random_.below(settings_.kick_max - settings_.kick_min + 1);
    for (std::int32_t k = 0; k < count; ++k) {
        // Draws beyond the edge are pulled onto it: with radius 2 the offsets run from -2 to 2,
        // and a centre in row 0 that draws -2 gives row 0. A cell may be drawn twice.
        const std::int32_t rr = std::clamp(r - settings_.kick_radius + random_.below(span), 0, n - 1);
        const std::int32_t cc = std::clamp(c - settings_.kick_radius + random_.below(span), 0, n - 1);
        const std::int32_t p = rr * n + cc;
        state_.flip(p);
        push_around(p, 1);
        for (const std::int32_t changed : state_.last_changed())
            push(changed);
    }
}

void IteratedLocalSearch::note_best(const std::function<void(std::int64_t)>& on_best)
{
    // Ties keep the older layout and stay silent, so `on_best` hears strictly falling scores.
    if (state_.score() < best_score_) {
        best_score_ = state_.score();
        best_layout_ = state_.layout();
        if (on_best)
            on_best(best_score_);
    }
}

// With the queue empty and `settled_` false, the next run() queues the whole network and sets
// `current_` from its descent. A new best found here is not passed to `on_best`.
void IteratedLocalSearch::adopt(std::span<const std::int32_t> layout)
{
    state_.set_layout(layout);
    clear_queue();
    settled_ = false;
    if (state_.score() < best_score_) {
        best_score_ = state_.score();
        best_layout_.assign(layout.begin(), layout.end());
    }
}

void IteratedLocalSearch::restart(const SearchLimits& limits, const std::function<void(std::int64_t)>& on_best)
{
    std::vector<std::int32_t> layout(static_cast<std::size_t>(state_.cell_count()));
    for (std::int32_t& flag : layout)
        flag = random_.real() < 0.5 ? 1 : 0;
    state_.set_layout(layout);
    clear_queue();
    for (std::int32_t p = 0; p < state_.cell_count(); ++p)
        push(p);
    // A descent cut short by the limits still ends on a priced layout.
    descend(limits);
    note_best(on_best);
    state_.clear_journal();
}

void IteratedLocalSearch::keep_elite()
{
    // The current layout joins the kept ones unless it is one of them; when they
    // are full it takes the place of the worst, if it is better.
    const std::int64_t score = state_.score();
    std::vector<std::int32_t> layout = state_.layout();
    std::size_t worst = 0;
    for (std::size_t k = 0; k < elites_.size(); ++k) {
        if (elites_[k].score == score && elites_[k].layout == layout)
            return;
        if (elites_[k].score > elites_[worst].score)
            worst = k;
    }
    // With three places holding 50, 60 and 55, a new 58 takes the place of 60, while a different
    // layout of 60 is dropped.
    if (static_cast<std::int32_t>(elites_.size()) < settings_.elite_size)
        elites_.push_back({score, std::move(layout)});
    else if (score < elites_[worst].score)
        elites_[worst] = {score, std::move(layout)};
}

// Needs at least two kept layouts, which escape() checks first.
std::vector<std::int32_t> IteratedLocalSearch::elite_child()
{
    // Two different kept layouts; the cells where they differ are drawn afresh.
    const std::int32_t count = static_cast<std::int32_t>(elites_.size());
    const std::int32_t a = random_.below(count);
    // An offset of 1 to count - 1 cannot lead back to a. With count = 4, a = 3 and a draw of 2, b
    // = (3 + 1 + 2) % 4 = 2.
    const std::int32_t b = (a + 1 + random_.below(count - 1)) % count;
    std::vector<std::int32_t> child = elites_[static_cast<std::size_t>(a)].layout;
    const std::vector<std::int32_t>& other = elites_[static_cast<std::size_t>(b)].layout;
    for (std::size_t p = 0; p < child.size(); ++p)
        if (child[p] != other[p])
            child[p] = random_.below(2);
    return child;
}

void IteratedLocalSearch::escape(const SearchLimits& limits, const std::function<void(std::int64_t)>& on_best)
{
    // Far from the current layout: a child of two kept layouts, the best one with
    // many cells flipped all over the network, or a fresh random layout.
    std::vector<std::int32_t> layout = best_layout_;
    // This must come before set_layout() below, which replaces the very layout to be kept.
    if (settings_.elite_size > 0) {
        keep_elite();
        ++escapes_;
    }
    if (settings_.elite_size > 0 && elites_.size() >= 2 && escapes_ % settings_.escape_cross == 0) {
        layout = elite_child();
    } else if (settings_.escape_flips > 0 && settings_.escape_block) {
        const std::int32_t n = state_.size();
        // The block is shifted inwards at the edges and keeps its full size. With n = 20 and
        // strength 6 the side is 3, and a centre in row 19 gives rows 17 to 19.
        const std::int32_t side = std::clamp(escape_strength_ / 2, 2, n);
        const std::int32_t centre = random_cell();
        const std::int32_t top = std::clamp(centre / n - side / 2, 0, n - side);
        const std::int32_t left = std::clamp(centre % n - side / 2, 0, n - side);
        for (std::int32_t r = top; r < top + side; ++r)
            for (std::int32_t c = left; c < left + side; ++c)
                layout[static_cast<std::size_t>(r * n + c)] = random_.below(2);
    } else if (settings_.escape_flips > 0) {
        for (std::int32_t k = 0; k < escape_strength_; ++k)
            layout[static_cast<std::size_t>(random_cell())] ^= 1;
    } else {
        for (std::int32_t& flag : layout)
            flag = random_.real() < 0.5 ? 1 : 0;
    }
    state_.set_layout(layout);
    clear_queue();
    for (std::int32_t p = 0; p < state_.cell_count(); ++p)
        push(p);
    const bool complete = descend(limits);
    const std::int64_t before = best_score_;
    note_best(on_best);
    // With escape_flips = 6, escape_growth = 2 and 100 cells, fruitless escapes raise the strength
    // from 6 to 8 and on to 24, then stop at 25.
    if (best_score_ < before)
        escape_strength_ = settings_.escape_flips;
    else
        escape_strength_ = std::min(std::max(settings_.escape_flips, state_.cell_count() / 4),
                                    escape_strength_ + settings_.escape_growth);
    state_.clear_journal();
    current_ = state_.score();
    since_improved_ = 0;
    if (!complete)
        settled_ = false;
}

void IteratedLocalSearch::run(const SearchLimits& limits, const std::function<void(std::int64_t)>& on_best)
{
    stopped_ = false;
    if (!settled_) {
        // Waiting cells are left from a descent that was cut short and are taken up as they are.
        if (queue_.empty()) {
            state_.clear_journal();
            for (std::int32_t p = 0; p < state_.cell_count(); ++p)
                push(p);
        }
        settled_ = descend(limits);
        note_best(on_best);
        if (!settled_)
            return;
        current_ = state_.score();
        since_best_ = 0;
        state_.clear_journal();
    }
    while (!exhausted(limits)) {
        if (settings_.random_restarts) {
            restart(limits, on_best);
            continue;
        }
        const std::size_t mark = state_.journal_mark();
        kick();
        const bool complete = descend(limits);
        const std::int64_t score = state_.score();
        ++since_best_;
        ++since_improved_;
        // The slack is measured from the best score, not the current one, so a row of slightly
        // worse results cannot drift ever further away. With 500 millionths and a best of 200000,
        // 200050 is kept and 200150 is not.
        const bool within_slack = settings_.accept_slack_ppm > 0 && score != current_ &&
                                  static_cast<double>(score) <= static_cast<double>(best_score_) *
                                      (1.0 + settings_.accept_slack_ppm * 1e-6);
        // A descent cut short is undone even when its score is lower, so kicks start from a layout
        // that a full descent ended on. Keeping equal scores lets the search move across plateaus.
        if (complete && (score <= current_ || within_slack)) {
            if (score < current_)
                since_improved_ = 0;
            current_ = score;
            state_.clear_journal();
            if (score < best_score_) {
                note_best(on_best);
                since_best_ = 0;
                escape_strength_ = settings_.escape_flips;
            }
        } else {
            state_.undo_to(mark);
            // After a descent cut short the queue still holds cells of the layout just undone.
            clear_queue();
        }
        if (settings_.restart_after > 0 && since_improved_ >= settings_.restart_after)
            escape(limits, on_best);
    }
}

} // namespace rcplan::solver
