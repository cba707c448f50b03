#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/random_source.h"
#include "solver/search_state.h"

namespace rcplan::solver {

// When one search must end: after `evaluations` priced moves, at `deadline`, or
// when `stop` is set, whichever comes first.
struct SearchLimits {
    std::int64_t evaluations = INT64_MAX;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    const std::atomic<bool>* stop = nullptr;
};

// Settings of the iterated local search.
struct IlsSettings {
    // A kick flips this many cells around a random cell, drawn from the range.
    std::int32_t kick_min = 2;
    std::int32_t kick_max = 4;
    // Cells around the kick's centre: up to this many rows and columns away.
    std::int32_t kick_radius = 2;
    // Kicks and escapes are centred in rows first_row .. end_row - 1 only (the
    // whole network by default), so that threads can share a large network.
    std::int32_t first_row = 0;
    std::int32_t end_row = INT32_MAX;
    // After this many kicks without an improvement of the current layout, the
    // search jumps away (0: never): to the best layout with escape_flips cells
    // flipped anywhere, or to a random layout when escape_flips is 0.
    std::int64_t restart_after = 300;
    std::int32_t escape_flips = 6;
    // An escape that finds no better layout makes the next one flip this many cells
    // more, up to a quarter of the network; a new best goes back to escape_flips.
    std::int32_t escape_growth = 0;
    // Escapes draw the cells of a square block of the best layout afresh (its side
    // grows as the flips do) instead of flipping cells all over the network.
    bool escape_block = false;
    // Up to this many distinct layouts that kicks had settled on when an escape
    // came are kept (0: none). Every escape_cross-th escape, once two are kept,
    // starts from a child of two of them instead of the best layout: the cells
    // the two agree on kept, the others drawn afresh.
    std::int32_t elite_size = 0;
    std::int32_t escape_cross = 2;
    // A kick's result is kept when it is at most this many millionths above the
    // best layout's score (0: only when no worse than the current layout).
    std::int32_t accept_slack_ppm = 0;
    // Instead of kicks, every descent starts from a fresh random layout (a
    // restarted local search, kept as a yardstick).
    bool random_restarts = false;
    // Where pairs are priced at once (small networks), a descent also moves a
    // reporting cell to a neighbouring ordinary cell when that is cheaper.
    bool pair_moves = true;
};

// One thread's search: iterated local search over single flips. A descent takes
// every improving flip it finds (first improvement) among the cells waiting to be
// looked at, and a flip puts the cells it changed and those around it back in the
// queue; a kick flips a few cells close together and the descent repairs the
// layout; a result no worse than the current layout is kept, a worse one undone.
class IteratedLocalSearch {
public:
    IteratedLocalSearch(SearchState& state, RandomSource& random, IlsSettings settings);

    // Descends from the state's layout, then kicks and descends until the limits
    // end it. Keeps the best layout found; `on_best` (when set) hears every new best.
    // A later call goes on where the last one ended (limits count evaluations from
    // the first call): a descent that was cut short goes on, a kick that was cut
    // short has been undone.
    void run(const SearchLimits& limits, const std::function<void(std::int64_t score)>& on_best = {});

    std::int64_t evaluations() const noexcept { return state_.evaluations() - evaluations_before_; }
    std::int64_t best_score() const noexcept { return best_score_; }
    const std::vector<std::int32_t>& best_layout() const noexcept { return best_layout_; }
    // Takes a layout as the new current one (and as the best when it is better);
    // the next run() descends from it first.
    void adopt(std::span<const std::int32_t> layout);
    // Kicks since the best last improved.
    std::int64_t kicks_since_best() const noexcept { return since_best_; }

private:
    bool exhausted(const SearchLimits& limits);
    bool descend(const SearchLimits& limits);
    bool descend_single(const SearchLimits& limits);
    bool improve_pair(const SearchLimits& limits, bool& improved);
    void push(std::int32_t p);
    void clear_queue();
    void push_around(std::int32_t p, std::int32_t radius);
    void kick();
    std::int32_t random_cell();
    void escape(const SearchLimits& limits, const std::function<void(std::int64_t)>& on_best);
    void restart(const SearchLimits& limits, const std::function<void(std::int64_t)>& on_best);
    void note_best(const std::function<void(std::int64_t)>& on_best);
    void keep_elite();
    std::vector<std::int32_t> elite_child();

    SearchState& state_;
    RandomSource& random_;
    IlsSettings settings_;
    std::int64_t evaluations_before_ = 0;  // the state's count when the search began
    std::vector<std::int32_t> queue_;
    std::vector<std::uint8_t> queued_;
    std::vector<std::int32_t> pair_queue_;  // cells whose pair moves wait to be looked at
    std::vector<std::uint8_t> pair_queued_;
    bool pairs_ = false;
    std::int64_t best_score_ = INT64_MAX;
    std::vector<std::int32_t> best_layout_;
    bool stopped_ = false;
    bool settled_ = false;         // the first descent from the current start is done
    std::int64_t current_ = 0;     // score of the layout the kicks start from
    std::int64_t since_best_ = 0;
    std::int64_t since_improved_ = 0;
    std::int32_t escape_strength_ = 0;
    struct Elite {
        std::int64_t score;
        std::vector<std::int32_t> layout;
    };
    std::vector<Elite> elites_;
    std::int64_t escapes_ = 0;
};

} // namespace rcplan::solver
