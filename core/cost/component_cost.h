#pragma once

// Pricing a change of one or two cells on the graph of the 4-connected
// components of ordinary cells of a set layout.
//
// A flip changes the components only around the flipped cell: a reporting cell
// made ordinary joins the components around it into one, an ordinary cell made
// reporting splits its component into at most four. The change patches the
// components in place (and undoes the patch after pricing), so the groups, their
// reach and their vicinities are worked out on a graph of components, never of
// cells. The set layout's groups and their reach stay; only the components whose
// group reaches a changed component are grouped again. Of the reporting cells
// only those that move into such a component, and those next to the changed
// cells, are counted again; the others keep their vicinities. Costs are exactly
// those of a full pricing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/cost/cost_groups.h"
#include "core/cost/cost_reach.h"
#include "core/cost/cost_sum.h"
#include "core/network.h"

namespace rcplan::cost {

class ComponentPricer {
public:
    // Takes the layout (flags in position order; 1 is a reporting cell, any
    // other flag an ordinary one) and the vicinity of each of its cells as a
    // full pricing gave them (position order).
    void set_layout(const Network& network, std::span<const std::int32_t> layout,
                    std::span<const std::int32_t> vicinity);

    // The paging sum (call weight x vicinity over every cell) of the layout set
    // with the kind of each cell in `flipped` (distinct positions) turned over,
    // one after the other; false, with nothing priced, when the reach of the set
    // layout's groups does not fit one slice of the budget. The changed layout
    // must keep a reporting cell.
    bool paging_with(std::span<const std::int32_t> flipped, PagingSum& paging);

    // The words the reach rows may take (ReachSets::default_budget_words unless
    // set); takes effect at the next set_layout.
    void set_budget_words(std::size_t words) noexcept { budget_words_ = words; }

private:
    struct Saved32 {
        std::int32_t* at;
        std::int32_t value;
    };
    struct Saved64 {
        std::int64_t* at;
        std::int64_t value;
    };

    std::int32_t find(std::int32_t c) const noexcept
    {
        while (alias_[static_cast<std::size_t>(c)] != c)
            c = alias_[static_cast<std::size_t>(c)];
        return c;
    }
    void set(std::int32_t& slot, std::int32_t value)
    {
        log32_.push_back({&slot, slot});
        slot = value;
    }
    void set(std::int64_t& slot, std::int64_t value)
    {
        log64_.push_back({&slot, slot});
        slot = value;
    }
    // The set layout (component_cost.cpp).
    void take_cells(const Network& network, std::span<const std::int32_t> layout);
    void find_components();
    void find_steps();
    void take_reporting(std::span<const std::int32_t> vicinity);
    void index_reporting();
    void take_base_groups();
    void cover_reporting();
    void index_entered_tops();

    // A change patched in, priced and undone (paging_with, component_flips.cpp).
    struct Pieces;
    std::int32_t add_component();
    // The components component c steps to, as written (ids may have been merged since).
    std::span<const std::int32_t> steps_of(std::int32_t c) const
    {
        if (written_start_[at(c)] >= 0)
            return {written_.data() + written_start_[at(c)], at(written_length_[at(c)])};
        if (c < base_components_)
            return {steps_.data() + step_start_[at(c)], at(step_start_[at(c) + 1] - step_start_[at(c)])};
        return {};
    }
    void write_steps(std::int32_t c, std::span<const std::int32_t> steps);
    void mark_dirty_around(std::int32_t cell);
    void make_ordinary(std::int32_t x);
    void make_reporting(std::int32_t x);
    void find_pieces(std::int32_t x, Pieces& pieces);
    void number_pieces(std::int32_t whole, Pieces& pieces);
    void write_piece_steps(std::int32_t whole, const Pieces& pieces);
    void step_into_pieces(std::int32_t x, std::int32_t whole, const Pieces& pieces);
    bool take_out_of_one_piece(std::int32_t x, std::int32_t whole);
    void add_reporting(std::int32_t x);
    std::int32_t base_step(std::int32_t c, std::int32_t to) const;
    void undo();

    // The changed layout priced, step by step (component_pricing.cpp; its
    // groups, resolve_merged to count_new_groups, in component_regroup.cpp).
    struct GroupRows;
    static constexpr std::size_t dirty_stride = 6;  // in dirty_backward_: cell, its vicinity, its four components
    bool evaluate(PagingSum& paging);
    void resolve_merged();
    void mark_upstream();
    void regroup();
    void number_groups();
    void build_new_rows();
    void count_new_groups();
    PagingSum recount_reporting();
    void recount_next_to_change();
    PagingSum recount_after_joins();
    void recount_after_splits();
    void record(std::int32_t rid, std::int32_t v);
    void price(std::int32_t rid, const std::int32_t forward[4]);
    void price_in_base(std::int32_t rid);
    void take_largest();
    void take_largest_after_joins();
    void take_largest_after_splits();
    void pass_largest_down();
    PagingSum ordinary_paging() const;
    void restore_vicinities();
    void slots_at(std::int32_t cell, std::int32_t forward[4], std::int32_t backward[4]) const;
    std::int64_t cells_of(const Word* row, std::size_t words) const;
    void build_new_planes();
    std::int32_t covering_step(std::int32_t s);
    Word* new_row(std::int32_t s) noexcept { return new_rows_.data() + at(s) * row_words_; }
    // The cells group g reaches in the changed layout's numbering.
    std::int32_t group_cells(std::int32_t g) const noexcept
    {
        const std::int32_t base_count = base_groups_.count();
        return g < base_count ? base_reach_.reach_count()[g] : new_count_[at(g - base_count + 1)];
    }
    // Whether group t reaches another group g in the changed layout's
    // numbering: a new group's row is over every number, a group that stays
    // keeps the set layout's row (and never reaches a new group).
    bool reaches(std::int32_t t, std::int32_t g) const noexcept
    {
        const std::int32_t base_count = base_groups_.count();
        if (t >= base_count)
            return bit_at(new_rows_.data() + at(t - base_count + 1) * row_words_, g);
        return base_reach_.reaches(t, g);
    }
    static void set_bit(Word* row, std::int32_t g) noexcept
    {
        row[at(g) >> 6] |= Word{1} << (static_cast<unsigned>(g) & 63u);
    }

    std::int32_t n_ = 0;
    std::int32_t m_ = 0;  // n + 2: the grid is padded with a border of outside cells
    std::size_t budget_words_ = ReachSets::default_budget_words;

    // Per padded cell: its kind, call weight, component (-1 unless ordinary)
    // and reporting number (-1 unless reporting).
    std::vector<std::uint8_t> kind_;
    std::vector<std::int32_t> call_;
    std::vector<std::int32_t> component_;
    std::vector<std::int32_t> reporting_of_;

    // Per component: its cells and call weight (0 once merged away or emptied),
    // the component it was merged into (itself while it stands), and its steps
    // rewritten by the change (start in written_, or -1 for the set layout's).
    std::vector<std::int32_t> size_;
    std::vector<std::int64_t> call_sum_;
    std::vector<std::int32_t> alias_;
    std::vector<std::int32_t> written_start_;
    std::vector<std::int32_t> written_length_;
    std::vector<std::int32_t> written_;
    std::int32_t base_components_ = 0;
    // The set layout's steps between components, each pair once.
    std::vector<std::int32_t> step_start_;
    std::vector<std::int32_t> steps_;
    std::vector<std::int32_t> step_moves_;  // per step, the diagonal moves between the two

    // Per reporting cell: its position, call weight, the components among its
    // moves (forward) and of the ordinary cells that move into it (backward),
    // four each, -1 unused; its vicinity in the set layout (0 for a cell that
    // becomes reporting) and whether it still is one.
    std::vector<std::int32_t> reporting_at_;
    std::vector<std::int32_t> reporting_call_;
    std::vector<std::int32_t> forward_;
    std::vector<std::int32_t> backward_;
    std::vector<std::int32_t> base_vicinity_;
    std::vector<std::int32_t> alive_;
    std::int32_t base_reporting_ = 0;
    PagingSum base_reporting_paging_ = 0;
    // The reporting cells each component of the set layout moves into, and the
    // ones that move into it.
    std::vector<std::int32_t> into_start_;
    std::vector<std::int32_t> into_;
    std::vector<std::int32_t> entered_start_;
    std::vector<std::int32_t> entered_;
    std::vector<std::int32_t> entered_largest_;  // per component, the largest vicinity it moves into

    // The patch of the current change and its undo log.
    std::vector<Saved32> log32_;
    std::vector<Saved64> log64_;
    std::vector<std::int32_t> changed_;     // components whose cells or steps changed
    std::vector<std::int32_t> dirty_;       // reporting cells whose neighbourhood changed
    std::vector<std::int32_t> gone_;        // reporting cells of the set layout made ordinary
    std::vector<std::uint32_t> dirty_mark_;
    std::uint32_t dirty_epoch_ = 0;
    std::vector<std::uint32_t> seen_;       // per padded cell, for the searches of one flip
    std::uint32_t seen_epoch_ = 0;
    std::vector<std::int32_t> queue_;
    struct Entry {
        std::int32_t source;  // a component stepping into the split one
        std::int32_t piece;   // the piece it steps into; -1: into x, which no longer counts
    };
    std::vector<Entry> entries_;
    std::vector<std::int32_t> scratch_steps_;
    std::vector<std::int32_t> sources_;

    // Work of one pricing.
    std::vector<std::int32_t> edge_start_;
    std::vector<std::int32_t> edges_;
    std::vector<std::int32_t> step_from_;
    std::vector<std::int32_t> step_to_;
    std::vector<std::int32_t> edge_mark_;
    std::vector<std::int32_t> resolved_;  // per component, the one it was merged into (itself if none)
    std::vector<std::int32_t> group_of_;  // group of component c at c + 1; 0 at 0
    std::vector<std::int32_t> largest_;
    std::vector<std::int32_t> vicinity_;  // per reporting cell, as priced now
    std::vector<std::uint32_t> priced_mark_;
    std::uint32_t priced_epoch_ = 0;
    std::vector<std::int32_t> touched_;  // the first touched_count_ are the cells priced anew
    std::size_t touched_count_ = 0;
    std::vector<std::uint32_t> rescan_mark_;  // per component of the set layout
    std::uint32_t rescan_epoch_ = 0;
    std::vector<std::int32_t> dirty_backward_;
    std::vector<Word> union_;

    // The set layout's groups and their reach (false: they do not fit one slice).
    Groups base_groups_;
    ReachSets base_reach_;
    std::vector<std::int32_t> base_group_of_;
    // Per reporting cell of the set layout: its first component's group reaches
    // the groups of the others (forward_ puts that of its highest group first).
    std::vector<std::uint8_t> covered_in_base_;
    // For changes that only make cells ordinary (made_reporting_ false): per
    // component the call weight and paging of the covered cells whose first
    // component it is (topped_ lists those with any), the covered cells' first
    // components per component they move into, and the cells not covered.
    std::vector<std::int64_t> top_call_;
    std::vector<PagingSum> top_paging_;
    std::vector<std::int32_t> topped_;
    std::vector<std::int32_t> entered_tops_start_;
    std::vector<std::int32_t> entered_tops_;
    std::vector<std::int32_t> uncovered_;
    std::vector<std::int32_t> comp_largest_;
    bool made_reporting_ = false;  // by a flip of the current change
    bool base_fits_ = false;
    // Work of one pricing on the groups: per group of the set layout whether it
    // reaches a changed component; the components grouped again (their local
    // numbers, sizes and steps), their groups, the steps of those out to groups
    // that stay, and their rows (over every group number) and cells.
    std::vector<std::uint8_t> in_upstream_;
    std::vector<std::int32_t> local_of_;
    std::vector<std::int32_t> regrouped_;
    std::vector<std::int32_t> local_size_;
    std::vector<std::int32_t> exit_from_;
    std::vector<std::int32_t> exit_to_;
    std::vector<std::int32_t> exit_start_;
    std::vector<std::int32_t> exit_fill_;
    std::vector<std::int32_t> exits_;
    Groups local_groups_;
    std::vector<Word> new_rows_;
    std::vector<std::int32_t> new_count_;
    std::size_t row_words_ = 0;
    std::vector<Word> new_planes_;
    int new_plane_count_ = 0;
};

} // namespace rcplan::cost
