/*
 * Stores a square grid of cells as one vector, row after row, and turns reporting flags into text.
 * Layouts go out and come back as plain vectors of flags in the same position order. Both
 * layout_text forms end in append_layout_text, which writes the leading run of 0 and 1 flags
 * directly and switches to decimal conversion from the first other value on. The call weight total
 * is a separate value that none of the other functions here update.
 */
#include "core/network.h"

#include <algorithm>
#include <charconv>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace rcplan {

void Network::resize(std::int32_t size)
{
    // A negative size is taken as an empty grid, because the casts below need a count that is not
    // negative.
    if (size < 0)
        size = 0;
    if (size == size_)
        return;
    std::vector<Cell> resized(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    const std::int32_t kept = std::min(size, size_);
    // Rows are copied one by one because the row length changes: going from size 3 to 2, cell (1,
    // 0) moves from position 3 to position 2.
    for (std::int32_t r = 0; r < kept; ++r)
        std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(r) * size_, kept,
                    resized.begin() + static_cast<std::ptrdiff_t>(r) * size);
    cells_ = std::move(resized);
    // Set after the copy, which still needs the old row length.
    size_ = size;
}

std::vector<std::int32_t> Network::layout() const
{
    std::vector<std::int32_t> flags(cells_.size());
    std::transform(cells_.begin(), cells_.end(), flags.begin(), [](const Cell& cell) { return cell.reporting; });
    return flags;
}

void Network::set_layout(std::span<const std::int32_t> layout)
{
    // A short layout leaves the remaining flags as they are, and surplus values are ignored.
    const std::size_t n = std::min(layout.size(), cells_.size());
    for (std::size_t p = 0; p < n; ++p)
        cells_[p].reporting = layout[p];
}

void Network::compute_total_call_weight() noexcept
{
    std::int64_t total = 0;
    for (const Cell& cell : cells_)
        total += cell.call_weight;
    total_call_weight = total;
}

bool operator==(const Cell& a, const Cell& b) noexcept
{
    return a.reporting == b.reporting && a.update_weight == b.update_weight && a.call_weight == b.call_weight;
}

bool operator==(const Network& a, const Network& b) noexcept
{
    // total_call_weight takes no part, so a loaded network can equal one whose total is already
    // computed.
    return a.size_ == b.size_ && a.cells_ == b.cells_;
}

namespace {

// Writes the characters of the leading genes that are all 0 or 1, sixteen at a
// time, and returns how many it wrote; stops before a block holding another value.
std::size_t append_flag_blocks(char* out, std::span<const std::int32_t> genes) noexcept
{
    std::size_t i = 0;
#ifdef __SSE2__
    // Every bit but the lowest: a gene has one of these set exactly when it is neither 0 nor 1,
    // negative values included.
    const __m128i other_bits = _mm_set1_epi32(~1);
    const __m128i zero = _mm_setzero_si128();
    const __m128i digit_zero = _mm_set1_epi8('0');
    for (; i + 16 <= genes.size(); i += 16) {
        const auto* at = reinterpret_cast<const __m128i*>(genes.data() + i);
        const __m128i a = _mm_loadu_si128(at);
        const __m128i b = _mm_loadu_si128(at + 1);
        const __m128i c = _mm_loadu_si128(at + 2);
        const __m128i d = _mm_loadu_si128(at + 3);
        const __m128i others = _mm_and_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), other_bits);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(others, zero)) != 0xffff)
            break;
        // Each lane is known to be 0 or 1 here, so the saturating packs change no value and keep
        // the gene order.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(bytes, digit_zero));
    }
#endif
    // Takes the tail, and also finds the exact stop inside a refused block: if its sixth gene is
    // 7, five more characters are written.
    for (; i < genes.size(); ++i) {
        // As unsigned, -1 becomes 4294967295, so one comparison refuses negative values too.
        const auto gene = static_cast<std::uint32_t>(genes[i]);
        if (gene > 1)
            break;
        out[i] = static_cast<char>('0' + gene);
    }
    return i;
}

} // namespace

void append_layout_text(std::string& out, std::span<const std::int32_t> genes)
{
    // Flags 0 and 1 take one character each; any other value its decimal text.
    const std::size_t start = out.size();
    out.resize(start + genes.size());
    const std::size_t flags = append_flag_blocks(out.data() + start, genes);
    if (flags == genes.size())
        return;
    // Drops the unused places after the flag run: for 1, 0, 12, 1 the text is cut to "10", then
    // "12" and "1" follow.
    out.resize(start + flags);
    char buffer[16];
    for (const std::int32_t gene : genes.subspan(flags)) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, gene).ptr;
        out.append(buffer, end);
    }
}

std::string layout_text(std::span<const std::int32_t> layout)
{
    std::string text;
    append_layout_text(text, layout);
    return text;
}

std::string layout_text(const Network& network) { return layout_text(network.layout()); }

} // namespace rcplan
