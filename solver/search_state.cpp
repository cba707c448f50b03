/*
 * Keeps a layout, prices moves without changing it, and applies the last priced move with commit()
 * or takes commits back with undo_to(). A price comes from bit masks on small networks, from the
 * change against a base layout, from a walk around the flipped cell, or from pricing the whole
 * layout, which the walk falls back to when it grows too costly. Pricing leaves its results in
 * shared fields, so commit() must directly follow the pricing it is meant for. Most arrays are
 * indexed on a padded grid; pad() and unpad() convert to and from plain cell numbers.
 */
#include "solver/search_state.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "core/cost/cost_model_traits.h"

namespace rcplan::solver {

namespace {

// A local pricing that would look at more neighbours than this many per cell of
// the network costs more than pricing the layout whole.
constexpr std::int64_t work_per_cell_limit = 16;

} // namespace

// Sets up the padded grid, picks the pricers that fit the size and the model, and ends with
// set_layout(), which needs both.
SearchState::SearchState(const Network& network, CostModel model)
    : n_(network.size()), w_(network.size() + 2), total_call_weight_(network.total_call_weight),
      model_(model), walks_(describe(model).walks_one_way_moves), whole_cost_(whole_count_, model), network_(network)
{
    if (n_ < 1)
        throw std::invalid_argument("the network has no cells");
    if (total_call_weight_ == 0)
        throw ZeroCallWeightError();
    sign_ = total_call_weight_ < 0 ? -1 : 1;
    // The six moves (r-1,c) (r+1,c) (r,c-1) (r,c+1) (r-1,c-1) (r+1,c-1), and the
    // cells that move into a cell by them.
    const std::int32_t moves[6] = {-w_, w_, -1, 1, -w_ - 1, w_ - 1};
    // The order matters: piece_of() takes the first four moves as symmetric and the last two as
    // one-way. With n = 3 the padded width is 5, so the moves are -5, 5, -1, 1, -6 and 4, and the
    // cells that move in lie at the opposite offsets.
    for (int k = 0; k < 6; ++k) {
        out_[k] = moves[k];
        in_[k] = -moves[k];
    }
    const std::size_t padded = static_cast<std::size_t>(w_) * static_cast<std::size_t>(w_);
    // The loop below turns the network's own cells ordinary. The ring around them stays border,
    // which is neither of the kinds the walks look for, so they stop there without range tests.
    kind_.assign(padded, border_kind);
    vicinity_.assign(padded, 0);
    call_.assign(padded, 0);
    update_.assign(padded, 0);
    stamp_.assign(padded, 0);
    in_back_.assign(padded, 0);
    in_x_.assign(padded, 0);
    in_q_.assign(padded, 0);
    in_piece_.assign(padded, 0);
    piece_id_.assign(padded, 0);
    new_vicinity_.assign(padded, 0);
    for (std::int32_t p = 0; p < cell_count(); ++p) {
        const std::int32_t q = pad(p);
        kind_[q] = ordinary_kind;
        call_[q] = network[p].call_weight;
        update_[q] = network[p].update_weight;
    }
    // For 100 cells this gives 16 * 100 + 64 = 1664 units of work before a walk is given up.
    work_limit_ = work_per_cell_limit * cell_count() + 64;
    // At most one of the two pricers is made. With neither, flips are priced by the walk, or whole
    // when the model has no one-way moves.
    if (n_ <= CellMaskCost::largest_size)
        masks_ = std::make_unique<CellMaskCost>(network, model);
    else if (!walks_ && with_cost_model(model, [](auto m) { return std::is_same_v<MovePricer<m()>, LiteratureMoveCost>; }))
        change_ = std::make_unique<LiteratureMoveCost>(change_count_);
    set_layout(network.layout());
}

// Only a value of exactly 1 makes a cell reporting. Journal marks taken before this call are void,
// and so is a flip priced but not yet committed.
void SearchState::set_layout(std::span<const std::int32_t> layout)
{
    if (layout.size() != static_cast<std::size_t>(cell_count()))
        throw std::invalid_argument("a layout of " + std::to_string(layout.size()) + " values for " +
                                    std::to_string(cell_count()) + " cells");
    reporting_count_ = 0;
    for (std::int32_t p = 0; p < cell_count(); ++p) {
        const bool is_reporting = layout[static_cast<std::size_t>(p)] == 1;
        kind_[pad(p)] = is_reporting ? reporting_kind : ordinary_kind;
        reporting_count_ += is_reporting ? 1 : 0;
    }
    price_whole();
    journal_.clear();
    commits_.clear();
    priced_cell_ = -1;
    change_current_ = false;
    // The answer is read from the whole pricer, so it must come after price_whole() has priced
    // this layout.
    current_pays_ = pays_after_whole();
}

// Whether the flips of the layout the whole pricer priced last pay by change.
bool SearchState::pays_after_whole() noexcept
{
    if (!change_)
        return false;
    return with_cost_model(model_, [&](auto model) {
        return MovePricerOf<model()>::pays_by_change(whole_cost_.pricer<model()>(), cell_count());
    });
}

std::vector<std::int32_t> SearchState::layout() const
{
    std::vector<std::int32_t> flags(static_cast<std::size_t>(cell_count()));
    for (std::int32_t p = 0; p < cell_count(); ++p)
        flags[static_cast<std::size_t>(p)] = kind_[pad(p)] == reporting_kind ? 1 : 0;
    return flags;
}

std::int64_t SearchState::whole_numerator(std::span<const std::int32_t> vicinity) const
{
    // Adds call weight times vicinity over the cells, and the weighted update cost of the
    // reporting ones. `vicinity` is indexed by plain cell number, the member arrays by padded
    // position.
    std::int64_t sum = 0;
    for (std::int32_t p = 0; p < cell_count(); ++p) {
        const std::int32_t q = pad(p);
        sum += static_cast<std::int64_t>(call_[q]) * vicinity[static_cast<std::size_t>(p)];
        if (kind_[q] == reporting_kind)
            sum += update_factor * static_cast<std::int64_t>(update_[q]);
    }
    return sum;
}

// Rebuilds the mask from the kinds of all cells; commit() toggles single bits instead.
void SearchState::update_mask()
{
    if (!masks_)
        return;
    reporting_mask_ = 0;
    for (std::int32_t p = 0; p < cell_count(); ++p)
        if (kind_[pad(p)] == reporting_kind)
            reporting_mask_ |= masks_->bit(p);
}

// Brings the mask, vicinities and numerator into line with the kinds after these were replaced as
// a whole.
void SearchState::price_whole()
{
    update_mask();
    for (std::int32_t p = 0; p < cell_count(); ++p)
        network_[p].reporting = kind_[pad(p)] == reporting_kind ? 1 : 0;
    whole_cost_.layout_cost(network_);
    const std::span<const std::int32_t> vicinity = whole_cost_.vicinity_grid();
    for (std::int32_t p = 0; p < cell_count(); ++p)
        vicinity_[pad(p)] = vicinity[static_cast<std::size_t>(p)];
    numerator_ = whole_numerator(vicinity);
}

// Takes a padded position and expects `kind_[q]` to hold the current kind, which is why
// price_flip() restores it before falling back here. The base and the masks yield only the total;
// their vicinities are left to commit(), so a refused flip does not pay for them.
std::int64_t SearchState::price_flip_whole(std::int32_t q)
{
    priced_by_change_ = false;
    if (change_ && current_pays_) {
        // The base is taken again only when a flip needs it after the layout has moved away, and
        // just then it becomes known whether pricing by change pays for this layout.
        if (!change_current_) {
            change_->set_layout(network_, layout());
            change_current_ = true;
            current_pays_ = change_->pays_by_change();
        }
        if (current_pays_) {
            priced_numerator_ = static_cast<std::int64_t>(change_->flipped_total(unpad(q)));
            priced_cell_ = q;
            priced_whole_ = true;
            priced_by_change_ = true;
            vicinity_pending_ = true;
            return score(priced_numerator_);
        }
    }
    if (masks_) {
        priced_numerator_ = masks_->numerator(reporting_mask_ ^ masks_->bit(unpad(q)));
        priced_cell_ = q;
        priced_whole_ = true;
        vicinity_pending_ = true;
        return score(priced_numerator_);
    }
    vicinity_pending_ = false;
    const std::uint8_t old_kind = kind_[q];
    // The kind is flipped for this pricing and put back below. The reporting flags in `network_`
    // are not put back, so they may describe a flipped layout rather than the current one.
    kind_[q] = old_kind == reporting_kind ? ordinary_kind : reporting_kind;
    for (std::int32_t p = 0; p < cell_count(); ++p)
        network_[p].reporting = kind_[pad(p)] == reporting_kind ? 1 : 0;
    whole_cost_.layout_cost(network_);
    const std::span<const std::int32_t> vicinity = whole_cost_.vicinity_grid();
    whole_vicinity_.assign(vicinity.begin(), vicinity.end());
    priced_numerator_ = whole_numerator(vicinity);
    // This verdict belongs to the flipped layout and becomes the current one only through
    // commit().
    priced_pays_ = pays_after_whole();
    kind_[q] = old_kind;
    priced_cell_ = q;
    priced_whole_ = true;
    ++whole_pricings_;
    return score(priced_numerator_);
}

// Pieces are flooded on first use and found again by their stamp, so each is built once per
// pricing. Cells of a piece all reach one another by the symmetric moves, so a walk that enters it
// anywhere gets the full size. Kinds must not change while one piece stamp is in use.
std::int32_t SearchState::piece_of(std::int32_t y)
{
    if (in_piece_[y] == piece_stamp_)
        return piece_id_[y];
    // A new piece: its cells by the four symmetric moves, and the ordinary cells
    // its diagonal moves lead to.
    const std::int32_t id = static_cast<std::int32_t>(pieces_.size());
    Piece piece;
    piece.first_target = static_cast<std::int32_t>(piece_targets_.size());
    flood_.clear();
    flood_.push_back(y);
    in_piece_[y] = piece_stamp_;
    piece_id_[y] = id;
    // The list grows while it is read, so it is walked by index and not by iterator.
    for (std::size_t i = 0; i < flood_.size(); ++i) {
        const std::int32_t z = flood_[i];
        for (int k = 0; k < 4; ++k) {
            const std::int32_t next = z + out_[k];
            if (kind_[next] == ordinary_kind && in_piece_[next] != piece_stamp_) {
                in_piece_[next] = piece_stamp_;
                piece_id_[next] = id;
                flood_.push_back(next);
            }
        }
    }
    for (const std::int32_t z : flood_) {
        for (int k = 4; k < 6; ++k) {
            const std::int32_t next = z + out_[k];
            // Targets are kept as cells rather than piece numbers, because their pieces may not
            // have been flooded yet. Several targets can lie in the same piece; price_flip()
            // filters such repeats by `visit`.
            if (kind_[next] == ordinary_kind && !(in_piece_[next] == piece_stamp_ && piece_id_[next] == id))
                piece_targets_.push_back(next);
        }
    }
    piece.size = static_cast<std::int32_t>(flood_.size());
    // The targets of a piece lie side by side, since no other piece is built during its flood.
    piece.target_count = static_cast<std::int32_t>(piece_targets_.size()) - piece.first_target;
    pieces_.push_back(piece);
    work_ += 6 * static_cast<std::int64_t>(flood_.size());
    return id;
}

std::uint32_t SearchState::next_stamp()
{
    // Raising the counter makes older marks stale at once, without touching the arrays. Zero is
    // the value of a cell never marked, so it is not handed out as a stamp.
    if (++stamp_counter_ == 0) {
        // After 2^32 marks start again from clean arrays.
        std::fill(stamp_.begin(), stamp_.end(), 0);
        std::fill(in_back_.begin(), in_back_.end(), 0);
        std::fill(in_x_.begin(), in_x_.end(), 0);
        std::fill(in_q_.begin(), in_q_.end(), 0);
        std::fill(in_piece_.begin(), in_piece_.end(), 0);
        for (Piece& piece : pieces_)
            piece.visit = 0;
        stamp_counter_ = 1;
    }
    return stamp_counter_;
}

std::int64_t SearchState::price_flip(std::int32_t p)
{
    // A pair priced earlier must not lend its second cell to this flip when commit() runs.
    priced_second_ = -1;
    if (p < 0 || p >= cell_count())
        throw std::out_of_range("cell " + std::to_string(p) + " outside the network");
    ++evaluations_;
    const std::int32_t q = pad(p);
    // The walk below follows the program's one-way moves.
    if (masks_ || !walks_)
        return price_flip_whole(q);
    const std::uint8_t old_kind = kind_[q];
    const std::uint8_t new_kind = old_kind == reporting_kind ? ordinary_kind : reporting_kind;
    const std::int32_t new_reporting_count = reporting_count_ + (new_kind == reporting_kind ? 1 : -1);
    // Without any reporting cell every vicinity is the whole network: a change to
    // or from that layout changes every cell.
    if (reporting_count_ == 0 || new_reporting_count == 0)
        return price_flip_whole(q);
    work_ = 0;

    // The ordinary cells that reach q, with q counted as ordinary.
    kind_[q] = ordinary_kind;
    // Counting q as ordinary serves both directions of the flip: cells that pass through q lose
    // that way when it turns reporting and gain it when it turns ordinary. The search runs
    // backwards, from a cell to those that move into it.
    back_stamp_ = next_stamp();
    back_cells_.clear();
    back_cells_.push_back(q);
    in_back_[q] = back_stamp_;
    for (std::size_t i = 0; i < back_cells_.size(); ++i) {
        const std::int32_t z = back_cells_[i];
        for (const std::int32_t step : in_) {
            const std::int32_t y = z + step;
            if (kind_[y] == ordinary_kind && in_back_[y] != back_stamp_) {
                in_back_[y] = back_stamp_;
                back_cells_.push_back(y);
            }
        }
    }
    work_ += 6 * static_cast<std::int64_t>(back_cells_.size());
    if (over_budget()) {
        kind_[q] = old_kind;
        return price_flip_whole(q);
    }

    // The reporting cells whose vicinity may change: those that step into them.
    x_stamp_ = next_stamp();
    x_cells_.clear();
    for (const std::int32_t z : back_cells_) {
        for (const std::int32_t step : in_) {
            const std::int32_t y = z + step;
            if (kind_[y] == reporting_kind && in_x_[y] != x_stamp_) {
                in_x_[y] = x_stamp_;
                x_cells_.push_back(y);
            }
        }
    }
    kind_[q] = new_kind;
    // q was ordinary during the search above, so it cannot be in the list yet, and it now has
    // reached cells of its own to count.
    if (new_kind == reporting_kind) {
        in_x_[q] = x_stamp_;
        x_cells_.push_back(q);
    }

    // Their vicinities: 1 + the ordinary cells they reach, counted over the
    // 4-connected pieces of ordinary cells, which neighbouring reporting cells share.
    piece_stamp_ = next_stamp();
    pieces_.clear();
    piece_targets_.clear();
    for (const std::int32_t x : x_cells_) {
        // A fresh stamp for each reporting cell makes the piece visits of the one before count as
        // none.
        const std::uint32_t s = next_stamp();
        std::int32_t reached = 0;
        piece_queue_.clear();
        for (const std::int32_t step : out_) {
            const std::int32_t y = x + step;
            if (kind_[y] != ordinary_kind)
                continue;
            const std::int32_t piece = piece_of(y);
            if (pieces_[static_cast<std::size_t>(piece)].visit != s) {
                pieces_[static_cast<std::size_t>(piece)].visit = s;
                piece_queue_.push_back(piece);
            }
        }
        for (std::size_t i = 0; i < piece_queue_.size(); ++i) {
            const std::int32_t piece = piece_queue_[i];
            const Piece& record = pieces_[static_cast<std::size_t>(piece)];
            // Pieces share no cell, so their sizes can be added. A cell that reaches pieces of 5
            // and 3 cells gets 1 + 8 = 9, however many moves lead into them.
            reached += record.size;
            // Both bounds are copied out before the loop, because piece_of() can append to
            // `pieces_` and leave `record` dangling.
            const std::int32_t first = record.first_target;
            const std::int32_t last = first + record.target_count;
            for (std::int32_t t = first; t < last; ++t) {
                const std::int32_t next = piece_of(piece_targets_[static_cast<std::size_t>(t)]);
                if (pieces_[static_cast<std::size_t>(next)].visit != s) {
                    pieces_[static_cast<std::size_t>(next)].visit = s;
                    piece_queue_.push_back(next);
                }
            }
        }
        new_vicinity_[x] = 1 + reached;
        work_ += 2 * static_cast<std::int64_t>(piece_queue_.size()) + 6;
        if (over_budget()) {
            kind_[q] = old_kind;
            return price_flip_whole(q);
        }
    }

    // The ordinary cells whose largest value may change: those that reached q, and
    // those that reach a reporting cell priced again.
    q_stamp_ = next_stamp();
    q_cells_.clear();
    for (const std::int32_t z : back_cells_) {
        // q drops out here when it turns reporting; its value was then counted with the reporting
        // cells.
        if (kind_[z] == ordinary_kind) {
            in_q_[z] = q_stamp_;
            q_cells_.push_back(z);
        }
    }
    for (const std::int32_t x : x_cells_) {
        for (const std::int32_t step : in_) {
            const std::int32_t y = x + step;
            if (kind_[y] == ordinary_kind && in_q_[y] != q_stamp_) {
                in_q_[y] = q_stamp_;
                q_cells_.push_back(y);
            }
        }
    }
    // Values travel backwards along the moves, so the set must hold every ordinary cell that
    // reaches a member. A cell left outside cannot see a changed value.
    for (std::size_t i = 0; i < q_cells_.size(); ++i) {
        const std::int32_t z = q_cells_[i];
        for (const std::int32_t step : in_) {
            const std::int32_t y = z + step;
            if (kind_[y] == ordinary_kind && in_q_[y] != q_stamp_) {
                in_q_[y] = q_stamp_;
                q_cells_.push_back(y);
            }
        }
    }
    work_ += 12 * static_cast<std::int64_t>(q_cells_.size());
    if (over_budget()) {
        kind_[q] = old_kind;
        return price_flip_whole(q);
    }

    // Each starts from the largest value among its own moves (cells outside the
    // set keep theirs) and passes it back to the cells that move into it.
    for (const std::int32_t z : q_cells_) {
        // Ordinary neighbours inside the set count as 0 for now. Their old values may be too high,
        // and the passes below can raise a value but not lower it.
        std::int32_t largest = 0;
        for (const std::int32_t step : out_) {
            const std::int32_t y = z + step;
            std::int32_t value = 0;
            if (kind_[y] == reporting_kind)
                value = in_x_[y] == x_stamp_ ? new_vicinity_[y] : vicinity_[y];
            else if (kind_[y] == ordinary_kind && in_q_[y] != q_stamp_)
                value = vicinity_[y];
            largest = std::max(largest, value);
        }
        new_vicinity_[z] = largest;
    }
    queue_.assign(q_cells_.begin(), q_cells_.end());
    // Because values only rise, the order of the queue does not affect the result. A cell at 12
    // lifts one at 7 that moves into it to 12 and queues it, but leaves one at 15 alone.
    while (!queue_.empty()) {
        const std::int32_t z = queue_.back();
        queue_.pop_back();
        const std::int32_t value = new_vicinity_[z];
        for (const std::int32_t step : in_) {
            const std::int32_t y = z + step;
            if (in_q_[y] == q_stamp_ && kind_[y] == ordinary_kind && new_vicinity_[y] < value) {
                new_vicinity_[y] = value;
                queue_.push_back(y);
            }
        }
        if (++work_ > work_limit_) {
            kind_[q] = old_kind;
            return price_flip_whole(q);
        }
    }

    // Only differences are added: a cell with call weight 3 whose vicinity falls from 10 to 7
    // contributes -9. q stands in exactly one of the two lists, according to its new kind, so its
    // own change counts once.
    std::int64_t numerator = numerator_ + (new_kind == reporting_kind ? update_factor : -update_factor) * static_cast<std::int64_t>(update_[q]);
    for (const std::int32_t x : x_cells_)
        numerator += static_cast<std::int64_t>(call_[x]) * (new_vicinity_[x] - vicinity_[x]);
    for (const std::int32_t z : q_cells_)
        numerator += static_cast<std::int64_t>(call_[z]) * (new_vicinity_[z] - vicinity_[z]);
    kind_[q] = old_kind;
    // The layout is as it was before the call. The two cell lists and `new_vicinity_` stay filled,
    // because commit() applies them.
    priced_cell_ = q;
    priced_numerator_ = numerator;
    priced_whole_ = false;
    return score(numerator);
}

// This must run before the cell's kind or vicinity changes, as it saves the values that undo_to()
// puts back.
void SearchState::record(std::int32_t q)
{
    journal_.push_back({q, vicinity_[q], kind_[q]});
}

// Both bits are toggled in one mask, so the pair counts as a single evaluation. The same cell
// twice is refused, since the two toggles would cancel out. Kinds are not tested: picking one
// reporting and one ordinary cell is up to the caller.
std::int64_t SearchState::price_pair(std::int32_t p, std::int32_t p2)
{
    if (!masks_)
        throw std::logic_error("pair moves are priced on masks only");
    if (p < 0 || p >= cell_count() || p2 < 0 || p2 >= cell_count() || p == p2)
        throw std::out_of_range("a pair of cells outside the network or the same cell twice");
    ++evaluations_;
    priced_by_change_ = false;
    priced_numerator_ = masks_->numerator(reporting_mask_ ^ masks_->bit(p) ^ masks_->bit(p2));
    priced_cell_ = pad(p);
    priced_second_ = pad(p2);
    priced_whole_ = true;
    vicinity_pending_ = true;
    return score(priced_numerator_);
}

void SearchState::commit()
{
    if (priced_cell_ < 0)
        throw std::logic_error("commit without a priced flip");
    const std::int32_t q = priced_cell_;
    const std::int32_t q2 = priced_second_;
    // Holds the journal length, numerator and count from before the move, so it must be stored
    // before the first record().
    commits_.push_back({journal_.size(), numerator_, reporting_count_});
    changed_cells_.clear();
    const auto toggle = [&](std::int32_t z) {
        // Kind and old vicinity are saved together here, which is why the loops below do not
        // record a flipped cell again.
        record(z);
        const bool to_reporting = kind_[z] == ordinary_kind;
        kind_[z] = to_reporting ? reporting_kind : ordinary_kind;
        reporting_count_ += to_reporting ? 1 : -1;
        if (masks_)
            reporting_mask_ ^= masks_->bit(unpad(z));
    };
    if (priced_whole_) {
        if (vicinity_pending_ && priced_by_change_) {
            // The flip made part of the base, whose vicinities are the flipped layout's.
            change_->flip(unpad(q));
            const std::span<const std::int32_t> vicinity = change_->vicinity_grid();
            whole_vicinity_.assign(vicinity.begin(), vicinity.end());
            // The base has followed the layout and stays current, but whether it pays has to be
            // asked anew for the flipped layout.
            current_pays_ = change_->pays_by_change();
            vicinity_pending_ = false;
        } else if (vicinity_pending_) {
            whole_vicinity_.resize(static_cast<std::size_t>(cell_count()));
            // The state's own mask does not contain the move yet, so the move is applied to a
            // copy. This has to happen before toggle(), or the bits would be toggled twice.
            CellMask mask = reporting_mask_ ^ masks_->bit(unpad(q));
            if (q2 >= 0)
                mask ^= masks_->bit(unpad(q2));
            masks_->numerator(mask, whole_vicinity_);
            vicinity_pending_ = false;
        } else if (change_) {
            // Priced whole: the base no longer holds the layout.
            change_current_ = false;
            current_pays_ = priced_pays_;
        }
        toggle(q);
        if (q2 >= 0)
            toggle(q2);
        for (std::int32_t p = 0; p < cell_count(); ++p) {
            const std::int32_t z = pad(p);
            const std::int32_t value = whole_vicinity_[static_cast<std::size_t>(p)];
            // A flipped cell is listed as changed even when its vicinity stays the same, because
            // its kind did change.
            if (vicinity_[z] != value || z == q || z == q2) {
                if (z != q && z != q2)
                    record(z);
                vicinity_[z] = value;
                changed_cells_.push_back(p);
            }
        }
    } else {
        toggle(q);
        change_current_ = false;
        const auto apply = [&](std::int32_t z) {
            if (vicinity_[z] != new_vicinity_[z] || z == q) {
                if (z != q)
                    record(z);
                vicinity_[z] = new_vicinity_[z];
                changed_cells_.push_back(unpad(z));
            }
        };
        for (const std::int32_t x : x_cells_)
            apply(x);
        for (const std::int32_t z : q_cells_)
            apply(z);
    }
    numerator_ = priced_numerator_;
    // A priced move can be committed once; another commit() throws until something is priced
    // again.
    priced_cell_ = -1;
    priced_second_ = -1;
}

void SearchState::undo_to(std::size_t mark)
{
    // Goes from the newest commit back to the first one that began before the mark. With mark 12
    // and commits that began at 8, 12 and 15, the last two are undone and the first stays.
    while (!commits_.empty() && commits_.back().journal_position >= mark) {
        const Commit done = commits_.back();
        commits_.pop_back();
        while (journal_.size() > done.journal_position) {
            // A cell changed by several commits has several entries; reading from the back puts
            // its oldest undone value in place last.
            const JournalEntry& entry = journal_.back();
            vicinity_[entry.cell] = entry.vicinity;
            kind_[entry.cell] = entry.kind;
            journal_.pop_back();
        }
        numerator_ = done.numerator;
        reporting_count_ = done.reporting_count;
    }
    update_mask();
    // A pending price was worked out against the layout that has just been undone.
    priced_cell_ = -1;
    // The base is taken again at the next flip, and tells then whether it pays.
    change_current_ = false;
    current_pays_ = true;
}

} // namespace rcplan::solver
