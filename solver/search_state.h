#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/cost/cost_model.h"
#include "core/network.h"
#include "core/cost/cell_mask_cost.h"
#include "core/cost/literature_moves.h"

namespace rcplan::solver {

// A layout held together with the vicinity of every cell, so that flipping one
// cell is priced by what it changes, exactly equal to a full pricing.
//
// Flipping p can only change the cells around the ordinary cells that reach p
// (with p counted as ordinary): the reporting cells that step into them get a new
// vicinity, and the ordinary cells that reach one of those reporting cells, or p,
// get a new largest value. Those few cells are found by walking the grid from p
// and priced again; on a layout whose ordinary regions are large the walk would
// cost more than a whole pricing, and the whole pricing is used instead. Small
// networks are always priced whole, on bit masks (CellMaskCost).
//
// Costs are kept as the integer numerator of the cost (sum of call weight x
// vicinity + update_factor x the update weights of the reporting cells), so that moves
// compare exactly; cost() divides it by the total call weight as LayoutCost does.
//
// A model whose descriptor does not walk the one-way moves (the literature's)
// prices a flip whole on masks up to 10 x 10; above, by its move pricer where it
// gives exact totals (LiteratureMoveCost) on a layout whose areas make a change
// pay, else whole. The numerator there is the model's exact total.
//
// The state counts its evaluations: every flip or pair priced (set_layout, which
// prices the layout whole, counts none).
//
// Cell positions are the network's (p = r x size + c). Not thread-safe; one per thread.
class SearchState {
public:
    // Takes the network's weights and total_call_weight (which must not be 0).
    explicit SearchState(const Network& network, CostModel model = CostModel::rcplan);

    CostModel model() const noexcept { return model_; }
    // Flips and pairs priced so far.
    std::int64_t evaluations() const noexcept { return evaluations_; }

    std::int32_t size() const noexcept { return n_; }
    std::int32_t cell_count() const noexcept { return n_ * n_; }

    // Sets the layout (position order; every value other than 1 is an ordinary
    // cell) and prices it whole.
    void set_layout(std::span<const std::int32_t> layout);
    // The layout as 0 and 1, position order.
    std::vector<std::int32_t> layout() const;
    bool reporting(std::int32_t p) const noexcept { return kind_[pad(p)] == reporting_kind; }
    std::int32_t reporting_count() const noexcept { return reporting_count_; }

    // The numerator of the cost, and the score: the numerator with the sign of the
    // total call weight, so that a lower score is always a lower cost (a loaded
    // network may have negative weights).
    std::int64_t numerator() const noexcept { return numerator_; }
    std::int64_t score() const noexcept { return score(numerator_); }
    double cost() const noexcept { return static_cast<double>(numerator_) / static_cast<double>(total_call_weight_); }
    double cost_of_score(std::int64_t score) const noexcept
    {
        return static_cast<double>(score * sign_) / static_cast<double>(total_call_weight_);
    }
    std::int32_t vicinity(std::int32_t p) const noexcept { return vicinity_[pad(p)]; }

    // The score of the layout with cell p flipped. The state is unchanged; the
    // new vicinities are kept until the next call, for commit().
    std::int64_t price_flip(std::int32_t p);
    // Small networks (up to 10 x 10) also price flipping two cells at once, as one
    // whole pricing.
    bool prices_pairs() const noexcept { return masks_ != nullptr; }
    // The score of the layout with cells p and p2 flipped; state unchanged, as price_flip.
    std::int64_t price_pair(std::int32_t p, std::int32_t p2);
    // Applies the flip (or pair) priced last.
    void commit();
    // Flips p: price_flip(p) and commit(); returns the new score.
    std::int64_t flip(std::int32_t p)
    {
        price_flip(p);
        commit();
        return score();
    }

    // Every commit is journalled; undo_to(mark) takes the state back to the moment
    // journal_mark() returned `mark`. Clearing the journal forgets it.
    std::size_t journal_mark() const noexcept { return journal_.size(); }
    void undo_to(std::size_t mark);
    void clear_journal() noexcept
    {
        journal_.clear();
        commits_.clear();
    }

    // The cells whose vicinity the last commit changed (the flipped cell included),
    // for a search that looks again at the cells around a move.
    std::span<const std::int32_t> last_changed() const noexcept { return changed_cells_; }

    // Whole pricings done because a flip would have touched too much (for tests and
    // measurement).
    std::int64_t whole_pricings() const noexcept { return whole_pricings_; }

private:
    static constexpr std::uint8_t ordinary_kind = 0;
    static constexpr std::uint8_t reporting_kind = 1;
    static constexpr std::uint8_t border_kind = 2;

    std::int32_t pad(std::int32_t p) const noexcept { return (p / n_ + 1) * w_ + p % n_ + 1; }
    std::int32_t unpad(std::int32_t q) const noexcept { return (q / w_ - 1) * n_ + q % w_ - 1; }

    std::int64_t score(std::int64_t numerator) const noexcept { return numerator * sign_; }
    std::int64_t whole_numerator(std::span<const std::int32_t> vicinity) const;
    void record(std::int32_t q);
    void price_whole();
    std::int64_t price_flip_whole(std::int32_t q);
    std::uint32_t next_stamp();
    std::int32_t piece_of(std::int32_t y);
    bool over_budget() const noexcept { return work_ > work_limit_; }

    struct JournalEntry {
        std::int32_t cell;
        std::int32_t vicinity;
        std::uint8_t kind;
    };

    std::int32_t n_ = 0;
    std::int32_t w_ = 0;  // padded row width, n + 2
    std::int64_t total_call_weight_ = 1;
    std::int64_t sign_ = 1;
    std::int32_t out_[6] = {};
    std::int32_t in_[6] = {};

    // Padded grids: a border of border_kind cells around the network.
    std::vector<std::uint8_t> kind_;
    std::vector<std::int32_t> vicinity_;
    std::vector<std::int32_t> call_;
    std::vector<std::int32_t> update_;
    std::int64_t numerator_ = 0;
    std::int32_t reporting_count_ = 0;

    // Scratch of one pricing.
    std::vector<std::uint32_t> stamp_;       // walk marks
    std::vector<std::uint32_t> in_back_;     // marks of the cells that reach p
    std::vector<std::uint32_t> in_x_;        // marks of the reporting cells priced again
    std::vector<std::uint32_t> in_q_;        // marks of the ordinary cells priced again
    std::vector<std::int32_t> new_vicinity_;
    // 4-connected pieces of ordinary cells met while pricing the reporting cells.
    struct Piece {
        std::int32_t size = 0;
        std::int32_t first_target = 0;  // the cells its diagonal moves lead to, in piece_targets_
        std::int32_t target_count = 0;
        std::uint32_t visit = 0;        // stamp of the reporting cell being priced
    };
    std::vector<std::uint32_t> in_piece_;
    std::vector<std::int32_t> piece_id_;
    std::vector<Piece> pieces_;
    std::vector<std::int32_t> piece_targets_;
    std::vector<std::int32_t> piece_queue_;
    std::vector<std::int32_t> flood_;
    std::uint32_t piece_stamp_ = 0;
    std::uint32_t stamp_counter_ = 0;
    std::uint32_t back_stamp_ = 0;
    std::uint32_t x_stamp_ = 0;
    std::uint32_t q_stamp_ = 0;
    std::vector<std::int32_t> queue_;
    std::vector<std::int32_t> back_cells_;
    std::vector<std::int32_t> x_cells_;
    std::vector<std::int32_t> q_cells_;
    std::vector<std::int32_t> changed_cells_;
    std::int64_t work_ = 0;
    std::int64_t work_limit_ = 0;

    // The priced flip, waiting for commit().
    std::int32_t priced_cell_ = -1;    // padded
    std::int32_t priced_second_ = -1;  // the second cell of a priced pair, padded; -1 for a single flip
    std::int64_t priced_numerator_ = 0;
    bool priced_whole_ = false;
    std::vector<std::int32_t> whole_vicinity_;  // position order, after a whole pricing

    struct Commit {
        std::size_t journal_position;
        std::int64_t numerator;
        std::int32_t reporting_count;
    };
    std::vector<JournalEntry> journal_;
    std::vector<Commit> commits_;
    std::int64_t whole_pricings_ = 0;

    std::int64_t evaluations_ = 0;
    std::atomic<std::int64_t> whole_count_{0};
    CostModel model_ = CostModel::rcplan;
    bool walks_ = true;  // the model's moves are the one-way moves the local walk follows
    CostFunction whole_cost_{whole_count_};
    Network network_;  // weights, and the layout of a whole pricing

    // Networks of up to 10 x 10 are priced whole on masks, faster there than the
    // local walk.
    std::unique_ptr<CellMaskCost> masks_;
    CellMask reporting_mask_ = 0;
    bool vicinity_pending_ = false;  // whole_vicinity_ not yet worked out for the priced flip
    void update_mask();

    // Above 10 x 10, a model that does not walk prices flips by change where
    // that pays, when its move pricer gives exact totals (LiteratureMoveCost);
    // its base is the layout held while change_current_.
    std::unique_ptr<LiteratureMoveCost> change_;
    std::atomic<std::int64_t> change_count_{0};
    bool change_current_ = false;
    bool current_pays_ = true;    // the held layout's flips pay by change (as far as known)
    bool priced_pays_ = true;     // the same for the layout of the flip priced last
    bool priced_by_change_ = false;
    bool pays_after_whole() noexcept;
};

} // namespace rcplan::solver
