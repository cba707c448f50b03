#include "core/cost/cost_rows.h"

#include <bit>

namespace rcplan::cost {

void CellRows::read(const Network& network, const std::int32_t* layout)
{
    n_ = network.size();
    row_words_ = (at(n_) + 2 + 63) / 64 + 1;
    scan_words_ = (at(n_) + 2 + 63) / 64;
    if (layout != nullptr)
        read_flags(network, [layout](std::int32_t p, const Cell&) { return layout[p]; });
    else
        read_flags(network, [](std::int32_t, const Cell& cell) { return cell.reporting; });
}

// Every row is read from its end so that a word collects its 64 columns with
// one shift per cell.
template <typename Flag>
void CellRows::read_flags(const Network& network, Flag flag)
{
    const std::int32_t n = n_;
    bits_.assign(at(n + 2) * row_words_, 0);
    grow(call_suffix_, at(n * n + n));
    const Cell* cells = network.cells().data();
    Word* bits = bits_.data() + row_words_;
    std::int64_t* suffix = call_suffix_.data();
    for (std::int32_t r = 0; r < n; ++r, bits += row_words_, suffix += n + 1) {
        std::int64_t calls = 0;
        suffix[n] = 0;
        const std::int32_t base = r * n;
        const auto take = [&](Word& word, std::int32_t c) {
            const Cell& cell = cells[base + c];
            word = (word << 1) | (flag(base + c, cell) != 1 ? 1 : 0);
            calls += cell.call_weight;
            suffix[c] = calls;
        };
        for (std::int32_t c0 = (n - 1) / 64 * 64; c0 >= 0; c0 -= 64) {
            Word word = 0;  // bit c - c0 for column c
            std::int32_t c = std::min(n, c0 + 64) - 1;
            for (; c - 3 >= c0; c -= 4) {
                take(word, c);
                take(word, c - 1);
                take(word, c - 2);
                take(word, c - 3);
            }
            for (; c >= c0; --c)
                take(word, c);
            // Into the row one bit up: column c is bit c + 1.
            bits[at(c0) >> 6] |= word << 1;
            bits[(at(c0) >> 6) + 1] |= word >> 63;
        }
    }
}

// Run starts and ends (the first bit after a run) alternate along a row, so the
// k-th end closes the k-th run. Then one union per stretch of cells ordinary in
// a row and the row above: each such stretch lies in one run of each row, and
// every touching pair of runs has one.
void Runs::find(const CellRows& rows, std::int32_t* run_at)
{
    const std::int32_t n = rows.size();
    const std::int32_t cells = n * n;
    const std::size_t scan_words = rows.scan_words();
    const std::size_t most_runs = at(cells / 2 + n + 2);
    grow(start_, most_runs);
    grow(length_, most_runs);
    grow(parent_, most_runs);
    std::int32_t* start = start_.data();
    std::int32_t* length = length_.data();
    std::int32_t* parent = parent_.data();
    std::int32_t runs = 0;
    std::int32_t ordinary = 0;
    for (std::int32_t r = 0; r < n; ++r) {
        const Word* above = rows.row(r);
        const Word* bits = rows.row(r + 1);
        const std::int32_t base = r * n - 1;  // position of bit j is base + j
        Word carry = 0;
        std::size_t end_word = 0;
        Word ends = ~bits[0] & (bits[0] << 1);
        Word end_carry = bits[0] >> 63;
        for (std::size_t w = 0; w < scan_words; ++w) {
            Word starts = bits[w] & ~((bits[w] << 1) | carry);
            carry = bits[w] >> 63;
            while (starts != 0) {
                const std::int32_t j = static_cast<std::int32_t>(w * 64) + std::countr_zero(starts);
                starts &= starts - 1;
                while (ends == 0) {
                    ++end_word;
                    ends = ~bits[end_word] & ((bits[end_word] << 1) | end_carry);
                    end_carry = bits[end_word] >> 63;
                }
                const std::int32_t stop = static_cast<std::int32_t>(end_word * 64) + std::countr_zero(ends);
                ends &= ends - 1;
                start[runs] = base + j;
                length[runs] = stop - j;
                parent[runs] = runs;
                fill_run(run_at, cells, base + j, stop - j, runs);
                ordinary += stop - j;
                ++runs;
            }
        }
        if (r == 0)
            continue;
        Word both_carry = 0;
        for (std::size_t w = 0; w < scan_words; ++w) {
            const Word both = bits[w] & above[w];
            Word first = both & ~((both << 1) | both_carry);
            both_carry = both >> 63;
            while (first != 0) {
                const std::int32_t j = static_cast<std::int32_t>(w * 64) + std::countr_zero(first);
                first &= first - 1;
                const std::int32_t p = base + j;
                unite(run_at[p - n], run_at[p]);
            }
        }
    }
    count_ = runs;
    ordinary_ = ordinary;
}

} // namespace rcplan::cost
