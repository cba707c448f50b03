#pragma once

// The sixth phase of LayoutCost: the vicinity of every reporting cell, and the
// largest vicinity credited to each group that moves into a reporting cell.
//
// The cells a reporting cell reaches are the union of the groups reached from
// the ordinary cells among its six moves. Its 3 x 3 neighbourhood is looked up
// in a table of "arcs": the eight cells around it in ring order are 4-connected
// neighbours one after the other, so a stretch of ordinary cells along the ring
// lies in one component, and at most four cells need looking up.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/cost/cost_groups.h"
#include "core/cost/cost_reach.h"
#include "core/cost/cost_reach_tree.h"
#include "core/cost/cost_rows.h"

namespace rcplan::cost {

// The four values from the largest down, by a sorting network (no branches).
inline void sort_four_descending(std::int32_t g[4])
{
    const auto order = [g](int a, int b) {
        const std::int32_t high = std::max(g[a], g[b]);
        g[b] = std::min(g[a], g[b]);
        g[a] = high;
    };
    order(0, 1);
    order(2, 3);
    order(0, 2);
    order(1, 3);
    order(1, 2);
}

// The cells reached from the groups forward[0 .. 4) (0 for none), each cell
// once. Taken from the largest down, a group reached from one already kept adds
// nothing; the groups that step somewhere (above `sinks`) come first, and when
// two or more of them are kept their rows are joined in `scratch`; groups that
// step nowhere add their size unless reached. `Reach` gives, for a group x
// above sinks, row(x), words(x) (the words of its row that may hold a bit; a
// higher group's row is at least as wide) and count(x) (the cells it reaches);
// size(x) for any group; cells(bits, words) for a joined row. `empty` is a row
// without bits, as wide as any.
template <typename Reach>
std::int64_t cells_of_groups(const std::int32_t forward[4], std::int32_t sinks, const Reach& reach,
                             const Word* empty, Word* scratch)
{
    std::int32_t g[4] = {forward[0], forward[1], forward[2], forward[3]};
    sort_four_descending(g);
    std::int32_t kept[4];
    int spreading = 0;
    for (int i = 0; i < 4 && g[i] > sinks; ++i) {
        if (i > 0 && g[i] == g[i - 1])
            continue;
        bool covered = false;
        for (int k = 0; k < spreading; ++k)
            covered |= bit_at(reach.row(kept[k]), g[i]);
        if (!covered)
            kept[spreading++] = g[i];
    }
    std::int64_t total = 0;
    const Word* joined = empty;
    if (spreading == 1) {
        total = reach.count(kept[0]);
        joined = reach.row(kept[0]);
    } else if (spreading > 1) {
        const std::size_t words = reach.words(kept[0]);
        std::copy_n(reach.row(kept[0]), words, scratch);
        for (int k = 1; k < spreading; ++k) {
            const Word* more = reach.row(kept[k]);
            const std::size_t more_words = reach.words(kept[k]);
            for (std::size_t x = 0; x < more_words; ++x)
                scratch[x] |= more[x];
        }
        total = reach.cells(scratch, words);
        joined = scratch;
    }
    for (int i = 0; i < 4; ++i)
        if (g[i] != 0 && g[i] <= sinks && (i == 0 || g[i] != g[i - 1]) && !bit_at(joined, g[i]))
            total += reach.size(g[i]);
    return total;
}

// The same over the rows of `reach`, which holds every group of `groups` (one
// slice); `scratch` has room for reach.slice_words() words.
std::int32_t cells_reached(const Groups& groups, const ReachSets& reach, const std::int32_t forward[4], Word* scratch);

class ReportingPricing {
public:
    // Prices the reporting cells of `rows`. run_at holds the run of every
    // ordinary cell (Runs::find) and is overwritten at reporting cells; the reach
    // sets are built here, in one slice or several.
    void price(const CellRows& rows, std::int32_t* run_at, const Groups& groups, ReachSets& reach,
               std::int32_t reporting_count);

    // The reporting cells with an ordinary cell around them, in position order,
    // and their vicinities: listed_count() of them.
    std::int32_t listed_count() const noexcept { return reporting_count_ - isolated_count_; }
    const std::int32_t* listed_at() const noexcept { return reporting_at_.data(); }
    const std::int32_t* listed_vicinity() const noexcept { return reporting_vicinity_.data(); }
    // The reporting cells with only reporting cells around: vicinity 1.
    std::int32_t isolated_count() const noexcept { return isolated_count_; }
    const std::int32_t* isolated_at() const noexcept { return isolated_at_.data(); }
    // Per group, the largest vicinity among the reporting cells it moves into.
    std::int32_t* largest() noexcept { return largest_.data(); }

    // The words the reach sets of one call may take (ReachSets::default_budget_words
    // unless set); fewer take them in more slices, with the same results.
    void set_budget_words(std::size_t words) noexcept { budget_words_ = words; }
    // When the rows do not fit, the reach is first taken from a tree of the
    // groups (ReachTree) unless that takes more than this many steps; -1 (the
    // default) sets the limit from the work of the rows, 0 never uses the tree.
    void set_tree_step_limit(std::int64_t steps) noexcept { tree_step_limit_ = steps; }

private:
    struct Settle;
    template <typename Visit>
    void for_each_reporting(Visit visit);
    Settle make_settle();
    void price_whole();
    bool price_by_tree();
    void price_sliced();
    std::int32_t take_forward_groups();
    void list_questions(std::int32_t reporting, std::int32_t slices);
    std::int32_t answer_questions(std::int32_t reporting, std::int32_t slices);
    void count_missed(std::int32_t reporting);
    std::int32_t reached_cells(const std::int32_t forward[4]);
    void prepare_arc_steps();

    // The inputs of the current call.
    const CellRows* rows_ = nullptr;
    std::int32_t* run_at_ = nullptr;
    const Groups* groups_ = nullptr;
    ReachSets* reach_ = nullptr;
    std::int32_t reporting_count_ = 0;
    std::int32_t isolated_count_ = 0;

    std::vector<std::int32_t> largest_;
    std::vector<std::int32_t> reporting_at_;
    std::vector<std::int32_t> reporting_vicinity_;
    std::vector<std::int32_t> isolated_at_;
    std::size_t budget_words_ = ReachSets::default_budget_words;
    std::int64_t tree_step_limit_ = -1;
    ReachTree tree_;

    // Only when reach is sliced: the groups each reporting cell moves into, the
    // largest first; the largest ones and the cells they reach; the questions
    // whether a cell's largest group reaches another of its groups, by slice;
    // and the cells whose largest group misses one of their groups.
    struct Question {
        std::int32_t reporting;  // the reporting cell's number in position order
        std::int32_t group;
    };
    std::vector<std::int32_t> reporting_forward_;
    std::vector<std::int32_t> spreading_;
    std::vector<std::int32_t> spreading_count_;
    std::vector<std::int32_t> question_start_;
    std::vector<std::int32_t> question_fill_;
    std::vector<Question> question_;
    std::vector<std::uint8_t> joined_;
    std::vector<std::int32_t> missing_;
    std::vector<Word> union_bits_;
    std::vector<std::uint8_t> column_stream_;      // three rows interleaved column by column
    std::vector<std::int32_t> arc_steps_;          // per neighbourhood pattern, the step to each arc
    std::int32_t arc_steps_size_ = -1;             // the network size arc_steps_ was made for
};

} // namespace rcplan::cost
