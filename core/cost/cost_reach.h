#pragma once

// The fifth phase of LayoutCost: the groups each group reaches, as bit rows.
// Only the groups that step somewhere have rows; row 0 is all zero and stands
// for the placeholder and for the groups that step nowhere. Group s above
// sink_count has row s - sink_count. When the rows of every group would not fit
// the budget, the group numbers are taken in slices [lo, lo + width) of a width
// that fits, and a row holds only the groups of the slice.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/cost/cost_groups.h"
#include "core/cost/cost_rows.h"

namespace rcplan::cost {

// The ones of words bits[0 .. words), with the processor's own population count
// where it has one.
std::int64_t count_ones(const Word* bits, std::size_t words);
// Sum over the planes b < plane_count of 2^b x the ones of bits & plane b, each
// plane `words` words at planes + b x plane_stride.
std::int64_t weighted_ones(const Word* bits, std::size_t words, const Word* planes, std::size_t plane_stride,
                           int plane_count);

class ReachSets {
public:
    // Chooses the slice width for `groups`; true when one slice holds every group.
    bool single_slice(const Groups& groups, std::size_t budget_words = default_budget_words);
    // Builds the rows of the slice starting at group lo, and the size planes of its groups.
    void build(const Groups& groups, std::int32_t lo);
    // The cells each group reaches, into reach_count(); needs the single slice.
    void count(const Groups& groups);

    std::size_t slice_words() const noexcept { return slice_words_; }
    std::int32_t width() const noexcept { return static_cast<std::int32_t>(slice_words_ * 64); }
    const Word* row(std::int32_t s) const noexcept { return reach_.data() + row_of(s) * slice_words_; }
    const Word* rows() const noexcept { return reach_.data(); }
    const std::int32_t* reach_count() const noexcept { return reach_count_.data(); }

    // The last word of a row of group s that can hold a bit, in a slice [lo, hi).
    static std::size_t top_word(std::int32_t s, std::int32_t lo, std::int32_t hi)
    {
        return at(std::min(s, hi - 1) - lo) >> 6;
    }
    static bool in_row(const Word* bits, std::int32_t s, std::int32_t lo) { return bit_at(bits, s - lo); }
    // Whether group a reaches another group b, in the single slice (rows hold
    // stale bits above their own group's number).
    bool reaches(std::int32_t a, std::int32_t b) const noexcept
    {
        return a > sink_count_ && b < a && in_row(row(a), b, 0);
    }

    // The cells of the groups in `bits` (words 0 .. words - 1 of the slice at lo).
    std::int64_t cells_in(const Word* bits, std::size_t words, std::int32_t lo, const std::int32_t* group_size) const;

    // The group rows of one evaluation stay below this many words.
    static constexpr std::size_t default_budget_words = std::size_t{1} << 20;

private:
    std::size_t row_of(std::int32_t s) const noexcept { return s > sink_count_ ? at(s - sink_count_) : 0; }
    Word* row_to_fill(std::int32_t s) noexcept { return reach_.data() + row_of(s) * slice_words_; }
    void build_size_planes(const Groups& groups, std::int32_t lo, std::int32_t hi);
    bool disjoint(std::int32_t a, std::int32_t b, std::int32_t group_count) const;

    std::vector<Word> reach_;
    std::vector<Word> size_planes_;       // bit b of every small group's size
    std::vector<std::int32_t> large_groups_;  // groups too large for the planes
    std::vector<std::int32_t> reach_count_;
    std::size_t slice_words_ = 0;
    std::int32_t sink_count_ = 0;
    int plane_count_ = 0;
};

} // namespace rcplan::cost
