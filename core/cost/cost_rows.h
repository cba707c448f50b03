#pragma once

// The first phase of LayoutCost: the grid read into rows of bits, the call
// weights summed along each row, and the runs (a row's maximal stretches of
// ordinary cells) joined into sets of runs that touch.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/network.h"

namespace rcplan::cost {

using Word = std::uint64_t;

inline std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

template <typename T>
void grow(std::vector<T>& v, std::size_t n)
{
    if (v.size() < n)
        v.resize(n);
}

inline bool bit_at(const Word* bits, std::int32_t i)
{
    return (bits[at(i) >> 6] >> (static_cast<unsigned>(i) & 63u) & 1u) != 0;
}

// Writes `value` into eight cells from `to` on; the caller makes sure they exist.
inline void fill_eight(std::int32_t* to, std::int32_t value)
{
    for (int i = 0; i < 8; ++i)
        to[i] = value;
}

// value into [begin, begin + length) of an array of `size`; may write up to 7
// cells past the end of the range when they exist.
inline void fill_run(std::int32_t* cells, std::int32_t size, std::int32_t begin, std::int32_t length,
                     std::int32_t value)
{
    if (begin + length + 7 < size) {
        fill_eight(cells + begin, value);
        for (std::int32_t i = 8; i < length; i += 8)
            fill_eight(cells + begin + i, value);
    } else {
        std::fill_n(cells + begin, length, value);
    }
}

// Bit rows of the ordinary cells with a zero border: bit c + 1 of padded row
// r + 1 is cell (r, c), and padded rows 0 and n + 1 are empty. Each row has one
// spare word so that reads across a word never leave it.
class CellRows {
public:
    // Reads the flags of `layout` (position order), or the network's own when it
    // is null; a flag other than 1 is an ordinary cell.
    void read(const Network& network, const std::int32_t* layout);

    std::int32_t size() const noexcept { return n_; }
    std::size_t row_words() const noexcept { return row_words_; }
    std::size_t scan_words() const noexcept { return scan_words_; }  // the words that hold bits 0 .. n + 1
    const Word* row(std::int32_t padded_r) const noexcept { return bits_.data() + at(padded_r) * row_words_; }
    const Word* rows() const noexcept { return bits_.data(); }
    // Row r's sums of the call weights of columns c .. n - 1, at r (n + 1) + c;
    // the entry for c = n is 0.
    const std::int64_t* call_suffix() const noexcept { return call_suffix_.data(); }

    // Bits 1 .. n of word w: the real cells of a padded row.
    static Word valid_mask(std::size_t w, std::int32_t n)
    {
        Word mask = ~Word{0};
        if (w == 0)
            mask &= ~Word{1};
        const std::size_t last = at(n);  // bit index of the last real cell
        if (last / 64 == w && last % 64 != 63)
            mask &= (Word{2} << (last % 64)) - 1;
        else if (last / 64 < w)
            mask = 0;
        return mask;
    }

private:
    template <typename Flag>
    void read_flags(const Network& network, Flag flag);

    std::vector<Word> bits_;
    std::vector<std::int64_t> call_suffix_;
    std::int32_t n_ = 0;
    std::size_t row_words_ = 0;
    std::size_t scan_words_ = 0;
};

// The runs of every row in position order, joined by union-find with the runs
// they touch in the row above: the root of a set is its earliest run.
class Runs {
public:
    // Finds the runs of `rows` and writes the run of every ordinary cell into
    // run_at (cell_count values; the other cells are left alone).
    void find(const CellRows& rows, std::int32_t* run_at);

    std::int32_t count() const noexcept { return count_; }
    std::int32_t ordinary_count() const noexcept { return ordinary_; }
    const std::int32_t* start() const noexcept { return start_.data(); }  // position of the run's first cell
    const std::int32_t* length() const noexcept { return length_.data(); }

    // The root of the run's set, halving the path on the way.
    std::int32_t root(std::int32_t x)
    {
        std::int32_t* parent = parent_.data();
        while (parent[x] != x) {
            parent[x] = parent[parent[x]];
            x = parent[x];
        }
        return x;
    }
    // Points the run straight at its root.
    void set_root(std::int32_t run, std::int32_t root) { parent_[at(run)] = root; }

private:
    void unite(std::int32_t a, std::int32_t b)
    {
        a = root(a);
        b = root(b);
        parent_[at(std::max(a, b))] = std::min(a, b);
    }

    std::vector<std::int32_t> start_;
    std::vector<std::int32_t> length_;
    std::vector<std::int32_t> parent_;
    std::int32_t count_ = 0;
    std::int32_t ordinary_ = 0;
};

} // namespace rcplan::cost
